#pragma once
#include <cstdint>

#include "engine/anim/ik/GroundProbe.h"
#include "engine/scene/Layers.h"

namespace tw {
class Engine;
}

namespace tw::ik {

/// A ground probe on an engine's physics world: the nearest non-trigger
/// collider on `layerMask` along the ray (PhysicsWorld::Raycast; colliders the
/// ray starts inside, such as the character's own capsule, are not reported).
/// Queries see the colliders as of the last physics step; while the engine has
/// no physics world there is no ground. The animation system's default probe.
class PhysicsGroundProbe {
public:
    /// The probe keeps `engine`, which must outlive it (the engine's own systems do).
    [[nodiscard]] static GroundProbe Make(Engine& engine,
                                          uint32_t layerMask = Layers::DefaultRaycastLayers());
};

}  // namespace tw::ik
