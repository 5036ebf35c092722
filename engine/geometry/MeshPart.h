#pragma once
#include <string>

#include "engine/base/Math.h"
#include "engine/reflect/TypeBuilder.h"

namespace tw {

/// The primitive shapes the mesh generators make.
enum class MeshShape { None, Box, RoundedBox, Sphere, Capsule, Cylinder, Plane };

/// One generated shape of a mesh: what it is, how big, where it sits in the
/// mesh and its vertex colour. Every shape fills the box `size` centred on its
/// origin (metres), so parts line up by their sizes alone:
/// - Box, RoundedBox (corners of `radius`; below 0: a fifth of the shortest side);
/// - Sphere: the ellipsoid inside the box;
/// - Capsule and Cylinder: upright along +Y, `size.y` tall, `size.x` by `size.z` across;
/// - Plane: `size.x` by `size.z` in XZ, facing +Y (size.y is ignored).
/// `segments` sets how round curved shapes are (4 to 128).
/// Content: { "shape": "RoundedBox", "size": [1, 0.1, 0.6], "position": [0, 0.75, 0],
///            "rotation": [0, 0, 0], "color": [0.8, 0.55, 0.3, 1] }.
struct MeshPart {
    TW_RECORD;
    MeshShape shape = MeshShape::None;
    Vector3 size{1, 1, 1};
    float radius = -1;
    int segments = 24;
    Vector3 position{0, 0, 0};
    Vector3 rotation{0, 0, 0};  ///< Euler degrees
    Color color = Color::White();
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
/// (shape, size, radius, segments, color), so a one-shape asset needs no "parts".
template <class T>
void RegisterMeshPartFields(TypeBuilder<T>& t, MeshPart T::*part) {
    detail::AddMeshPartField(t, "shape", part, &MeshPart::shape);
    detail::AddMeshPartField(t, "size", part, &MeshPart::size);
    detail::AddMeshPartField(t, "radius", part, &MeshPart::radius);
    detail::AddMeshPartField(t, "segments", part, &MeshPart::segments);
    detail::AddMeshPartField(t, "color", part, &MeshPart::color);
}

}  // namespace tw
