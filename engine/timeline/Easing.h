#pragma once
#include <cstdint>

namespace tw {

/// How a timeline key is reached from the key before it: at a steady pace
/// (Linear), starting slowly (EaseIn), arriving slowly (EaseOut), both
/// (EaseInOut, the smooth start and stop of a camera move), or not at all
/// until its time (Step: the value jumps).
enum class Easing : uint8_t { Linear, EaseIn, EaseOut, EaseInOut, Step };

/// The eased fraction of a segment: `t` from 0 to 1 (clamped) to 0 to 1.
/// Step gives 0 until `t` reaches 1.
[[nodiscard]] float Ease(Easing easing, float t);

}  // namespace tw
