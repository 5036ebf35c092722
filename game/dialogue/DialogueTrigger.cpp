/*
 * Hands this component's dialogue to the scene's DialogueManager, or logs an error when the scene
 * has none.
 */
#include "game/dialogue/DialogueTrigger.h"

#include "engine/base/Log.h"
#include "engine/reflect/TypeBuilder.h"
#include "game/dialogue/DialogueManager.h"

using namespace tw;

namespace game {

void DialogueTrigger::TriggerDialogue() {
    DialogueManager* manager = DialogueManager::Instance(GetEngine());
    if (!manager) {
        Log::Error("DialogueTrigger: the scene has no DialogueManager to show the dialogue", this);
        return;
    }
    // StartDialogue copies the three lists into its own queues, so this dialogue stays whole and
    // can be triggered again.
    manager->StartDialogue(dialogue);
}

TW_REGISTER_COMPONENT(DialogueTrigger, tw::Component) {
    t.Field("dialogue", &DialogueTrigger::dialogue);
    t.Op("TriggerDialogue", &DialogueTrigger::TriggerDialogue);
}

}  // namespace game
