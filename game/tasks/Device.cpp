/*
 * Makes the two Device values available to reflection by name.
 */
#include "game/tasks/Device.h"

#include "engine/reflect/TypeBuilder.h"

namespace game {

TW_REGISTER_ENUM(Device) {
    e.Value("DeskTop", Device::DeskTop);
    e.Value("Mobile", Device::Mobile);
}

}  // namespace game
