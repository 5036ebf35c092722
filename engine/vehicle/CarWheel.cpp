/*
 * Registers a car wheel's mount, size, role and model fields under the names that wheel content
 * uses.
 */
#include "engine/vehicle/CarWheel.h"

#include "engine/scene/Transform.h"

namespace tw {

TW_REGISTER_RECORD(CarWheel) {
    t.Field("position", &CarWheel::position);
    t.Field("radius", &CarWheel::radius);
    t.Field("suspensionLength", &CarWheel::suspensionLength);
    t.Field("steer", &CarWheel::steer);
    t.Field("drive", &CarWheel::drive);
    t.Field("visual", &CarWheel::visual);
}

}  // namespace tw
