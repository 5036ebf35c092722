#include "engine/geometry/Mesh.h"

#include <algorithm>

namespace tw {

Bounds Mesh::ComputeBounds() const {
    Bounds b;
    if (positions.empty()) return b;
    b.min = b.max = positions.front();
    for (const Vector3& p : positions) {
        b.min = glm::min(b.min, p);
        b.max = glm::max(b.max, p);
    }
    return b;
}

void Mesh::RecalculateNormals() {
    normals.assign(positions.size(), Vector3(0));
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
        if (a >= positions.size() || b >= positions.size() || c >= positions.size()) continue;
        // Left-handed, clockwise front faces: the front normal is (b - a) x (c - a).
        Vector3 n = math::Cross(positions[b] - positions[a], positions[c] - positions[a]);
        normals[a] += n;
        normals[b] += n;
        normals[c] += n;
    }
    for (Vector3& n : normals) n = math::Normalize(n);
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
    for (const BlendShape& s : blendShapes)
        if (s.deltaPositions.size() != positions.size()) return "blend shape \"" + s.name + "\" does not match the vertex count";
    return {};
}

}  // namespace tw
