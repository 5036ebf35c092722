#pragma once
#include <compare>
#include <cstdint>
#include <functional>

namespace tw {

/// Generational id of an engine object: a slot index plus the slot's generation.
/// Zero means none. When an object is destroyed its slot's generation moves on,
/// so every id that named it reads as unset from then on.
struct ObjectId {
    uint32_t index = 0;
    uint32_t generation = 0;

    [[nodiscard]] bool IsNone() const { return index == 0; }
    friend bool operator==(ObjectId a, ObjectId b) = default;
    /// A fixed order (by index, then generation), for sorting and merging id lists.
    friend auto operator<=>(ObjectId a, ObjectId b) = default;
};

}  // namespace tw

template <>
struct std::hash<tw::ObjectId> {
    size_t operator()(tw::ObjectId id) const noexcept {
        return std::hash<uint64_t>{}((uint64_t(id.generation) << 32) | id.index);
    }
};
