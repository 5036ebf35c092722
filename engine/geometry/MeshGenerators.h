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
    /// AppendPart and Compose, coarse or not: the coarse build is the same
    /// shapes cut for drawing far away (rounded corners up to 5 cm square,
    /// other rounded corners with a third of the bends, curves with a segment
    /// per 12 cm of their circumference, at least 6). `error`, when given,
    /// takes the most (metres) any part's surface strays from the full build's
    /// (Compose sets it, AppendPart raises it).
    static std::string AppendPart(Mesh& into, const MeshPart& part, bool coarse, float* error);
    static std::string Compose(Mesh& into, const std::vector<MeshPart>& parts, bool coarse, float* error);

    /// Shorthands: a mesh of one shape centred on the origin (see MeshPart for the sizes).
    static void Box(Mesh& into, Vector3 size);
    static void RoundedBox(Mesh& into, Vector3 size, float radius, int segments = 4);
    static void Sphere(Mesh& into, Vector3 size, int segments = 24);
    static void Capsule(Mesh& into, Vector3 size, int segments = 24);
    static void Cylinder(Mesh& into, Vector3 size, int segments = 24);
    static void Plane(Mesh& into, Vector2 size);
};

}  // namespace tw
