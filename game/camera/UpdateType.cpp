/*
 * Registers the follow occasions by name with the reflection system, each tied to its enumerator.
 */
#include "game/camera/UpdateType.h"

#include "engine/reflect/TypeBuilder.h"

namespace game {

TW_REGISTER_ENUM(UpdateType) {
    e.Value("PhysicsStep", UpdateType::PhysicsStep);
    e.Value("LateFrame", UpdateType::LateFrame);
    e.Value("ManualUpdate", UpdateType::ManualUpdate);
}

}  // namespace game
