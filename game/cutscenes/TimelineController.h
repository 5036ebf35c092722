#pragma once
#include <memory>

#include "engine/base/Ref.h"
#include "engine/scene/Component.h"
#include "game/cutscenes/Cutscene.h"

namespace tw {
class Button;
class PlayableDirector;
class TimelineAsset;
}  // namespace tw

namespace game {

/// Starts one cutscene from an event list: through the scene's director
/// (Play), or a timeline of its own on a player the list names (PlayThisTimeline).
class TimelineController final : public tw::Component {
public:
    /// The cutscene Play starts through the director.
    game::Cutscene Cutscene = game::Cutscene::WakeUp;
    /// The timeline PlayThisTimeline plays.
    std::shared_ptr<tw::TimelineAsset> OverideThisTimeline;
    /// The skip button PlayThisTimeline binds; none: "NoSkipButtton".
    tw::Ref<tw::Button> SkipButton;
    /// The player last given to PlayThisTimeline.
    tw::Ref<tw::PlayableDirector> playableDirector;

    /// PlayFromTimelines of the scene's director with Cutscene.
    void Play();
    /// Plays OverideThisTimeline on `playable` and binds the skip button to SkipCutscene.
    void PlayThisTimeline(tw::PlayableDirector* playable);
    /// Jumps the last used player to 0.2 s before its end.
    void SkipCutscene();

    static constexpr double kSkipLeaves = 0.2;
};

}  // namespace game
