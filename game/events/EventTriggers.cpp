/*
 * Forwards two lifecycle callbacks to event lists, so a scene can react to activation and start
 * without code of its own.
 */
#include "game/events/EventTriggers.h"

#include "engine/reflect/TypeBuilder.h"

namespace game {

void EventTriggers::OnEnable() { OnEnableEvent.Invoke(); }
void EventTriggers::Start() { OnStartEvent.Invoke(); }

TW_REGISTER_COMPONENT(EventTriggers, tw::Component) {
    t.Field("OnEnableEvent", &EventTriggers::OnEnableEvent);
    t.Field("OnStartEvent", &EventTriggers::OnStartEvent);
}

}  // namespace game
