#include "engine/geometry/Mesh.h"

#include <algorithm>

namespace tw {

Bounds Mesh::ComputeBounds() const {
    Bounds b;
    if (positions.empty()) return b;
    // Starting from a real vertex keeps the origin out of the box: points 5 and 6 on an axis give
    // 5 to 6, not 0 to 6.
    b.min = b.max = positions.front();
    for (const Vector3& p : positions) {
        b.min = glm::min(b.min, p);
        b.max = glm::max(b.max, p);
    }
    return b;
}

const Bounds& Mesh::CachedBounds() const {
    if (cachedBoundsVersion_ != version) {
        cachedBounds_ = ComputeBounds();
        cachedBoundsVersion_ = version;
    }
    return cachedBounds_;
}

void Mesh::RecalculateNormals() {
    normals.assign(positions.size(), Vector3(0));
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
        if (a >= positions.size() || b >= positions.size() || c >= positions.size()) continue;
        // Left-handed, clockwise front faces: the front normal is (b - a) x (c - a).
        Vector3 n = math::Cross(positions[b] - positions[a], positions[c] - positions[a]);
        // The cross product is left unnormalized because its length is twice the triangle's area,
        // which gives larger triangles more weight.
        normals[a] += n;
        normals[b] += n;
        normals[c] += n;
    }
    for (Vector3& n : normals) n = math::Normalize(n);
    // Besides refreshing the bounds, this makes Coarse() return null until the next Build.
    Touch();
}

std::string Mesh::Validate() const {
    if (indices.size() % 3 != 0) return "the index count is not a multiple of 3";
    for (uint32_t i : indices)
        if (i >= positions.size()) return "an index is out of range";
    auto sized = [&](size_t n) { return n == 0 || n == positions.size(); };
    if (!sized(normals.size()) || !sized(uvs.size()) || !sized(colors.size()) || !sized(boneIndices.size()) ||
        !sized(boneWeights.size()))
        return "a per-vertex array does not match the vertex count";
    // Unlike the arrays above, a blend shape may not be empty unless the mesh has no vertices.
    for (const BlendShape& s : blendShapes)
        if (s.deltaPositions.size() != positions.size()) return "blend shape \"" + s.name + "\" does not match the vertex count";
    return {};
}

}  // namespace tw

#include "engine/geometry/MeshGenerators.h"

namespace tw {

std::string Mesh::Build() {
    const bool one = shape.shape != MeshShape::None;
    if (one && !parts.empty()) return "a mesh names either one \"shape\" or \"parts\", not both";
    if (!one && parts.empty()) return "a mesh needs a \"shape\" or \"parts\"";
    const std::vector<MeshPart> single = one ? std::vector<MeshPart>{shape} : std::vector<MeshPart>{};
    const std::vector<MeshPart>& from = one ? single : parts;
    std::string fault = MeshGenerators::Compose(*this, from);
    // A single shape was wrapped in a list only for Compose, so the 10 characters of "parts[0]: "
    // would name something the content does not have.
    if (fault.rfind("parts[0]: ", 0) == 0 && one) fault = fault.substr(10);
    coarse_.reset();
    if (!fault.empty()) return fault;
    auto coarse = std::make_shared<Mesh>();
    float error = 0;
    // With 300 triangles a coarse build of 200 is kept (600 <= 600) and one of 201 is dropped.
    if (MeshGenerators::Compose(*coarse, from, true, &error).empty() &&
        coarse->TriangleCount() * 3 <= TriangleCount() * 2) {
        coarse->SetAssetPath(assetPath() + " (coarse)");
        coarse_ = std::move(coarse);
        coarseError_ = error;
        // Must follow the first Compose, which raises `version`.
        coarseVersion_ = version;
    }
    return fault;
}

TW_REGISTER_ASSET(Mesh, tw::Asset) {
    RegisterMeshPartFields(t, &Mesh::shape);
    t.Field("parts", &Mesh::parts);
}

}  // namespace tw
