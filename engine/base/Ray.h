#pragma once
#include "engine/base/Math.h"

namespace tw {

/// A half-line in world space: where it starts and the unit direction it runs
/// in (metres). Cameras make them from screen points; ray casts take them.
struct Ray {
    Vector3 origin{0, 0, 0};
    Vector3 direction{0, 0, 1};

    /// The point `distance` metres along the ray.
    [[nodiscard]] Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace tw
