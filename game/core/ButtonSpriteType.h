#pragma once
#include <cstdint>

namespace game {

/// Icon of the shared action button; the value indexes the HUD's ActionButtonSprite list.
enum class ButtonSpriteType : int32_t { None = 0, Hand = 1, Door = 2, Car = 3 };

}  // namespace game
