#pragma once
#include "engine/base/Math.h"
#include "engine/base/Ref.h"
#include "engine/reflect/TypeBuilder.h"

namespace tw {

class Transform;

/// One wheel of a CarController: where its suspension is mounted, how big it
/// is and what it does. Content:
///   { "position": [-0.8, 0, 1.2], "radius": 0.35, "suspensionLength": 0.3,
///     "steer": true, "drive": false, "visual": "./WheelFL" }
struct CarWheel {
    TW_RECORD;
    /// Top of the suspension in the car's local space, metres. The wheel hangs
    /// below it along the car's down axis; with the spring fully extended the
    /// wheel's centre is `suspensionLength` below this point.
    Vector3 position{0, 0, 0};
    /// Tyre radius, metres (at least 0.01).
    float radius = 0.35f;
    /// Travel of the suspension, metres: how far the wheel's centre can move.
    float suspensionLength = 0.3f;
    /// Turns with the steering.
    bool steer = false;
    /// Driven by the motor.
    bool drive = false;
    /// Optional object drawn as the wheel (a child of the car): placed at the
    /// wheel's centre each physics step, turned by the steering and rolled.
    Ref<Transform> visual;
};

}  // namespace tw
