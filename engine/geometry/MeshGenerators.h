#pragma once
#include <string>
#include <vector>

#include "engine/base/Math.h"
#include "engine/geometry/Mesh.h"
#include "engine/geometry/MeshPart.h"

namespace tw {

/// Makes meshes from parameters, so content describes its props instead of
/// shipping model files. Every generator appends to a mesh with normals, uvs
/// and vertex colours, front faces clockwise (left-handed). Composed props are
/// several parts appended to one mesh: one mesh, one draw call, each part
/// tinted by its vertex colour.
class MeshGenerators {
public:
    /// Appends `part` (moved, turned and tinted as it says) to `into`. Returns
    /// an empty string, or what is wrong with the part (then nothing is added).
    static std::string AppendPart(Mesh& into, const MeshPart& part);
    /// Fills `into` with `parts` (replacing what it held); stops at the first
    /// faulty part and returns its fault prefixed by its index.
    static std::string Compose(Mesh& into, const std::vector<MeshPart>& parts);

    /// Shorthands: a mesh of one shape centred on the origin (see MeshPart for the sizes).
    static void Box(Mesh& into, Vector3 size);
    static void RoundedBox(Mesh& into, Vector3 size, float radius, int segments = 4);
    static void Sphere(Mesh& into, Vector3 size, int segments = 24);
    static void Capsule(Mesh& into, Vector3 size, int segments = 24);
    static void Cylinder(Mesh& into, Vector3 size, int segments = 24);
    static void Plane(Mesh& into, Vector2 size);
};

}  // namespace tw
