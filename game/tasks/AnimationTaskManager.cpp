#include "game/tasks/AnimationTaskManager.h"

#include "engine/anim/Animator.h"
#include "engine/base/Log.h"
#include "engine/base/Math.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Slider.h"
#include "game/camera/CameraManager.h"
#include "game/core/SceneInstance.h"
#include "game/tasks/AnimationTask.h"

using namespace tw;

namespace game {

AnimationTaskManager* AnimationTaskManager::Instance(const tw::Engine& engine) {
    return SceneInstance<AnimationTaskManager>::Get(engine);
}

void AnimationTaskManager::Awake() { SceneInstance<AnimationTaskManager>::Register(this); }

void AnimationTaskManager::OnEnable() {
    Slider* slider = TaskSlider.Get();
    if (!slider) {
        Log::Error("No Slider", this);
        return;
    }
    slider->GetSceneObject().SetActive(false);
    Ref<AnimationTaskManager> self(this);
    checkListener_ = slider->onValueChanged.AddListener([self] {
        if (AnimationTaskManager* m = self.Get()) m->CheckTask();
    });
}

void AnimationTaskManager::OnDisable() {
    // Enabled again, it subscribes again: one check per change, not one per enabling.
    if (Slider* slider = TaskSlider.Get(); slider && checkListener_) slider->onValueChanged.RemoveListener(checkListener_);
    checkListener_ = 0;
}

EventList* AnimationTaskManager::OnTaskComplete() const {
    AnimationTask* task = completionTask_.Get();
    return task ? &task->OnTaskComplete : nullptr;
}

void AnimationTaskManager::SetCompletion(AnimationTask* task) { completionTask_ = task; }

void AnimationTaskManager::StartTask(Animator* m_animator, float timer) {
    if (Slider* slider = TaskSlider.Get()) slider->GetSceneObject().SetActive(true);
    progress = 0;
    StartRoutine(SlowDown(Ref<Animator>(m_animator), timer));
}

Routine AnimationTaskManager::SlowDown(Ref<Animator> m_animator, float timer) {
    CurrentAnimator = m_animator;
    performing = true;
    // The ticks come every `timer` seconds from the start, whatever the taps
    // do: a tap restores full speed until the next tick only.
    while (performing) {
        co_await Wait(timer);
        if (Animator* actor = CurrentAnimator.Get()) actor->speed = kSlowSpeed;
    }
}

void AnimationTaskManager::Taping(float value) {
    if (Animator* actor = CurrentAnimator.Get()) actor->speed = 1;
    SetProgress(progress + value);
}

void AnimationTaskManager::SetProgress(float value) {
    progress = value;
    StopRoutine(barRoutine_);
    barRoutine_ = StartRoutine(ChangeSliderValue(value));
}

Routine AnimationTaskManager::ChangeSliderValue(float value) {
    // At most 1 unit a second, whatever the bar's range; the bar clamps to its range.
    while (Slider* slider = TaskSlider.Get()) {
        const float before = slider->value();
        if (math::Approximately(before, value)) co_return;
        // Taps in one frame retarget the bar; it still moves once a frame.
        const unsigned long long frame = GetEngine().GetTime().frameCount();
        if (frame == barMovedFrame_) {
            co_await NextFrame();
            continue;
        }
        barMovedFrame_ = frame;
        slider->SetValue(math::MoveTowards(before, value, GetEngine().GetTime().deltaTime()));
        // Held at the end of its range, the bar can come no nearer: nothing left to do.
        if (slider->value() == before) co_return;
        co_await NextFrame();
    }
}

void AnimationTaskManager::CheckTask() {
    Slider* slider = TaskSlider.Get();
    if (!slider || !math::Approximately(slider->value(), slider->maxValue())) return;
    // Full is exactly full: a bar a rounding short of its end would move the
    // last bit on a later tap and complete the task a second time.
    slider->SetValueWithoutNotify(slider->maxValue());
    StopAllRoutines();
    StartRoutine(CheckTaskIEnumerator(static_cast<float>(kCompletionDelay)));
}

Routine AnimationTaskManager::CheckTaskIEnumerator(float timer) {
    if (CameraManager* camera = CameraManager::Instance(GetEngine())) camera->FocusThis(false, nullptr);
    performing = false;
    co_await Wait(timer);
    if (EventList* done = OnTaskComplete()) done->Invoke();
    Animator* actor = CurrentAnimator.Get();
    if (actor && actor->speed != 1) {
        co_await NextFrame();
        if ((actor = CurrentAnimator.Get()) != nullptr) actor->speed = 1;
    }
}

TW_REGISTER_COMPONENT(AnimationTaskManager, tw::Component) {
    t.Field("TaskSlider", &AnimationTaskManager::TaskSlider);
    t.Field("performing", &AnimationTaskManager::performing);
    t.Field("progress", &AnimationTaskManager::progress);
    t.Field("CurrentAnimator", &AnimationTaskManager::CurrentAnimator);
    t.ReadOnly<float>("Progress", &AnimationTaskManager::Progress);
    t.Op1("Taping", &AnimationTaskManager::Taping);
    t.Op("CheckTask", &AnimationTaskManager::CheckTask);
}

}  // namespace game
