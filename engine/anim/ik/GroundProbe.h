#pragma once
#include <functional>

#include "engine/base/Math.h"

namespace tw::ik {

/// Where a probe ray met the ground (world space, metres).
struct GroundHit {
    Vector3 point{0, 0, 0};
    Vector3 normal{0, 1, 0};
    float distance = 0;
};

/// Casts a ray from `origin` along the unit `direction` for at most
/// `maxDistance` metres; fills `hit` and returns true when it meets ground.
/// The foot grounder takes its ground through this: by default the physics
/// scene's ray cast (PhysicsGroundProbe), or any other ray cast of this shape
/// set with FootGrounder::SetDefaultProbe or per grounder.
using GroundProbe = std::function<bool(Vector3 origin, Vector3 direction, float maxDistance, GroundHit& hit)>;

}  // namespace tw::ik
