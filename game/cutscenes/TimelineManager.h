#pragma once
#include <memory>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "game/cutscenes/Cutscene.h"

namespace tw {
class Engine;
class Camera;
class CanvasGroup;
class Button;
class PlayableDirector;
class SceneObject;
class TimelineAsset;
}  // namespace tw

namespace game {

class OrbitCamera;
class TimelineHandler;

/// The cutscene director: plays a cutscene by its Cutscene number on the
/// shared timeline player and binds the skip button to skipping it; switches
/// the scene between gameplay mode and cutscene mode (the cameras, the object
/// sets, the HUD parts and the player character); runs the full-screen fades.
///
/// A cutscene runs like this: an event list plays it; its timeline switches
/// its content object on, whose TimelineEvents shows or hides the skip
/// button and enters cutscene mode; the timeline moves the characters, the
/// cutscene camera and the objects; at its end (or just after a skip) the
/// timeline switches the content off, and TimelineEvents hides the skip
/// button and leaves cutscene mode with a fade to clear.
class TimelineManager final : public tw::Component {
public:
    static TimelineManager* Instance(const tw::Engine& engine);

    /// The camera cutscenes film with; active only in cutscene mode.
    tw::Ref<tw::Camera> CutsceneCamera;
    /// The full-screen fade (alpha 0 clear, 1 black).
    tw::Ref<tw::CanvasGroup> Fade;
    /// Shown during skippable cutscenes.
    tw::Ref<tw::Button> SkipButton;
    /// The shared player of every cutscene.
    tw::Ref<tw::PlayableDirector> playableDirector;
    /// Entry n is the timeline of the cutscene whose Cutscene value is n.
    std::vector<std::shared_ptr<tw::TimelineAsset>> Custscens;
    /// Kept for the scene; nothing reads it.
    Cutscene CurrentCutscene = Cutscene::WakeUp;
    tw::Ref<tw::SceneObject> AllCutscenesAssets;
    /// Active only in cutscene mode.
    std::vector<tw::Ref<tw::SceneObject>> CutscenesShowObject;
    /// Active only in gameplay mode.
    std::vector<tw::Ref<tw::SceneObject>> CutscenesHideObjects;
    /// HUD parts invisible and letting touches through in cutscene mode.
    std::vector<tw::Ref<tw::CanvasGroup>> HideUIElement;
    /// The player character's handler and the gameplay camera rig; found by Init.
    tw::Ref<TimelineHandler> Player;
    tw::Ref<OrbitCamera> MainCamera;

    /// Start-up, last of the managers: finds the player's handler and the
    /// rig, and puts the scene in gameplay mode (fading to clear).
    void Init();
    /// Plays entry `CurrentCutscene` of Custscens and binds the skip button to SkipCutscene.
    void PlayFromTimelines(Cutscene CurrentCutscene);
    /// The same by number: past the end of the list the last entry plays,
    /// below 0 the first; an empty list is reported and plays nothing.
    void PlayFromTimelines(int index);
    /// Jumps the player to 0.1 s before the end: the timeline plays its last
    /// moment as usual, so whatever it does at its end still happens.
    void SkipCutscene();
    /// Shows or hides the skip button.
    void SkipButtonHadler(bool skiable);
    /// Enters (true) or leaves (false) cutscene mode. The values are fixed,
    /// not restored: leaving makes every listed object and group active and visible.
    void isTimeLine(bool status);
    /// Fade to black, hold `timer` seconds, fade back, blocking touches meanwhile.
    void FadingAuto(float timer);

    void Awake() override;

    static constexpr double kSkipLeaves = 0.1;

private:
    tw::Routine Fading(float alpha);
    tw::Routine FadingInOut(float timer);
};

}  // namespace game
