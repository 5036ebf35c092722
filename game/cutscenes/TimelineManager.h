#pragma once
#include <vector>

#include "engine/base/Ref.h"
#include "engine/scene/Component.h"
#include "game/cutscenes/Cutscene.h"

namespace tw {
class Engine;
class Camera;
class CanvasGroup;
class Button;
class SceneObject;
}  // namespace tw

namespace game {

/// The cutscene director: switches the scene between gameplay mode and
/// cutscene mode, shows the skip button and runs the full-screen fades.
/// Timeline playback and the hand-over of the player character join with the
/// timeline and character work.
class TimelineManager final : public tw::Component {
public:
    static TimelineManager* Instance(const tw::Engine& engine);

    tw::Ref<tw::Camera> CutsceneCamera;
    tw::Ref<tw::CanvasGroup> Fade;
    tw::Ref<tw::Button> SkipButton;
    Cutscene CurrentCutscene = Cutscene::WakeUp;
    tw::Ref<tw::SceneObject> AllCutscenesAssets;
    std::vector<tw::Ref<tw::SceneObject>> CutscenesShowObject;
    std::vector<tw::Ref<tw::SceneObject>> CutscenesHideObjects;
    std::vector<tw::Ref<tw::CanvasGroup>> HideUIElement;

    /// Start-up: gameplay mode, with a fade to clear from the overlay's opacity.
    void Init();
    /// Shows or hides the skip button.
    void SkipButtonHadler(bool skiable);
    /// Enters (true) or leaves (false) cutscene mode; the values are fixed, not restored.
    void isTimeLine(bool status);
    /// Fade to black, hold `timer` seconds, fade back, blocking touches meanwhile.
    void FadingAuto(float timer);

    void Awake() override;

private:
    tw::Routine Fading(float alpha);
    tw::Routine FadingInOut(float timer);
};

}  // namespace game
