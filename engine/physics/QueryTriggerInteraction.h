#pragma once

namespace tw {

/// Whether a physics query reports trigger volumes.
enum class QueryTriggerInteraction {
    UseGlobal,  ///< as Physics::queriesHitTriggers() says (true unless changed)
    Ignore,     ///< never report triggers
    Collide,    ///< always report triggers
};

}  // namespace tw
