#include "game/dialogue/DialogueManager.h"

#include "engine/anim/Animator.h"
#include "engine/base/Log.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/Transform.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Text.h"
#include "game/camera/CameraManager.h"
#include "game/core/SceneInstance.h"
#include "game/core/UIManager.h"
#include "game/dialogue/Dialogue.h"

using namespace tw;

namespace game {

namespace {
constexpr const char* kIsOpen = "IsOpen";
constexpr const char* kActionParam = "Action";
constexpr const char* kActionTypeParam = "ActionType";
}  // namespace

DialogueManager* DialogueManager::Instance(const tw::Engine& engine) {
    return SceneInstance<DialogueManager>::Get(engine);
}

void DialogueManager::Awake() { SceneInstance<DialogueManager>::Register(this); }

void DialogueManager::Init() {
    sentences.clear();
    actions.clear();
    events.clear();
    m_Animator = nullptr;
    camera = CameraManager::Instance(GetEngine());
}

void DialogueManager::Dialoging(bool IsDialoging) {
    isDialoging = IsDialoging;
    // The camera's focus also takes the player's control and the on-screen controls away.
    if (CameraManager* cam = camera.Get()) cam->Focus(IsDialoging);
    if (Animator* box = DialogueBoxAnimator.Get()) box->SetBool(kIsOpen, IsDialoging);
    if (Animator* actor = m_Animator.Get(); actor && !singleAction) actor->SetBool(kActionParam, IsDialoging);
}

void DialogueManager::StartDialogue(const Dialogue& dialogue) {
    if (!dialogue.Focus) {
        Log::Error("There is No Focus For Dialogue", this);
        return;
    }
    if (CameraManager* cam = camera.Get()) cam->Target = dialogue.Focus;
    if (dialogue.Actor) m_Animator = dialogue.Actor;
    // singleAction is still the previous dialogue's here: it decides how the actor opens.
    Dialoging(true);
    if (Text* name = nameText.Get()) name->text = dialogue.name;
    sentences.clear();
    actions.clear();
    events.clear();
    sentences.insert(sentences.end(), dialogue.sentences.begin(), dialogue.sentences.end());
    actions.insert(actions.end(), dialogue.ActionAnimation.begin(), dialogue.ActionAnimation.end());
    events.insert(events.end(), dialogue.TriggerEvents.begin(), dialogue.TriggerEvents.end());
    singleAction = dialogue.singleAction;
    ++dialogueCount_;
    DisplayNextSentence(false);
}

void DialogueManager::DisplayNextSentence(bool EventCall) {
    // The box closes before the last list fires, so that list may open a new dialogue at once.
    if (sentences.empty()) Dialoging(false);
    if (EventCall && !events.empty()) {
        const unsigned before = dialogueCount_;
        const EventList list = std::move(events.front());
        events.pop_front();
        list.Invoke();
        // The list opened another dialogue, which has shown its own first
        // sentence: this advance belonged to the old one and ends here.
        if (dialogueCount_ != before) return;
    }
    if (sentences.empty()) return;
    StopAllRoutines();
    std::string sentence = std::move(sentences.front());
    sentences.pop_front();
    StartRoutine(TypeSentence(std::move(sentence)));
    if (m_Animator) {
        Actions action = Actions::Thinking;
        if (!actions.empty()) {
            action = actions.front();
            actions.pop_front();
        }
        StartRoutine(NextAnimation(static_cast<int>(action)));
    }
}

void DialogueManager::EndDialogue() { Dialoging(false); }

void DialogueManager::SkipDialogue() {
    Dialoging(false);
    // Sentences and actions stay queued (the next StartDialogue drops them);
    // a sentence being typed types on into the closed box.
    while (!events.empty()) {
        const EventList list = std::move(events.front());
        events.pop_front();
        list.Invoke();
    }
}

Routine DialogueManager::TypeSentence(std::string sentence) {
    Text* text = dialogueText.Get();
    if (!text) co_return;
    // One shown character a frame; tags come whole with the letters they hold.
    text->text.clear();
    const size_t total = RichText::VisibleLength(sentence, text->richText);
    for (size_t shown = 1;; ++shown) {
        if ((text = dialogueText.Get()) == nullptr) co_return;
        text->text.assign(sentence, 0, RichText::PrefixLength(sentence, shown, text->richText));
        if (shown >= total) co_return;
        co_await NextFrame();
    }
}

Routine DialogueManager::NextAnimation(int action) {
    Animator* actor = m_Animator.Get();
    if (!actor) co_return;
    if (actor->GetBool(kActionParam) && actor->GetInteger(kActionTypeParam) == action) co_return;
    // "Action" off for a moment lets the controller leave the old action first;
    // root motion stays off meanwhile so the change does not move the speaker.
    actor->SetBool(kActionParam, false);
    actor->applyRootMotion = false;
    co_await Wait(kActionSwitchDelay);
    if ((actor = m_Animator.Get()) == nullptr) co_return;
    actor->applyRootMotion = true;
    actor->SetBool(kActionParam, true);
    actor->SetInteger(kActionTypeParam, action);
}

TW_REGISTER_COMPONENT(DialogueManager, tw::Component) {
    t.Field("nameText", &DialogueManager::nameText);
    t.Field("dialogueText", &DialogueManager::dialogueText);
    t.Field("DialogueBoxAnimator", &DialogueManager::DialogueBoxAnimator);
    t.Field("isDialoging", &DialogueManager::isDialoging);
    t.Field("m_Animator", &DialogueManager::m_Animator);
    t.Field("UI", &DialogueManager::UI);
    t.Field("singleAction", &DialogueManager::singleAction);
    t.Op("Init", &DialogueManager::Init);
    t.Op1("DisplayNextSentence", &DialogueManager::DisplayNextSentence);
    t.Op("EndDialogue", &DialogueManager::EndDialogue);
    t.Op("SkipDialogue", &DialogueManager::SkipDialogue);
}

}  // namespace game
