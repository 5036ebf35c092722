#pragma once
#include "engine/base/Ref.h"
#include "engine/events/EventList.h"
#include "engine/scene/Component.h"
#include "game/core/ButtonSpriteType.h"

namespace tw {
class Animator;
class Button;
class Transform;
}  // namespace tw

namespace game {

class AnimationTaskManager;

/// One chore the player does by tapping a button quickly and again: the
/// camera looks at the actor, the button shows (with an icon), each tap
/// drives the actor's animation and fills the progress bar, and a full bar
/// fires OnTaskComplete. The scene's AnimationTaskManager runs it.
class AnimationTask final : public tw::Component {
public:
    /// The button the player taps (normally the HUD's shared action button).
    tw::Ref<tw::Button> TapButton;
    /// Icon put on the button at the start; None leaves it.
    ButtonSpriteType Sprite = ButtonSpriteType::None;
    /// Progress one tap adds.
    float TapProgress = 3;
    /// Seconds between two slow-downs of the actor.
    float SlowDownRate = 0.3f;
    /// The character whose animation the taps drive.
    tw::Ref<tw::Animator> Actor;
    /// What the camera looks at during the task.
    tw::Ref<tw::Transform> ActorPosition;
    /// The scene's task runner, taken when enabled.
    tw::Ref<AnimationTaskManager> manager;
    tw::EventList OnTaskStart;
    tw::EventList OnTaskComplete;

    /// Starts the task: camera focus, the button shown and bound to Tap, the
    /// runner started, OnTaskStart, the completion bound, the icon.
    void StartTask();
    /// One tap (the button's click).
    void Tap();
    /// Part of the completion: hides the progress bar.
    void OnEventEnd();

    void OnEnable() override;

private:
    AnimationTaskManager* Manager();
};

}  // namespace game
