/*
 * Adds or strips colliders across an object and its children in one call, then destroys itself.
 * Both operations collect their targets into a list first and change the objects afterwards, so
 * the search never runs over a hierarchy that is being altered.
 */
#include "game/events/GenerateColliders.h"

#include <memory>
#include <vector>

#include "engine/base/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"

using namespace tw;

namespace game {

void GenerateColliders::GanerateColliders() {
    std::vector<MeshRenderer*> renderers;
    GetSceneObject().GetComponentsInChildren(renderers);
    for (MeshRenderer* r : renderers) {
        SceneObject& object = r->GetSceneObject();
        // A collider of whatever kind counts, so hand-placed ones are kept, and an object with two
        // renderers gets one collider, because the second pass finds the first one's.
        if (object.GetComponent<Collider>()) continue;
        // Given its mesh before it joins the object, so the physics builds it once.
        auto made = std::make_unique<MeshCollider>();
        made->SetFrameHooks(Component::FrameHooksOf<MeshCollider>());
        // An object without a mesh filter still gets its collider, with no mesh assigned here.
        if (auto* filter = object.GetComponent<MeshFilter>()) made->sharedMesh = filter->mesh;
        Component* collider = object.AddComponent(std::move(made));
        Log::Info("Add MeshCollider To Object Named " + object.GetName(), collider);
    }
    GetEngine().DestroyImmediate(this);  // last: nothing of this component is touched after
}

void GenerateColliders::RemoveColliders() {
    std::vector<Collider*> colliders;
    GetSceneObject().GetComponentsInChildren(colliders);
    for (Collider* c : colliders) GetEngine().DestroyImmediate(c);
    // Comes after the loop because the loop still needs this component to reach the engine.
    GetEngine().DestroyImmediate(this);
}

TW_REGISTER_COMPONENT(GenerateColliders, tw::Component) {
    t.Op("GanerateColliders", &GenerateColliders::GanerateColliders);
    t.Op("RemoveColliders", &GenerateColliders::RemoveColliders);
}

}  // namespace game
