#include "game/camera/CameraManager.h"

#include <memory>
#include <string_view>

#include "engine/reflect/ReadContext.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/CanvasGroup.h"
#include "game/camera/CameraWallProtector.h"
#include "game/camera/OrbitCamera.h"
#include "game/core/GameManager.h"
#include "game/core/SceneInstance.h"
#include "game/core/UIManager.h"

using namespace tw;

namespace game {

namespace {

// Writing a plain field through the registry resolves no references.
class PlainValueContext final : public ReadContext {
public:
    SceneObject* ResolveObject(std::string_view) override { return nullptr; }
    std::shared_ptr<Asset> LoadAsset(std::string_view, std::string& error) override {
        error = "no assets here";
        return nullptr;
    }
};

// The first component on `object` of the registered type `typeName` (or derived from it), or null.
Component* FindByTypeName(const SceneObject& object, std::string_view typeName) {
    const TypeInfo* wanted = TypeRegistry::Find(typeName);
    if (!wanted || !wanted->cast) return nullptr;
    for (const auto& c : object.Components())
        if (wanted->cast(c.get())) return c.get();
    return nullptr;
}

// Sets a registered bool field of a component; a component without one is left alone.
void SetBoolField(Component* component, std::string_view field, bool value) {
    if (!component) return;
    const TypeInfo* type = TypeRegistry::TypeOfObject(*component);
    const FieldInfo* f = type ? type->FindField(field) : nullptr;
    if (!f) return;
    PlainValueContext ctx;
    f->read(FieldSelf(*f, *component), Json(value), ctx);
}

void Switch(Component* c, bool on) {
    if (c) c->SetEnabled(on);
}

}  // namespace

CameraManager* CameraManager::Instance() { return SceneInstance<CameraManager>::Get(); }

void CameraManager::Awake() { SceneInstance<CameraManager>::Register(this); }

void CameraManager::Init() {
    UI = UIManager::Instance();
    gameManager = GameManager::Instance();
    if (OrbitCamera* rig = MainCamera.Get()) {
        CarCamera = FindByTypeName(rig->GetSceneObject(), "CarCamera");
        CarWallProtector = FindByTypeName(rig->GetSceneObject(), "CarCameraWallClip");
    }
    if (Camera* cam = GamePlayCamera.Get()) GamePlayerCameraLocalPosition = cam->GetTransform().localPosition();
    GameManager* gm = gameManager.Get();
    SceneObject* player = gm ? gm->Player.Get() : nullptr;
    Controller = player ? FindByTypeName(*player, "PlayerInput") : nullptr;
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
    SceneObject* player = gm ? gm->Player.Get() : nullptr;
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

    SetBoolField(Controller.Get(), "CanControl", !isFocus);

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
    const float dt = Time::fixedDeltaTime();
    Transform& cam = camera->GetTransform();

    // One unit in front of the target, offset along the world axes.
    const Vector3 goal = target->position() + target->forward() + FollowOffset;
    cam.SetPosition(math::Lerp(cam.position(), goal, dt * MoveSpeed));

    const Vector3 toLook = target->position() + LookAtOffset - cam.position();
    if (math::Length(toLook) > 0)
        cam.SetRotation(math::Slerp(cam.rotation(), math::LookRotation(toLook, math::Up()), dt * RotationSpeed));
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
