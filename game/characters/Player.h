#pragma once
#include "engine/scene/Component.h"

namespace game {

/// Marks the player character's object. It has no fields and no behaviour;
/// other code finds the player by it (or by the "Player" tag).
class Player final : public tw::Component {};

}  // namespace game
