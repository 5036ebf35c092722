/*
 * Turns taps into outfit changes while selection is switched on. Update hands the tap manager a
 * callback, which casts a ray from the camera stored by Init and calls ChangeCloths on the
 * wardrobe it hits. Until Init has found a camera, taps have no effect.
 */
#include "game/customization/WardrobeManager.h"

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/render/Camera.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"
#include "game/camera/CameraManager.h"
#include "game/core/SceneInstance.h"
#include "game/customization/Wardrobe.h"
#include "game/tasks/TapManager.h"

using namespace tw;

namespace game {

WardrobeManager* WardrobeManager::Instance(const tw::Engine& engine) { return SceneInstance<WardrobeManager>::Get(engine); }

void WardrobeManager::Awake() { SceneInstance<WardrobeManager>::Register(this); }

void WardrobeManager::Init() {
    // If there is no camera manager, the camera field keeps whatever value it already had.
    if (CameraManager* cm = CameraManager::Instance(GetEngine())) camera = cm->GamePlayCamera;
}

void WardrobeManager::WardrobeSelect(bool status) { wardrobe = status; }

void WardrobeManager::Update() {
    if (!wardrobe) return;
    if (TapManager* taps = TapManager::Instance(GetEngine())) taps->Tap([this](Vector3 at) { SelectWarDrobe(at); });
}

void WardrobeManager::SelectWarDrobe(Vector3 TapPosition) {
    Camera* cam = camera.Get();
    if (!cam) return;
    RaycastHit hit;
    // The mask keeps colliders on other layers from stopping the ray in front of a wardrobe.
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
