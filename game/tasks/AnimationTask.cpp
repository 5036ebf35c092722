/*
 * Sets up a task the player completes by tapping: StartTask points the camera, wires the button,
 * starts the shared AnimationTaskManager and hands it this task for completion. Each tap then
 * passes TapProgress to that runner. OnEventEnd, listening on OnTaskComplete, hides the runner's
 * bar.
 */
#include "game/tasks/AnimationTask.h"

#include <string>

#include "engine/anim/Animator.h"
#include "engine/base/Log.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "game/camera/CameraManager.h"
#include "game/core/UIManager.h"
#include "game/tasks/AnimationTaskManager.h"

using namespace tw;

namespace game {

void AnimationTask::OnEnable() { manager = AnimationTaskManager::Instance(GetEngine()); }

// May still return null after logging the error, so each caller checks the result.
AnimationTaskManager* AnimationTask::Manager() {
    // A task enabled before the runner woke finds it at its first use.
    if (!manager) manager = AnimationTaskManager::Instance(GetEngine());
    if (!manager) Log::Error("AnimationTask: the scene has no AnimationTaskManager to run the task", this);
    return manager.Get();
}

void AnimationTask::StartTask() {
    if (CameraManager* camera = CameraManager::Instance(GetEngine())) camera->FocusThis(true, ActorPosition.Get());

    tw::Button* button = TapButton.Get();
    if (button) {
        button->GetSceneObject().SetActive(true);
        // Cleared first so that starting the task twice does not make one tap count twice. It also
        // drops listeners another task added to the same button.
        button->onClick.RemoveAllListeners();
        // The listener holds a Ref and tests it on each tap, so a tap after the task is gone does
        // nothing.
        Ref<AnimationTask> self(this);
        button->onClick.AddListener([self] {
            if (AnimationTask* task = self.Get()) task->Tap();
        });
    } else {
        Log::Error("AnimationTask: no TapButton is set, so the task cannot be tapped", this);
    }

    AnimationTaskManager* runner = Manager();
    if (runner) runner->StartTask(Actor.Get(), SlowDownRate);
    // Runs before OnTaskComplete is cleared, so a completion listener added by one of these
    // handlers would be lost.
    OnTaskStart.Invoke();

    // The completion: this task's list, ending with hiding the bar.
    OnTaskComplete.RemoveAllListeners();
    // Has to come before SetCompletion; done afterwards, it could wipe the listener just added to
    // this task's list.
    if (runner)
        if (EventList* current = runner->OnTaskComplete()) current->RemoveAllListeners();
    Ref<AnimationTask> self(this);
    OnTaskComplete.AddListener([self] {
        if (AnimationTask* task = self.Get()) task->OnEventEnd();
    });
    if (runner) runner->SetCompletion(this);

    // The icon is left to the end, so the early returns from here on skip only the icon, with the
    // task already running.
    if (Sprite == ButtonSpriteType::None || !button) return;
    UIManager* ui = UIManager::Instance(GetEngine());
    // The enum's value is used directly as the list position, so its order must match
    // ActionButtonSprite: a value of 2 needs at least three entries.
    const auto index = static_cast<size_t>(Sprite);
    auto* image = button->GetSceneObject().GetComponent<Image>();
    if (!ui || !image || index >= ui->ActionButtonSprite.size()) {
        Log::Warning("The action button's icon " + std::to_string(index) + " is not in the HUD's ActionButtonSprite list",
                     this);
        return;
    }
    image->sprite = ui->ActionButtonSprite[index];
}

void AnimationTask::Tap() {
    if (AnimationTaskManager* runner = Manager()) runner->Taping(TapProgress);
}

void AnimationTask::OnEventEnd() {
    AnimationTaskManager* runner = Manager();
    // Accepts a missing runner or bar, since completion may come when either is gone.
    if (Slider* bar = runner ? runner->TaskSlider.Get() : nullptr) bar->GetSceneObject().SetActive(false);
}

TW_REGISTER_COMPONENT(AnimationTask, tw::Component) {
    t.Field("TapButton", &AnimationTask::TapButton);
    t.Field("Sprite", &AnimationTask::Sprite);
    t.Field("TapProgress", &AnimationTask::TapProgress);
    t.Field("SlowDownRate", &AnimationTask::SlowDownRate);
    t.Field("Actor", &AnimationTask::Actor);
    t.Field("ActorPosition", &AnimationTask::ActorPosition);
    t.Field("OnTaskStart", &AnimationTask::OnTaskStart);
    t.Field("OnTaskComplete", &AnimationTask::OnTaskComplete);
    t.Op("StartTask", &AnimationTask::StartTask);
    t.Op("Tap", &AnimationTask::Tap);
    t.Op("OnEventEnd", &AnimationTask::OnEventEnd);
}

}  // namespace game
