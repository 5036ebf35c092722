#include "engine/vehicle/VehicleSystem.h"

#include "engine/vehicle/CarController.h"

namespace tw {

CarController* VehicleSystem::Driven() {
    cars_.Compact();  // no pass walks the cars, so any moment is a safe point
    for (size_t i = 0, n = cars_.size(); i < n; ++i)
        if (CarController* car = cars_[i]; car && car->canControl && car->isActiveAndEnabled()) return car;
    return nullptr;
}

}  // namespace tw
