#pragma once
#include <vector>

#include "engine/base/Math.h"
#include "engine/reflect/TypeDesc.h"

namespace tw {

/// The kinds of shape a "shapes" picture is drawn from.
enum class PictureShapeKind { Box, Ellipse, Capsule, Polygon };

/// One shape of a "shapes" picture, in the picture's 100 x 100 design square
/// (x right, y up; the square is centred in the picture at its shorter side):
/// - Box: `size` wide and high about `center`, corners rounded by `radius`;
/// - Ellipse: `size` across about `center`;
/// - Capsule: a stroke from points[0] to points[1] of half-width `radius`;
/// - Polygon: the outline through `points`, in order (any simple polygon).
/// Box, Ellipse and Polygon turn by `rotation` degrees (anticlockwise) about
/// `center`. With `outline` above 0 only a ring that wide along the edge is
/// drawn. `repeat` copies (at least 1) are drawn turned evenly round `around`:
/// twelve petals from one. Content:
/// { "shape": "Ellipse", "center": [50, 80], "size": [14, 30], "color": "#F6C945", "repeat": 12, "around": [50, 50] }.
struct PictureShape {
    TW_RECORD;
    PictureShapeKind shape = PictureShapeKind::Box;
    Vector2 center{50, 50};
    Vector2 size{20, 20};
    float radius = 0;
    std::vector<Vector2> points;
    float rotation = 0;
    float outline = 0;
    Color color = Color::White();
    int repeat = 1;
    Vector2 around{50, 50};

    /// Empty when the shape can be drawn, else what is wrong with it.
    [[nodiscard]] std::string Validate() const;
    /// Signed distance (design units, negative inside) from `p` to the shape as
    /// placed, before its copies.
    [[nodiscard]] float Distance(Vector2 p) const;
};

}  // namespace tw
