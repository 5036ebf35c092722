#pragma once
#include "engine/scene/Component.h"
#include "game/characters/NPCState.h"

namespace game {

/// Holds one character sequence and feeds it to its actor: loads it each time
/// the component is enabled and advances or ends it when an event list asks.
/// With no actor set every request writes the error line
/// "There is NPC Manager Attached" and does nothing else.
class NPCActionTrigger final : public tw::Component {
public:
    NPCState state;

    /// The actor's next step.
    void TriggerAction();
    /// Reloads the sequence and performs its first step.
    void TriggerActionRepeat();
    /// Ends the actor's current action.
    void EndState();

    void OnEnable() override;

private:
    /// Loads `state` into the actor (discarding what it had pending).
    void Init();
    /// The actor, or null after writing the error line.
    NPCStateManager* ActorOrReport();
};

}  // namespace game
