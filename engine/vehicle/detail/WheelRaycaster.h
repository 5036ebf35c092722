#pragma once
#include <BulletDynamics/Vehicle/btVehicleRaycaster.h>

#include <vector>

#include "engine/base/Ref.h"
#include "engine/physics/RaycastHit.h"

namespace tw {
class PhysicsWorld;
class Rigidbody;
}

namespace tw::detail {

/// The wheel rays of a car: the engine's own ray query, so that wheels see the
/// ground as every other cast does (layers but "Ignore Raycast", no trigger
/// volumes, static colliders too), and never the car's own colliders, which
/// the suspension mounts usually sit inside. Bullet's default raycaster would
/// stop at the car's own body and at trigger zones.
class WheelRaycaster final : public btVehicleRaycaster {
public:
    /// Casts in `world` (the one the car's body is in; it outlives this
    /// raycaster, which goes when the vehicle is detached) and skips `self`.
    WheelRaycaster(PhysicsWorld& world, Rigidbody* self) : world_(&world), self_(self) {}
    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override;

private:
    PhysicsWorld* world_;
    Ref<Rigidbody> self_;
    std::vector<RaycastHit> hits_;  // scratch, capacity reused
};

}  // namespace tw::detail
