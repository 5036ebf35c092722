#pragma once
#include <cstdint>

#include "engine/anim/ik/GroundProbe.h"
#include "engine/scene/Layers.h"

namespace tw::ik {

/// A ground probe on the physics scene: the nearest non-trigger collider on
/// `layerMask` along the ray (Physics::Raycast; colliders the ray starts
/// inside, such as the character's own capsule, are not reported). Queries see
/// the colliders as of the last physics step; without a physics world there
/// is no ground. FootGrounder uses it unless given another probe.
class PhysicsGroundProbe {
public:
    [[nodiscard]] static GroundProbe Make(uint32_t layerMask = Layers::DefaultRaycastLayers());
};

}  // namespace tw::ik
