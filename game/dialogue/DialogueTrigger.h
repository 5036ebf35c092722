#pragma once
#include "engine/scene/Component.h"
#include "game/dialogue/Dialogue.h"

namespace game {

/// Holds one dialogue and starts it in the scene's DialogueManager when an
/// event list calls TriggerDialogue.
class DialogueTrigger final : public tw::Component {
public:
    Dialogue dialogue;

    /// StartDialogue of the scene's DialogueManager with `dialogue`.
    void TriggerDialogue();
};

}  // namespace game
