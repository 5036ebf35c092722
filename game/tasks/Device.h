#pragma once
#include <cstdint>

namespace game {

/// How TapManager detects a tap: the mouse's primary button (DeskTop), or
/// touches that begin off the user interface (Mobile).
enum class Device : int32_t { DeskTop = 0, Mobile = 1 };

}  // namespace game
