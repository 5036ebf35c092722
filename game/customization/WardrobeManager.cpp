#include "game/customization/WardrobeManager.h"

#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/render/Camera.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/services/Application.h"
#include "engine/ui/EventSystem.h"
#include "game/camera/CameraManager.h"
#include "game/core/SceneInstance.h"
#include "game/customization/Wardrobe.h"

using namespace tw;

namespace game {

WardrobeManager* WardrobeManager::Instance(const tw::Engine& engine) { return SceneInstance<WardrobeManager>::Get(engine); }

void WardrobeManager::Awake() { SceneInstance<WardrobeManager>::Register(this); }

void WardrobeManager::Init() {
    if (CameraManager* cm = CameraManager::Instance(GetEngine())) camera = cm->GamePlayCamera;
}

void WardrobeManager::WardrobeSelect(bool status) { wardrobe = status; }

void WardrobeManager::Update() {
    if (!wardrobe) return;
    Tap([this](Vector3 at) { SelectWarDrobe(at); });
}

void WardrobeManager::Tap(const std::function<void(Vector3)>& action) {
    Engine& engine = GetEngine();
    const Input& input = engine.Get<Input>();
    if (!engine.Get<Application>().isMobilePlatform()) {
        if (input.GetMouseButtonDown(0)) action(Vector3(input.mousePosition(), 0));
        return;
    }
    const EventSystem* events = engine.Find<EventSystem>();
    for (int i = 0; i < input.touchCount(); ++i) {
        const Touch t = input.GetTouch(i);
        if (events && events->IsPointerOverUI(t.fingerId)) continue;
        if (t.phase == TouchPhase::Began) action(Vector3(t.position, 0));
    }
}

void WardrobeManager::SelectWarDrobe(Vector3 TapPosition) {
    Camera* cam = camera.Get();
    if (!cam) return;
    RaycastHit hit;
    if (!GetEngine().Get<PhysicsWorld>().Raycast(cam->ScreenPointToRay({TapPosition.x, TapPosition.y}), hit,
                                                 PhysicsWorld::kInfinity, WardrobeMask))
        return;
    if (Collider* c = hit.GetCollider())
        if (auto* w = c->GetSceneObject().GetComponent<Wardrobe>()) w->ChangeCloths();
}

TW_REGISTER_COMPONENT(WardrobeManager, tw::Component) {
    t.Field("WardrobeMask", &WardrobeManager::WardrobeMask);
    t.Field("camera", &WardrobeManager::camera);
    t.Field("wardrobe", &WardrobeManager::wardrobe);
    t.Op("Init", &WardrobeManager::Init);
    t.Op1("WardrobeSelect", &WardrobeManager::WardrobeSelect);
}

}  // namespace game
