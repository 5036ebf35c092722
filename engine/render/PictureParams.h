#pragma once
#include <string>
#include <vector>

#include "engine/base/Math.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/render/PictureShape.h"

namespace tw {

/// The axis along which a pattern's colours change: Horizontal from left to
/// right (a horizontal gradient, vertical stripes), Vertical from bottom to top.
enum class PatternDirection { Horizontal, Vertical };

/// How to draw a picture in code: the generator and its parameters. Textures
/// and sprites in content carry these fields directly, e.g.
/// { "type": "Sprite", "generator": "icon", "icon": "door", "width": 128, "height": 128,
///   "colors": [[1, 1, 1, 1], [0.2, 0.25, 0.3, 1]] }.
///
/// Generators (the colours default as given when `colors` is empty or short):
/// - "solid": every pixel colors[0] (white).
/// - "gradient": colors as evenly spaced stops along `direction` (white to black).
/// - "stripes": `count` bands along `direction`, cycling through colors (white, black).
/// - "checks": a `count` x `count` board cycling through colors (white, grey).
/// - "rounded": a rounded rectangle filling the picture, corner `radius` pixels,
///   colors[0] (white) on transparent; the usual panel and button shape.
/// - "circle": the largest centred disc, colors[0] (white) on transparent.
/// - "icon": the symbol named by `icon` ("hand", "door", "car", "shirt",
///   "trousers", "shoes", "hair", "hat", "lock", "speaker"), drawn in
///   colors[0] (white) with details in colors[1] (dark slate) on transparent.
/// - "shapes": `shapes` (see PictureShape) drawn in order over colors[0]
///   (transparent): pictures of any kind, described in content.
struct PictureParams {
    std::string generator;        ///< empty: no generated picture
    int width = 64;               ///< pixels, 1 to 4096
    int height = 64;              ///< pixels, 1 to 4096
    std::vector<Color> colors;
    int count = 8;                ///< stripes: number of bands; checks: cells per side
    PatternDirection direction = PatternDirection::Vertical;
    float radius = -1;            ///< rounded: corner radius in pixels; below 0: a quarter of the shorter side
    std::string icon;             ///< icon: which symbol
    std::vector<PictureShape> shapes;  ///< shapes: what is drawn, in order
};

namespace detail {

template <class T, class F>
void AddPictureField(TypeBuilder<T>& t, const char* name, PictureParams T::*params, F PictureParams::*member) {
    FieldInfo f;
    f.name = name;
    f.type = TypeOf<F>();
    f.owner = &t.Info();
    f.read = [params, member](void* self, const Json& j, ReadContext& ctx) {
        return TypeOf<F>()->Read(&((static_cast<T*>(self)->*params).*member), j, ctx);
    };
    f.write = [params, member](const void* self) {
        return TypeOf<F>()->Write(&((static_cast<const T*>(self)->*params).*member));
    };
    t.Info().fields.push_back(std::move(f));
}

}  // namespace detail

/// Registers the picture fields (generator, width, height, colors, count,
/// direction, radius, icon, shapes) of a type that keeps its PictureParams in `params`,
/// so content names them directly on the asset.
template <class T>
void RegisterPictureFields(TypeBuilder<T>& t, PictureParams T::*params) {
    detail::AddPictureField(t, "generator", params, &PictureParams::generator);
    detail::AddPictureField(t, "width", params, &PictureParams::width);
    detail::AddPictureField(t, "height", params, &PictureParams::height);
    detail::AddPictureField(t, "colors", params, &PictureParams::colors);
    detail::AddPictureField(t, "count", params, &PictureParams::count);
    detail::AddPictureField(t, "direction", params, &PictureParams::direction);
    detail::AddPictureField(t, "radius", params, &PictureParams::radius);
    detail::AddPictureField(t, "icon", params, &PictureParams::icon);
    detail::AddPictureField(t, "shapes", params, &PictureParams::shapes);
}

}  // namespace tw
