/*
 * Passes a stored character sequence and the requests of events on to the actor. Enabling only
 * fills the actor's queues; each TriggerAction then uses up one step of them.
 */
#include "game/characters/NPCActionTrigger.h"

#include "engine/base/Log.h"
#include "engine/reflect/TypeBuilder.h"
#include "game/characters/NPCStateManager.h"

using namespace tw;

namespace game {

void NPCActionTrigger::OnEnable() { Init(); }

NPCStateManager* NPCActionTrigger::ActorOrReport() {
    NPCStateManager* actor = state.Actor.Get();
    if (!actor) Log::Error("There is NPC Manager Attached", this);
    return actor;
}

void NPCActionTrigger::Init() {
    if (NPCStateManager* actor = ActorOrReport()) actor->AnimationState(state);
}

void NPCActionTrigger::TriggerAction() {
    // Nothing is reloaded here, so once both queues are empty a further call only ends the action.
    if (NPCStateManager* actor = ActorOrReport()) actor->ChangeState();
}

void NPCActionTrigger::TriggerActionRepeat() {
    // Reloading must come first, or the step would continue with whatever was left in the queues.
    Init();
    TriggerAction();
}

void NPCActionTrigger::EndState() {
    if (NPCStateManager* actor = ActorOrReport()) actor->EndState();
}

TW_REGISTER_COMPONENT(NPCActionTrigger, tw::Component) {
    t.Field("state", &NPCActionTrigger::state);
    t.Op("TriggerAction", &NPCActionTrigger::TriggerAction);
    t.Op("TriggerActionRepeat", &NPCActionTrigger::TriggerActionRepeat);
    t.Op("EndState", &NPCActionTrigger::EndState);
}

}  // namespace game
