#pragma once

namespace tw {

/// How Rigidbody::AddForce applies its vector.
enum class ForceMode {
    Force,           ///< newtons, applied over the next physics step (scales with 1 / mass)
    Acceleration,    ///< metres per second squared over the next step, whatever the mass
    Impulse,         ///< newton-seconds, at once (scales with 1 / mass)
    VelocityChange,  ///< metres per second, added at once, whatever the mass
};

}  // namespace tw
