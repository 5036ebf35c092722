#pragma once
#include "engine/base/Math.h"
#include "engine/base/Ref.h"

namespace tw {

class Collider;

/// One hit of a ray or sphere cast. Safe to keep across frames: the collider is a
/// weak reference and reads as unset once it is destroyed.
struct RaycastHit {
    Vector3 point{0, 0, 0};   ///< world space, metres; for a sphere cast, the contact point
    Vector3 normal{0, 0, 0};  ///< world-space unit normal of the surface hit, facing the caster
    float distance = 0;       ///< metres along the cast from its origin (for a sphere cast, of the sphere's centre)
    Ref<Collider> collider;   ///< the collider hit

    /// The collider hit, or null when it has been destroyed since.
    [[nodiscard]] Collider* GetCollider() const { return collider.Get(); }
};

}  // namespace tw
