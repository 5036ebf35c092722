/*
 * Wraps an event list so that other components can fire it directly and event lists can fire it
 * through OnEvent.
 */
#include "game/events/ConditionalTriggerEvents.h"

#include "engine/reflect/TypeBuilder.h"

namespace game {

void ConditionalTriggerEvents::OnEvent() { OnTriggerEvent.Invoke(); }

TW_REGISTER_COMPONENT(ConditionalTriggerEvents, tw::Component) {
    t.Field("OnTriggerEvent", &ConditionalTriggerEvents::OnTriggerEvent);
    t.Op("OnEvent", &ConditionalTriggerEvents::OnEvent);
}

}  // namespace game
