/*
 * Makes a garment's mesh from the nearest Humanoid's rig on first request and keeps it.
 */
#include "engine/anim/Garment.h"

#include "engine/anim/Humanoid.h"
#include "engine/anim/HumanoidMesh.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/SceneObject.h"

namespace tw {

Humanoid* Garment::Wearer() const { return GetSceneObject().GetComponentInParent<Humanoid>(); }

const std::shared_ptr<Mesh>& Garment::GetMesh() {
    // A null result is not remembered, so early calls try again until the wearer's body mesh
    // exists. Once made, the mesh stays, and later changes to kind, style or colours are not
    // picked up here.
    if (!mesh_)
        if (Humanoid* h = Wearer(); h && h->BodyMesh()) mesh_ = HumanoidMesh::BuildGarment(h->Rig(), kind, style, color, trim);
    return mesh_;
}

TW_REGISTER_ENUM(GarmentKind) {
    e.Value("Hair", GarmentKind::Hair);
    e.Value("Hat", GarmentKind::Hat);
    e.Value("Shirt", GarmentKind::Shirt);
    e.Value("Trousers", GarmentKind::Trousers);
    e.Value("Shoes", GarmentKind::Shoes);
}

TW_REGISTER_COMPONENT(Garment, tw::Component) {
    t.Field("kind", &Garment::kind);
    t.Field("style", &Garment::style);
    t.Field("color", &Garment::color);
    t.Field("trim", &Garment::trim);
}

}  // namespace tw
