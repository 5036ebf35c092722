#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Math.h"
#include "engine/geometry/MeshPart.h"
#include "engine/reflect/Asset.h"

namespace tw {

/// Axis-aligned box, local space.
struct Bounds {
    Vector3 min{0, 0, 0};
    Vector3 max{0, 0, 0};
    [[nodiscard]] Vector3 Center() const { return (min + max) * 0.5f; }
    [[nodiscard]] Vector3 Size() const { return max - min; }
};

/// Triangle geometry shared by rendering and mesh colliders: positions (metres,
/// local space), normals, texture coordinates, optional vertex colours, and
/// indices (three per triangle, clockwise seen from the front as the engine is
/// left-handed). Skinning data (bone weights, blend shapes) is added by the
/// animation module through the optional fields below.
///
/// In content a mesh is made by the generators from parameters, as one shape
/// ({ "type": "Mesh", "shape": "RoundedBox", "size": [1, 0.5, 1], "color": [...] })
/// or composed of parts ({ "type": "Mesh", "parts": [ { "shape": "Box", ... }, ... ] });
/// see MeshPart for the shapes and their sizes.
class Mesh : public Asset {
public:
    std::vector<Vector3> positions;
    std::vector<Vector3> normals;
    std::vector<Vector2> uvs;
    std::vector<Color> colors;          ///< empty, or one per vertex
    std::vector<uint32_t> indices;

    /// Skinning: up to four bones per vertex (empty for static meshes).
    std::vector<glm::u8vec4> boneIndices;
    std::vector<Vector4> boneWeights;
    /// Blend shapes: per shape, a position offset per vertex.
    struct BlendShape {
        std::string name;
        std::vector<Vector3> deltaPositions;
    };
    std::vector<BlendShape> blendShapes;

private:
    mutable Bounds cachedBounds_;
    mutable uint32_t cachedBoundsVersion_ = ~0u;
    std::shared_ptr<const Mesh> coarse_;
    float coarseError_ = 0;
    uint32_t coarseVersion_ = ~0u;

public:

    /// Content parameters: one shape, or the parts of a composed prop (not both).
    MeshPart shape;
    std::vector<MeshPart> parts;

    /// Bumped whenever the geometry changes, so GPU copies and colliders know to rebuild.
    uint32_t version = 0;

    [[nodiscard]] size_t VertexCount() const { return positions.size(); }
    [[nodiscard]] size_t TriangleCount() const { return indices.size() / 3; }
    [[nodiscard]] Bounds ComputeBounds() const;
    /// ComputeBounds, kept until `version` moves on (call Touch after editing the arrays).
    [[nodiscard]] const Bounds& CachedBounds() const;
    /// Smooth normals from the triangles (area-weighted); replaces `normals`.
    void RecalculateNormals();
    /// Marks the geometry changed.
    void Touch() { ++version; }
    /// Empty when the data is consistent (indices in range, per-vertex arrays sized), else what is wrong.
    [[nodiscard]] std::string Validate() const;
    /// Generates the geometry from `shape` or `parts` (content loading), and
    /// its coarse stand-in.
    std::string Build() override;
    /// A cheaper stand-in for drawing far away: the same parts in their coarse
    /// build (MeshGenerators), made by Build where it has at most two thirds of
    /// the triangles. Null otherwise, and once the geometry has changed since.
    [[nodiscard]] const Mesh* Coarse() const { return coarse_ && coarseVersion_ == version ? coarse_.get() : nullptr; }
    /// How far (metres) the coarse stand-in's surface strays from this mesh's at most.
    [[nodiscard]] float CoarseError() const { return coarseError_; }
};

}  // namespace tw
