#pragma once
#include "engine/physics/Collider.h"

namespace tw {

/// A sphere, in the object's local space; the radius scales with the largest scale axis.
class SphereCollider final : public Collider {
public:
    Vector3 center{0, 0, 0};  ///< metres, object space
    float radius = 0.5f;      ///< metres

    [[nodiscard]] ShapeDesc Describe() const override;
};

}  // namespace tw
