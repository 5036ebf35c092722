#pragma once
#include "engine/base/Math.h"
#include "engine/base/Ref.h"
#include "engine/scene/Component.h"

namespace tw {
class Camera;
class Transform;
}  // namespace tw

namespace game {

class UIManager;
class GameManager;

/// Owner of the gameplay camera: focuses it on points of interest and switches
/// between the orbit rig and the car camera. The focus glide, the rig and the
/// car camera join with the camera and physics work; what is here is the
/// scene-wide instance and the start-up references.
class CameraManager final : public tw::Component {
public:
    static CameraManager* Instance();

    tw::Ref<tw::Transform> Target;
    tw::Vector3 FollowOffset{0, 0, 0};
    tw::Vector3 LookAtOffset{0, 0, 0};
    float MoveSpeed = 7;
    float RotationSpeed = 15;
    tw::Ref<tw::Camera> GamePlayCamera;
    bool focus = false;
    tw::Ref<UIManager> UI;
    tw::Ref<GameManager> gameManager;
    tw::Vector3 GamePlayerCameraLocalPosition{0, 0, 0};
    float DefaultCameraMoveSpeed = 7;
    float DefaultCameraRotationSpeed = 15;

    /// Start-up: the HUD and game manager, the camera's local position and the
    /// configured speeds (which every release restores).
    void Init();
    /// Target <- t; nothing else.
    void SetTarget(tw::Transform* t);

    void Awake() override;
};

}  // namespace game
