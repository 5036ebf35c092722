/*
 * Registers the player marker component, which has no fields to list.
 */
#include "game/characters/Player.h"

#include "engine/reflect/TypeBuilder.h"

namespace game {

TW_REGISTER_COMPONENT(Player, tw::Component) {}

}  // namespace game
