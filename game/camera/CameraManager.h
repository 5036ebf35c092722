#pragma once
#include <vector>

#include "engine/base/Math.h"
#include "engine/base/Ref.h"
#include "engine/physics/RaycastHit.h"
#include "engine/scene/Component.h"

namespace tw {
class Engine;
class Camera;
class CarCamera;
class CarCameraWallClip;
class Transform;
}  // namespace tw

namespace game {

class UIManager;
class GameManager;
class OrbitCamera;
class CameraWallProtector;
class PlayerInput;

/// Owner of the gameplay camera. In normal play the orbit rig carries it and
/// its wall protection keeps it out of walls; while the player drives, the car
/// camera and its wall-clip protection (on the rig's object) take over. A
/// focus switches the active one of the two off, takes the player's control
/// and on-screen controls away and glides the camera, each physics step, to a
/// point in front of `Target`, turned to look at it; releasing gives it all back.
class CameraManager final : public tw::Component {
public:
    static CameraManager* Instance(const tw::Engine& engine);

    /// What a focused camera looks at.
    tw::Ref<tw::Transform> Target;
    /// World-space offset of the focused camera's goal position, metres.
    tw::Vector3 FollowOffset{0, 0, 0};
    /// World-space offset of the focused camera's look point, metres.
    tw::Vector3 LookAtOffset{0, 0, 0};
    /// Position smoothing rate while focused, per second.
    float MoveSpeed = 7;
    /// Rotation smoothing rate while focused, per second.
    float RotationSpeed = 15;
    /// The orbit rig and its wall protection (on the rig's root object).
    tw::Ref<OrbitCamera> MainCamera;
    tw::Ref<CameraWallProtector> WallProtector;
    /// The gameplay camera, below the rig's pivot.
    tw::Ref<tw::Camera> GamePlayCamera;
    /// The car camera and its wall-clip protection on the rig's object; found at Init.
    tw::Ref<tw::CarCamera> CarCamera;
    tw::Ref<tw::CarCameraWallClip> CarWallProtector;
    /// The camera is focused.
    bool focus = false;
    /// Found at Init.
    tw::Ref<UIManager> UI;
    tw::Ref<GameManager> gameManager;
    /// The input component on the game manager's player; found at Init.
    tw::Ref<PlayerInput> Controller;
    /// The gameplay camera's local position inside the rig at start-up.
    tw::Vector3 GamePlayerCameraLocalPosition{0, 0, 0};
    /// The speeds as the scene configured them; every FocusThis release restores them.
    float DefaultCameraMoveSpeed = 7;
    float DefaultCameraRotationSpeed = 15;

    /// Start-up, once, from the game manager before the other managers: finds
    /// the HUD, the game manager, the car camera pair and the player's input,
    /// keeps the camera's local position and the configured speeds.
    void Init();
    /// Focuses on the current Target (true) or releases (false). Takes effect
    /// at once; the glide starts at the next physics step.
    void Focus(bool isFocus);
    /// The configured speeds, then Target <- target and Focus(focus).
    void FocusThis(bool focus, tw::Transform* target);
    /// The given speeds when focusing (the configured ones when releasing),
    /// then Target <- target and Focus(focus).
    void FocusThis(bool focus, tw::Transform* target, float movespeed, float rotationspeed);
    /// Target <- t; nothing else.
    void SetTarget(tw::Transform* t);
    /// Places the orbit rig's object at t's position and rotation relative to
    /// t's parent (its world pose when t is at the top of the scene).
    void SetCameraRotationAndPosition(tw::Transform* t);
    /// Switches from the orbit rig to the car camera (true) or back (false).
    /// While focused the newly chosen system stays off until the release.
    void Drive(bool isDrive);
    /// One step of the focused glide over the physics step; nothing unless
    /// focused with a Target.
    void CameraMovement();

    void Awake() override;
    void FixedUpdate() override;

private:
    void SetCarCameraEnabled(bool on);
    void SetOrbitRigEnabled(bool on);
    /// Where the focused camera stands: `goal`, or in front of the nearest
    /// wall or furniture between the point it looks at and `goal`.
    [[nodiscard]] tw::Vector3 ClearOfWalls(tw::Vector3 aim, tw::Vector3 goal);

    std::vector<tw::RaycastHit> hits_;  // scratch of the wall probe (capacity reused)
};

}  // namespace game
