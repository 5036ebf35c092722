#pragma once
#include <cstdint>
#include <limits>

namespace game {

/// a + b for 32-bit stored values, held at the 32-bit limits instead of overflowing.
inline int32_t SaturatingAdd(int32_t a, int32_t b) {
    int64_t sum = int64_t(a) + int64_t(b);
    if (sum > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (sum < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(sum);
}

/// 2 * a, held at the 32-bit limits.
inline int32_t SaturatingDouble(int32_t a) { return SaturatingAdd(a, a); }

}  // namespace game
