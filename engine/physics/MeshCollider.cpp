/*
 * Registers the mesh reference and convex flag, and describes them to the physics world.
 */
#include "engine/physics/MeshCollider.h"

#include "engine/geometry/Mesh.h"
#include "engine/reflect/TypeBuilder.h"

namespace tw {

TW_REGISTER_COMPONENT(MeshCollider, tw::Collider) {
    t.Field("sharedMesh", &MeshCollider::sharedMesh);
    t.Field("convex", &MeshCollider::convex);
}

Collider::ShapeDesc MeshCollider::Describe() const {
    ShapeDesc d;
    d.kind = ShapeDesc::Kind::Mesh;
    d.mesh = sharedMesh.get();
    // The version makes descriptions differ when the same Mesh object is edited; the pointer alone
    // would not.
    d.meshVersion = sharedMesh ? sharedMesh->version : 0;
    d.convex = convex;
    return d;
}

}  // namespace tw
