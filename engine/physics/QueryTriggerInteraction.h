#pragma once

namespace tw {

/// Whether a physics query reports trigger volumes.
enum class QueryTriggerInteraction {
    UseGlobal,  ///< as PhysicsWorld::queriesHitTriggers() says (true unless changed)
    Ignore,     ///< never report triggers
    Collide,    ///< always report triggers
};

}  // namespace tw
