#pragma once
#include "engine/base/Math.h"

namespace tw {

/// A point or spot light as a renderer shades it this frame, in world space.
/// A point light's cone spans every direction (cosOuter below -1).
struct RenderLight {
    Vector3 position{0, 0, 0};
    Vector3 direction{0, 0, 1};  ///< unit; where a spot light points
    Vector3 color{0, 0, 0};      ///< linear colour times intensity
    float range = 0;             ///< metres; the light fades out to nothing there
    float cosOuter = -2;         ///< cosine of half the cone's angle: no light beyond it
    float cosInner = -1.5f;      ///< cosine where the softened edge reaches full light
    float strength = 0;          ///< the brightest channel of `color`, for ranking
};

}  // namespace tw
