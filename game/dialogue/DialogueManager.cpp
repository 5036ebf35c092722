#include "game/dialogue/DialogueManager.h"

#include "engine/reflect/TypeBuilder.h"
#include "engine/ui/Text.h"
#include "game/camera/CameraManager.h"
#include "game/core/SceneInstance.h"

using namespace tw;

namespace game {

DialogueManager* DialogueManager::Instance(const tw::Engine& engine) {
    return SceneInstance<DialogueManager>::Get(engine);
}

void DialogueManager::Awake() { SceneInstance<DialogueManager>::Register(this); }

void DialogueManager::Init() {
    sentences.clear();
    actions.clear();
    events.clear();
    camera = CameraManager::Instance(GetEngine());
}

TW_REGISTER_COMPONENT(DialogueManager, tw::Component) {
    t.Field("nameText", &DialogueManager::nameText);
    t.Field("dialogueText", &DialogueManager::dialogueText);
    t.Field("isDialoging", &DialogueManager::isDialoging);
    t.Field("singleAction", &DialogueManager::singleAction);
    t.Op("Init", &DialogueManager::Init);
}

}  // namespace game
