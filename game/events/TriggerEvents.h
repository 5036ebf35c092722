#pragma once
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/events/EventList.h"
#include "engine/scene/Component.h"

namespace game {

class ConditionalTriggerEvents;

/// A trigger zone: fires its lists when a collider whose object carries one of
/// the zone's tags enters or leaves the zone's trigger volume (a trigger collider
/// on the same object). Every matching tag entry fires again: a tag listed twice
/// fires twice.
class TriggerEvents final : public tw::Component {
public:
    std::vector<std::string> TriggerTags{"Player"};
    tw::EventList OnTriggerEnterEvent;
    tw::EventList OnTriggerExitEvent;
    tw::Ref<ConditionalTriggerEvents> OnEnterConditionalEvents;
    tw::Ref<ConditionalTriggerEvents> OnExitConditionalEvents;

    void AddOnEnterConditionalEvent(ConditionalTriggerEvents* events);
    void AddOnExitConditionalEvent(ConditionalTriggerEvents* events);
    void RemoveOnEnterConditionalEvent();
    void RemoveOnExitConditionalEvent();

    void OnTriggerEnter(tw::Collider& other) override;
    void OnTriggerExit(tw::Collider& other) override;
};

}  // namespace game
