#include "game/camera/CameraManager.h"

#include <algorithm>

#include "engine/physics/Collider.h"
#include "engine/scene/Layers.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/render/Camera.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/vehicle/CarCamera.h"
#include "engine/vehicle/CarCameraWallClip.h"
#include "game/camera/CameraWallProtector.h"
#include "game/camera/OrbitCamera.h"
#include "game/characters/PlayerInput.h"
#include "game/core/GameManager.h"
#include "game/core/SceneInstance.h"
#include "game/core/UIManager.h"

using namespace tw;

namespace game {

namespace {

void Switch(Component* c, bool on) {
    if (c) c->SetEnabled(on);
}

}  // namespace

CameraManager* CameraManager::Instance(const tw::Engine& engine) {
    return SceneInstance<CameraManager>::Get(engine);
}

void CameraManager::Awake() { SceneInstance<CameraManager>::Register(this); }

void CameraManager::Init() {
    UI = UIManager::Instance(GetEngine());
    gameManager = GameManager::Instance(GetEngine());
    if (OrbitCamera* rig = MainCamera.Get()) {
        CarCamera = rig->GetSceneObject().GetComponent<tw::CarCamera>();
        CarWallProtector = rig->GetSceneObject().GetComponent<CarCameraWallClip>();
    }
    if (Camera* cam = GamePlayCamera.Get()) GamePlayerCameraLocalPosition = cam->GetTransform().localPosition();
    GameManager* gm = gameManager.Get();
    SceneObject* player = gm ? gm->PlayerObject() : nullptr;
    Controller = player ? player->GetComponent<PlayerInput>() : nullptr;
    // Whatever the scene configured becomes what every release restores.
    DefaultCameraMoveSpeed = MoveSpeed;
    DefaultCameraRotationSpeed = RotationSpeed;
}

void CameraManager::SetCarCameraEnabled(bool on) {
    Switch(CarCamera.Get(), on);
    Switch(CarWallProtector.Get(), on);
}

void CameraManager::SetOrbitRigEnabled(bool on) {
    Switch(MainCamera.Get(), on);
    Switch(WallProtector.Get(), on);
}

void CameraManager::Focus(bool isFocus) {
    focus = isFocus;
    GameManager* gm = gameManager.Get();

    // The rig starts (and ends) from where the player is, on focus and on release alike.
    SceneObject* player = gm ? gm->PlayerObject() : nullptr;
    if (OrbitCamera* rig = MainCamera.Get(); rig && player) {
        const Transform& p = player->GetTransform();
        rig->GetTransform().SetPositionAndRotation(p.position(), p.rotation());
    }

    // Only the camera system that fits the player's state comes back on release.
    if (gm && gm->PlayerisDriving) {
        if (!isFocus) {
            if (Camera* cam = GamePlayCamera.Get()) {
                cam->GetTransform().SetLocalPosition(GamePlayerCameraLocalPosition);
                cam->GetTransform().SetRotation(math::Identity());
            }
        }
        SetCarCameraEnabled(!isFocus);
    } else {
        SetOrbitRigEnabled(!isFocus);
    }

    // While driving the walking controls stay off: the drive's own end hands them
    // back. Releasing the focus must not turn the seated father with "Horizontal".
    const bool driving = gm && gm->PlayerisDriving;
    if (PlayerInput* input = Controller.Get()) input->CanControl = !isFocus && !driving;

    if (UIManager* ui = UI.Get()) {
        if (CanvasGroup* controls = ui->Controls.Get()) {
            controls->alpha = isFocus ? 0.0f : 1.0f;
            controls->blocksRaycasts = !isFocus;
        }
    }
}

void CameraManager::FocusThis(bool focus, Transform* target) {
    MoveSpeed = DefaultCameraMoveSpeed;
    RotationSpeed = DefaultCameraRotationSpeed;
    Target = target;
    Focus(focus);
}

void CameraManager::FocusThis(bool focus, Transform* target, float movespeed, float rotationspeed) {
    MoveSpeed = focus ? movespeed : DefaultCameraMoveSpeed;
    RotationSpeed = focus ? rotationspeed : DefaultCameraRotationSpeed;
    Target = target;
    Focus(focus);
}

void CameraManager::SetTarget(Transform* t) { Target = t; }

void CameraManager::SetCameraRotationAndPosition(Transform* t) {
    OrbitCamera* rig = MainCamera.Get();
    if (!t || !rig) return;
    rig->GetTransform().SetPositionAndRotation(t->localPosition(), t->localRotation());
    // The rig turns by its own heading each frame: it takes the new one, or it
    // would swing straight back to where it looked before.
    rig->m_LookAngle = rig->GetTransform().localEulerAngles().y;
}

void CameraManager::Drive(bool isDrive) {
    if (isDrive) {
        if (Camera* cam = GamePlayCamera.Get()) cam->GetTransform().SetRotation(math::Identity());
    } else if (OrbitCamera* rig = MainCamera.Get()) {
        if (Transform* pivot = rig->GetTransform().GetChild(0)) pivot->SetLocalPosition({0, 1.5f, 0});
    }
    // A focus keeps both systems off (either would fight the glide); its
    // release switches on the one that fits the player's state.
    if (focus) {
        SetOrbitRigEnabled(false);
        SetCarCameraEnabled(false);
        return;
    }
    SetOrbitRigEnabled(!isDrive);
    SetCarCameraEnabled(isDrive);
}

void CameraManager::FixedUpdate() { CameraMovement(); }

void CameraManager::CameraMovement() {
    Transform* target = Target.Get();
    Camera* camera = GamePlayCamera.Get();
    if (!focus || !target || !camera) return;
    const float dt = GetEngine().GetTime().fixedDeltaTime();
    Transform& cam = camera->GetTransform();

    // One unit in front of the target, offset along the world axes; nearer,
    // with the same view, where a wall stands in between (a view of the
    // father's clothes by a wall stood outside the house).
    const Vector3 wanted = target->position() + target->forward() + FollowOffset;
    const Vector3 aim = target->position() + LookAtOffset;
    const Vector3 goal = ClearOfWalls(aim, wanted);
    cam.SetPosition(math::Lerp(cam.position(), goal, dt * MoveSpeed));

    const Vector3 toLook = goal == wanted ? aim - cam.position() : aim - wanted;
    if (math::Length(toLook) > 0)
        cam.SetRotation(math::Slerp(cam.rotation(), math::LookRotation(toLook, math::Up()), dt * RotationSpeed));
}

Vector3 CameraManager::ClearOfWalls(Vector3 aim, Vector3 goal) {
    constexpr float kMargin = 0.15f;  // metres kept from the wall, so the near plane does not cut it
    const Vector3 toGoal = goal - aim;
    const float length = math::Length(toGoal);
    if (length <= kMargin) return goal;
    const Vector3 direction = toGoal / length;
    GetEngine().Get<PhysicsWorld>().RaycastNonAlloc(aim, direction, hits_, length + kMargin, Layers::DefaultRaycastLayers(),
                                                    QueryTriggerInteraction::Ignore);
    const CameraWallProtector* protector = WallProtector.Get();
    float nearest = math::kInfinity;
    for (const RaycastHit& hit : hits_) {
        const Collider* c = hit.GetCollider();
        if (!c) continue;
        // The same obstacles as the orbit rig's (not the family, nor the car).
        const bool obstacle = protector ? protector->IsObstacle(*c) : !c->attachedRigidbody();
        if (obstacle && hit.distance < nearest) nearest = hit.distance;
    }
    hits_.clear();  // its colliders are good for this call only
    if (nearest == math::kInfinity) return goal;
    return aim + direction * std::max(nearest - kMargin, 0.0f);
}

// The two-argument focus forms take several parameters: code calls them, event lists use Focus.
TW_REGISTER_COMPONENT(CameraManager, tw::Component) {
    t.Field("Target", &CameraManager::Target);
    t.Field("FollowOffset", &CameraManager::FollowOffset);
    t.Field("LookAtOffset", &CameraManager::LookAtOffset);
    t.Field("MoveSpeed", &CameraManager::MoveSpeed);
    t.Field("RotationSpeed", &CameraManager::RotationSpeed);
    t.Field("MainCamera", &CameraManager::MainCamera);
    t.Field("WallProtector", &CameraManager::WallProtector);
    t.Field("GamePlayCamera", &CameraManager::GamePlayCamera);
    t.Field("focus", &CameraManager::focus);
    t.Field("DefaultCameraMoveSpeed", &CameraManager::DefaultCameraMoveSpeed);
    t.Field("DefaultCameraRotationSpeed", &CameraManager::DefaultCameraRotationSpeed);
    t.Op("Init", &CameraManager::Init);
    t.Op1("Focus", &CameraManager::Focus);
    t.Op1("SetTarget", &CameraManager::SetTarget);
    t.Op1("SetCameraRotationAndPosition", &CameraManager::SetCameraRotationAndPosition);
    t.Op1("Drive", &CameraManager::Drive);
}

}  // namespace game
