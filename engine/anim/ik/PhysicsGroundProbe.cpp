/*
 * Wraps the engine's physics ray cast in the GroundProbe shape, copying each hit into a GroundHit.
 */
#include "engine/anim/ik/PhysicsGroundProbe.h"

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/QueryTriggerInteraction.h"
#include "engine/physics/RaycastHit.h"
#include "engine/scene/Engine.h"

namespace tw::ik {

GroundProbe PhysicsGroundProbe::Make(Engine& engine, uint32_t layerMask) {
    return
        [engine = &engine, layerMask](Vector3 origin, Vector3 direction, float maxDistance, GroundHit& out) {
            // Looked up on each cast, so the probe can be made before the world exists and holds
            // no pointer to one that has gone.
            PhysicsWorld* world = engine->Find<PhysicsWorld>();
            RaycastHit hit;
            if (!world || !world->Raycast(origin, direction, hit, maxDistance, layerMask,
                                          QueryTriggerInteraction::Ignore))
                return false;
            out = {hit.point, hit.normal, hit.distance};
            return true;
        };
}

}  // namespace tw::ik
