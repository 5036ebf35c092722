#pragma once
#include <string>
#include <vector>

#include "engine/base/Math.h"
#include "engine/reflect/TypeBuilder.h"

namespace tw {

/// The primitive shapes the mesh generators make.
enum class MeshShape { None, Box, RoundedBox, Sphere, Capsule, Cylinder, Plane, Cone, Wedge, Wall };

/// One generated shape of a mesh: what it is, how big, where it sits in the
/// mesh and its vertex colour. Every shape fills the box `size` centred on its
/// origin (metres), so parts line up by their sizes alone:
/// - Box, RoundedBox (corners of `radius`; below 0: a fifth of the shortest side);
/// - Sphere: the ellipsoid inside the box;
/// - Capsule and Cylinder: upright along +Y, `size.y` tall, `size.x` by `size.z` across;
/// - Plane: `size.x` by `size.z` in XZ, facing +Y (size.y is ignored);
/// - Cone: upright like the cylinder, its top `top` times as wide as its base
///   (0: a point; a lamp shade, a tree, a tower's roof);
/// - Wedge: a gable roof: its ridge runs along X at the top, the slopes fall
///   to the bottom edges at -Z and +Z;
/// - Wall: a box `size.x` long, `size.y` high and `size.z` thick with
///   rectangular `openings` through its thickness (doors and windows), each
///   [x, y, width, height]: x the opening's centre along the wall from the
///   wall's centre, y its bottom above the wall's bottom.
/// `segments` (4 to 128) is how round curved shapes may get: a curve gets about
/// one segment per 4 cm of its circumference (at least 8), a rounded corner one
/// bend per 4 cm of its radius, never more than `segments` allows, so small
/// knobs and legs stay cheap to draw while large curves stay smooth.
/// Content: { "shape": "RoundedBox", "size": [1, 0.1, 0.6], "position": [0, 0.75, 0],
///            "rotation": [0, 0, 0], "color": [0.8, 0.55, 0.3, 1] },
///          { "shape": "Wall", "size": [5, 2.6, 0.1], "openings": [[-1, 0, 1, 2.1], [1.2, 0.9, 1.2, 1]] }.
struct MeshPart {
    TW_RECORD;
    MeshShape shape = MeshShape::None;
    Vector3 size{1, 1, 1};
    float radius = -1;
    int segments = 24;
    Vector3 position{0, 0, 0};
    Vector3 rotation{0, 0, 0};  ///< Euler degrees
    Color color = Color::White();
    float top = 0;                   ///< Cone: the top's width over the base's
    std::vector<Vector4> openings;   ///< Wall: [x, y, width, height] each
};

namespace detail {

template <class T, class F>
void AddMeshPartField(TypeBuilder<T>& t, const char* name, MeshPart T::*part, F MeshPart::*member) {
    FieldInfo f;
    f.name = name;
    f.type = TypeOf<F>();
    f.owner = &t.Info();
    f.read = [part, member](void* self, const Json& j, ReadContext& ctx) {
        return TypeOf<F>()->Read(&((static_cast<T*>(self)->*part).*member), j, ctx);
    };
    f.write = [part, member](const void* self) {
        return TypeOf<F>()->Write(&((static_cast<const T*>(self)->*part).*member));
    };
    t.Info().fields.push_back(std::move(f));
}

}  // namespace detail

/// Registers the fields of one MeshPart kept in `part` directly on the type
/// (shape, size, radius, segments, color, top, openings), so a one-shape asset
/// needs no "parts".
template <class T>
void RegisterMeshPartFields(TypeBuilder<T>& t, MeshPart T::*part) {
    detail::AddMeshPartField(t, "shape", part, &MeshPart::shape);
    detail::AddMeshPartField(t, "size", part, &MeshPart::size);
    detail::AddMeshPartField(t, "radius", part, &MeshPart::radius);
    detail::AddMeshPartField(t, "segments", part, &MeshPart::segments);
    detail::AddMeshPartField(t, "color", part, &MeshPart::color);
    detail::AddMeshPartField(t, "top", part, &MeshPart::top);
    detail::AddMeshPartField(t, "openings", part, &MeshPart::openings);
}

}  // namespace tw
