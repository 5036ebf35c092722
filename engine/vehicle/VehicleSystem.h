#pragma once
#include "engine/base/EnabledSet.h"
#include "engine/scene/EngineSystem.h"

namespace tw {

class CarController;

/// The vehicle module's system (a service: the cars drive in the physics
/// step, as physics actions): the enabled cars of its engine, so that a car
/// camera can follow whoever drives. An engine with cars needs one.
class VehicleSystem final : public EngineSystem {
public:
    /// The enabled cars, in the order they were enabled.
    [[nodiscard]] EnabledSet<CarController>& Cars() { return cars_; }
    /// The first enabled car whose driver control is on, or null.
    [[nodiscard]] CarController* Driven();

private:
    EnabledSet<CarController> cars_;
};

}  // namespace tw
