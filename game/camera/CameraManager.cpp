#include "game/camera/CameraManager.h"

#include "engine/reflect/TypeBuilder.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneObject.h"
#include "game/core/GameManager.h"
#include "game/core/SceneInstance.h"
#include "game/core/UIManager.h"

using namespace tw;

namespace game {

CameraManager* CameraManager::Instance() { return SceneInstance<CameraManager>::Get(); }

void CameraManager::Awake() { SceneInstance<CameraManager>::Register(this); }

void CameraManager::Init() {
    UI = UIManager::Instance();
    gameManager = GameManager::Instance();
    if (Camera* cam = GamePlayCamera.Get()) GamePlayerCameraLocalPosition = cam->GetTransform().localPosition();
    DefaultCameraMoveSpeed = MoveSpeed;
    DefaultCameraRotationSpeed = RotationSpeed;
}

void CameraManager::SetTarget(Transform* t) { Target = t; }

TW_REGISTER_COMPONENT(CameraManager, tw::Component) {
    t.Field("Target", &CameraManager::Target);
    t.Field("FollowOffset", &CameraManager::FollowOffset);
    t.Field("LookAtOffset", &CameraManager::LookAtOffset);
    t.Field("MoveSpeed", &CameraManager::MoveSpeed);
    t.Field("RotationSpeed", &CameraManager::RotationSpeed);
    t.Field("GamePlayCamera", &CameraManager::GamePlayCamera);
    t.Field("focus", &CameraManager::focus);
    t.Field("DefaultCameraMoveSpeed", &CameraManager::DefaultCameraMoveSpeed);
    t.Field("DefaultCameraRotationSpeed", &CameraManager::DefaultCameraRotationSpeed);
    t.Op("Init", &CameraManager::Init);
    t.Op1("SetTarget", &CameraManager::SetTarget);
}

}  // namespace game
