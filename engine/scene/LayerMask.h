#pragma once
#include <cstdint>

namespace tw {

/// A set of layers, bit n for layer n: which layers a cast or a hit test
/// looks at. Content writes it as a list of layer names (["Wardrobe",
/// "Default"]) or as the number of its bits; an empty list is no layer.
struct LayerMask {
    uint32_t value = 0;

    [[nodiscard]] bool Contains(int layer) const { return layer >= 0 && layer < 32 && (value >> layer) & 1u; }
    friend bool operator==(const LayerMask&, const LayerMask&) = default;
};

}  // namespace tw
