#pragma once
#include "engine/events/EventList.h"
#include "engine/scene/Component.h"

namespace game {

/// A detachable extra event list: a trigger zone or a button binding fires it
/// after its own lists while it is plugged in.
class ConditionalTriggerEvents final : public tw::Component {
public:
    tw::EventList OnTriggerEvent;
    /// Fires OnTriggerEvent.
    void OnEvent();
};

}  // namespace game
