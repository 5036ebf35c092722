#pragma once
#include <string>

#include "engine/base/Ref.h"
#include "engine/scene/Component.h"

namespace tw {
class Engine;
class Animator;
class CarController;
class SceneObject;
class Transform;
}  // namespace tw

namespace game {

/// The root of the gameplay scene: fixes the frame rate, starts the other
/// managers in their order, switches the player between walking and driving,
/// and offers event lists small hooks (placing and detaching objects, the time
/// scale, analytics, the ad placements and doubling a reward).
class GameManager final : public tw::Component {
public:
    static GameManager* Instance(const tw::Engine& engine);

    /// The object that carries `Player` (with the player's body, collider and
    /// controls), or null while `Player` is unset.
    [[nodiscard]] tw::SceneObject* PlayerObject() const;

    tw::Ref<tw::Animator> Player;          ///< the player character's animator (scene: "/Father:Animator")
    tw::Ref<tw::Animator> SleepingDad;     ///< kept with the scene's settings; unused here
    tw::Ref<tw::CarController> Car;        ///< the car the player can drive (scene: "/Car:CarController")
    bool PlayerisDriving = false;
    int DoubleXCash = 0;                   ///< reward of the activity completed last

    /// Walking (false) or driving (true), in this order: the car's driver
    /// control, the player's rigid body (kinematic when driving) and collider
    /// (off when driving), PlayerInput.CanControl and PlayerMovement (off when
    /// driving), the camera manager's and the HUD's switches, then
    /// `PlayerisDriving`. It does not move the player. Repeating the current
    /// state repeats its settings; whatever is missing (no car, no player or
    /// one of its components) is skipped.
    void Drive(bool isDrive);
    /// Puts the player at `t`'s world position and rotation in one step.
    void SetPlayerRotationAndPosition(tw::Transform* t);
    /// Detaches `t` from its parent, keeping its world pose.
    void UnParent(tw::Transform* t);
    /// The player's rigid body: kinematic (true: not moved by physics) or dynamic (false).
    void RigidBodyHandle(bool status);
    /// The global time scale (1 normal, 0 frozen).
    void SetTimeScale(float t);
    /// Logs `Msg`, then sends it as a screen view; any failure writes "Analytic Error".
    void GoogleAnalytic(std::string Msg);
    void PauseAdds();
    void LevelCompletedAds();
    void RewardedAds();
    /// Shows twice the last reward on the completion panel and pays it once more.
    void DoubleCash();

    void Awake() override;
    void Start() override;

private:
    void GameInit();
};

}  // namespace game
