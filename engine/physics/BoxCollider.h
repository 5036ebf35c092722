#pragma once
#include "engine/physics/Collider.h"

namespace tw {

/// A box, in the object's local space (scaled by the object's scale).
class BoxCollider final : public Collider {
public:
    Vector3 center{0, 0, 0};  ///< metres, object space
    Vector3 size{1, 1, 1};    ///< full edge lengths, metres

    [[nodiscard]] ShapeDesc Describe() const override;
};

}  // namespace tw
