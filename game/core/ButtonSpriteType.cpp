/*
 * Registers the icon names for reflection, each text spelled exactly like the enumerator it stands
 * for.
 */
#include "game/core/ButtonSpriteType.h"

#include "engine/reflect/TypeBuilder.h"

namespace game {

TW_REGISTER_ENUM(ButtonSpriteType) {
    e.Value("None", ButtonSpriteType::None);
    e.Value("Hand", ButtonSpriteType::Hand);
    e.Value("Door", ButtonSpriteType::Door);
    e.Value("Car", ButtonSpriteType::Car);
}

}  // namespace game
