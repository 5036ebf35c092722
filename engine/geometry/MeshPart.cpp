/*
 * Gives the shapes and the fields of a part the names under which reflection reads and writes
 * them, so these strings are the spelling content uses.
 */
#include "engine/geometry/MeshPart.h"

namespace tw {

TW_REGISTER_ENUM(MeshShape) {
    e.Value("None", MeshShape::None);
    e.Value("Box", MeshShape::Box);
    e.Value("RoundedBox", MeshShape::RoundedBox);
    e.Value("Sphere", MeshShape::Sphere);
    e.Value("Capsule", MeshShape::Capsule);
    e.Value("Cylinder", MeshShape::Cylinder);
    e.Value("Plane", MeshShape::Plane);
    e.Value("Cone", MeshShape::Cone);
    e.Value("Wedge", MeshShape::Wedge);
    e.Value("Wall", MeshShape::Wall);
}

// RegisterMeshPartFields keeps its own list, without position and rotation; a field added here
// reaches one-shape assets only when added there too.
TW_REGISTER_RECORD(MeshPart) {
    t.Field("shape", &MeshPart::shape);
    t.Field("size", &MeshPart::size);
    t.Field("radius", &MeshPart::radius);
    t.Field("segments", &MeshPart::segments);
    t.Field("position", &MeshPart::position);
    t.Field("rotation", &MeshPart::rotation);
    t.Field("color", &MeshPart::color);
    t.Field("top", &MeshPart::top);
    t.Field("openings", &MeshPart::openings);
}

}  // namespace tw
