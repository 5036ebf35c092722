#pragma once
#include <memory>

#include "engine/physics/Collider.h"

namespace tw {

/// Triangles of a Mesh as a collider. Static (or kinematic) mesh colliders use the
/// triangles themselves; with `convex` set, or on a Rigidbody that is not
/// kinematic, the convex hull of the vertices is used instead. The collider
/// rebuilds when the mesh's version changes. Without a mesh, or with a mesh whose
/// data is inconsistent, it takes part in nothing (the latter is logged once).
class MeshCollider final : public Collider {
public:
    std::shared_ptr<Mesh> sharedMesh;  ///< the geometry (usually the object's rendered mesh)
    bool convex = false;

    [[nodiscard]] ShapeDesc Describe() const override;
};

}  // namespace tw
