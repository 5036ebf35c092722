#pragma once
#include "engine/physics/Collider.h"

namespace tw {

/// A capsule along one local axis. `height` is the total length including both
/// caps; a height below twice the radius gives a sphere. Height, radius and centre
/// may change at run time (a character crouching); the change applies at the next
/// physics step.
class CapsuleCollider final : public Collider {
public:
    Vector3 center{0, 0, 0};  ///< metres, object space
    float radius = 0.5f;      ///< metres
    float height = 2.0f;      ///< metres, cap to cap
    int direction = 1;        ///< axis: 0 x, 1 y, 2 z

    [[nodiscard]] ShapeDesc Describe() const override;
};

}  // namespace tw
