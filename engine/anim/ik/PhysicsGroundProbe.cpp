#include "engine/anim/ik/PhysicsGroundProbe.h"

#include "engine/physics/Physics.h"
#include "engine/physics/QueryTriggerInteraction.h"
#include "engine/physics/RaycastHit.h"

namespace tw::ik {

GroundProbe PhysicsGroundProbe::Make(uint32_t layerMask) {
    return [layerMask](Vector3 origin, Vector3 direction, float maxDistance, GroundHit& out) {
        RaycastHit hit;
        if (!Physics::Raycast(origin, direction, hit, maxDistance, layerMask, QueryTriggerInteraction::Ignore))
            return false;
        out = {hit.point, hit.normal, hit.distance};
        return true;
    };
}

}  // namespace tw::ik
