#pragma once
#include "engine/base/Math.h"
#include "engine/reflect/TypeDesc.h"

namespace tw {

/// An axis-aligned rectangle: lower-left corner (x, y) and size. Used for
/// screen rectangles (pixels, origin bottom-left, +y up), UI layout (canvas
/// units) and sprite rectangles (texture pixels). Content form:
/// { "x": 0, "y": 0, "width": 64, "height": 64 }.
struct Rect {
    TW_RECORD;
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;

    [[nodiscard]] float xMin() const { return x; }
    [[nodiscard]] float yMin() const { return y; }
    [[nodiscard]] float xMax() const { return x + width; }
    [[nodiscard]] float yMax() const { return y + height; }
    [[nodiscard]] Vector2 position() const { return {x, y}; }
    [[nodiscard]] Vector2 size() const { return {width, height}; }
    [[nodiscard]] Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    /// True when `p` lies inside; the lower and left edges count, the upper and
    /// right ones do not, so a point on a shared edge belongs to one rectangle only.
    [[nodiscard]] bool Contains(Vector2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }

    friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace tw
