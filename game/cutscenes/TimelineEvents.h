#pragma once
#include "engine/events/EventList.h"
#include "engine/scene/Component.h"

namespace game {

/// On a cutscene's content object, which its timeline switches on at the
/// start and off at the end: switched on, it shows (or hides) the skip
/// button, puts the scene in cutscene mode and fires OnTimelineStart;
/// switched off, it hides the skip button, puts the scene back in gameplay
/// mode (with a fade to clear) and fires OnTimelineEnd. The content object
/// starts inactive in the scene file, or the scene would open in cutscene mode.
class TimelineEvents final : public tw::Component {
public:
    /// Whether the skip button shows during this cutscene.
    bool SkipAble = false;
    tw::EventList OnTimelineStart;
    tw::EventList OnTimelineEnd;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace game
