#pragma once
#include "engine/base/Ref.h"
#include "engine/events/EventList.h"
#include "engine/routine/Routine.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/scene/Component.h"

namespace tw {
class Engine;
class Animator;
class Slider;
}  // namespace tw

namespace game {

class AnimationTask;

/// Runs the scene's current tap task: the progress bar, the slow-down of the
/// actor between taps and the completion. Each tap restores the actor's full
/// playback speed and adds progress; every `timer` seconds from the task's
/// start the actor drops to 0.05 of its speed, so it only moves while the
/// taps keep coming. The bar moves towards the progress at 1 unit a second;
/// when it is full the camera is released and, 0.1 s later, the task's
/// completion list fires.
class AnimationTaskManager final : public tw::Component {
public:
    static AnimationTaskManager* Instance(const tw::Engine& engine);

    /// The progress bar; its range is scene data.
    tw::Ref<tw::Slider> TaskSlider;
    /// A task is running (from its slow-down's start to its completion).
    bool performing = false;
    /// What the taps of the current task add up to.
    float progress = 0;
    /// The current task's actor.
    tw::Ref<tw::Animator> CurrentAnimator;

    /// The current task's completion list (the task's own list, not a copy), or null.
    [[nodiscard]] tw::EventList* OnTaskComplete() const;
    /// Makes `task`'s OnTaskComplete the list the completion fires.
    void SetCompletion(AnimationTask* task);

    /// Shows the bar, starts the progress at 0 (the bar keeps its value) and
    /// the slow-down of `m_animator` every `timer` seconds.
    void StartTask(tw::Animator* m_animator, float timer);
    /// One tap worth `value`: the actor at full speed, the progress up by it.
    void Taping(float value);
    [[nodiscard]] float Progress() const { return progress; }
    /// Sets the progress and sends the bar towards it.
    void SetProgress(float value);
    /// On every change of the bar: a full bar completes the task.
    void CheckTask();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    /// The actor's playback speed between taps.
    static constexpr float kSlowSpeed = 0.05f;
    /// Seconds from a full bar to the completion list.
    static constexpr double kCompletionDelay = 0.1;

private:
    tw::Routine SlowDown(tw::Ref<tw::Animator> m_animator, float timer);
    tw::Routine ChangeSliderValue(float value);
    tw::Routine CheckTaskIEnumerator(float timer);

    tw::Ref<AnimationTask> completionTask_;
    tw::RoutineHandle barRoutine_;
    unsigned long long barMovedFrame_ = ~0ull;  // the frame the bar last moved in
    tw::EventList::ListenerId checkListener_ = 0;
};

}  // namespace game
