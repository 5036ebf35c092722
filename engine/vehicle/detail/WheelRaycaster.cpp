/*
 * Answers Bullet's wheel rays with the engine's own ray query, filling the result from the nearest
 * hit whose collider is not attached to the car's body.
 */
#include "engine/vehicle/detail/WheelRaycaster.h"

#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace tw::detail {

void* WheelRaycaster::castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) {
    const Vector3 origin = FromBt(from), ray = FromBt(to) - origin;
    const float length = math::Length(ray);
    // The negated test also rejects a NaN length.
    if (!(length > 0)) return nullptr;
    world_->RaycastNonAlloc(origin, ray, hits_, length, Layers::DefaultRaycastLayers(),
                            QueryTriggerInteraction::Ignore);
    const Rigidbody* self = self_.Get();
    // Nearest first: the first hit that is not the car itself is the ground.
    for (const RaycastHit& hit : hits_) {
        Collider* c = hit.GetCollider();
        if (!c || (self && c->attachedRigidbody() == self)) continue;
        result.m_hitPointInWorld = ToBt(hit.point);
        result.m_hitNormalInWorld = ToBt(hit.normal);
        // A share of the ray: a hit 0.3 along a length of 0.6 gives 0.5.
        result.m_distFraction = hit.distance / length;
        hits_.clear();
        // Bullet only tests this pointer: non-null means ground.
        return c;
    }
    hits_.clear();
    return nullptr;
}

}  // namespace tw::detail
