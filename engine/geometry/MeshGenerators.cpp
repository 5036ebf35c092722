#include "engine/geometry/MeshGenerators.h"

#include <algorithm>
#include <cmath>

namespace tw {

namespace {

constexpr float kPi = 3.14159265358979f;

// Appends geometry made in a unit frame; the caller places it afterwards.
struct Builder {
    Mesh& m;
    uint32_t base;
    explicit Builder(Mesh& mesh) : m(mesh), base(static_cast<uint32_t>(mesh.positions.size())) {}

    uint32_t Vertex(Vector3 p, Vector3 n, Vector2 uv) {
        m.positions.push_back(p);
        m.normals.push_back(n);
        m.uvs.push_back(uv);
        return static_cast<uint32_t>(m.positions.size() - 1);
    }
    // A triangle whose front faces where its vertex normals point, whatever
    // order the generator listed its corners in.
    void Triangle(uint32_t a, uint32_t b, uint32_t c) {
        const auto& p = m.positions;
        Vector3 face = math::Cross(p[b] - p[a], p[c] - p[a]);
        Vector3 n = m.normals[a] + m.normals[b] + m.normals[c];
        if (glm::dot(face, n) < 0) std::swap(b, c);
        m.indices.insert(m.indices.end(), {a, b, c});
    }
    // A (cols+1) x (rows+1) vertex grid made row by row, joined into quads.
    void Grid(uint32_t first, int cols, int rows) {
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c) {
                uint32_t i0 = first + static_cast<uint32_t>(r * (cols + 1) + c), i1 = i0 + 1;
                uint32_t i2 = i0 + static_cast<uint32_t>(cols + 1), i3 = i2 + 1;
                Triangle(i0, i1, i3);
                Triangle(i0, i3, i2);
            }
    }
};

// The six faces of a box as (normal, u axis, v axis).
struct Face {
    Vector3 n, u, v;
};
constexpr Face kFaces[6] = {
    {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
    {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
    {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},
};

// A box whose corners are rounded by `r`: each face is a grid whose outer
// rows bend around the corners; `k` rows make each bend.
void RoundedBoxInto(Mesh& mesh, Vector3 size, float r, int k) {
    const Vector3 h = size * 0.5f;
    const Vector3 inner = glm::max(h - Vector3(r), Vector3(0));
    for (const Face& f : kFaces) {
        Builder b(mesh);
        const float hu = glm::dot(glm::abs(f.u), h), hv = glm::dot(glm::abs(f.v), h);
        // Grid coordinates along u and v: flat middle, k steps through each bend.
        auto coords = [&](float half, std::vector<float>& out) {
            out.clear();
            if (r <= 0 || k <= 0) {
                out = {-half, half};
                return;
            }
            for (int i = 0; i <= k; ++i) out.push_back(-half + r * static_cast<float>(i) / k);
            for (int i = 0; i <= k; ++i) out.push_back(half - r + r * static_cast<float>(i) / k);
        };
        std::vector<float> us, vs;
        coords(hu, us);
        coords(hv, vs);
        const uint32_t first = static_cast<uint32_t>(mesh.positions.size());
        for (float v : vs)
            for (float u : us) {
                Vector3 p = f.n * glm::dot(glm::abs(f.n), h) + f.u * u + f.v * v;
                Vector3 c = glm::clamp(p, -inner, inner);
                Vector3 n = r > 0 ? math::Normalize(p - c) : f.n;
                if (glm::dot(n, n) < 0.5f) n = f.n;
                Vector3 pos = r > 0 ? c + n * r : p;
                b.Vertex(pos, n, {(u / hu) * 0.5f + 0.5f, (v / hv) * 0.5f + 0.5f});
            }
        b.Grid(first, static_cast<int>(us.size()) - 1, static_cast<int>(vs.size()) - 1);
    }
}

// An upright round shape made of rings: each ring has a height, a radius
// scale and a normal tilt. Used by the sphere and the capsule.
void RingsInto(Mesh& mesh, Vector3 halfSize, float halfCylinder, int segments) {
    Builder b(mesh);
    const int lat = std::max(2, segments / 2) & ~1;  // even, so the capsule splits at the equator
    const uint32_t first = static_cast<uint32_t>(mesh.positions.size());
    const float radiusY = halfSize.y - halfCylinder;
    for (int i = 0; i <= lat; ++i) {
        // Top to bottom; the capsule repeats the equator ring to open its cylinder.
        const float theta = kPi * static_cast<float>(i) / lat;
        const float sy = std::cos(theta), sr = std::sin(theta);
        const float shift = halfCylinder > 0 ? (i <= lat / 2 ? halfCylinder : -halfCylinder) : 0;
        for (int j = 0; j <= segments; ++j) {
            const float phi = 2 * kPi * static_cast<float>(j) / segments;
            Vector3 unit{sr * std::cos(phi), sy, sr * std::sin(phi)};
            Vector3 p{unit.x * halfSize.x, unit.y * radiusY + shift, unit.z * halfSize.z};
            Vector3 n = math::Normalize(Vector3{unit.x / halfSize.x, unit.y / std::max(radiusY, 1e-4f), unit.z / halfSize.z});
            b.Vertex(p, n, {static_cast<float>(j) / segments, (p.y / halfSize.y) * 0.5f + 0.5f});
        }
        if (halfCylinder > 0 && i == lat / 2) {
            // The lower copy of the equator ring.
            for (int j = 0; j <= segments; ++j) {
                const float phi = 2 * kPi * static_cast<float>(j) / segments;
                Vector3 unit{std::cos(phi), 0, std::sin(phi)};
                Vector3 p{unit.x * halfSize.x, -halfCylinder, unit.z * halfSize.z};
                Vector3 n = math::Normalize(Vector3{unit.x / halfSize.x, 0, unit.z / halfSize.z});
                b.Vertex(p, n, {static_cast<float>(j) / segments, (p.y / halfSize.y) * 0.5f + 0.5f});
            }
        }
    }
    const int rows = lat + (halfCylinder > 0 ? 1 : 0);
    // Skip the degenerate triangles at the poles.
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < segments; ++c) {
            uint32_t i0 = first + static_cast<uint32_t>(r * (segments + 1) + c), i1 = i0 + 1;
            uint32_t i2 = i0 + static_cast<uint32_t>(segments + 1), i3 = i2 + 1;
            if (r != 0) b.Triangle(i0, i1, i3);
            if (r != rows - 1) b.Triangle(i0, i3, i2);
        }
}

void CylinderInto(Mesh& mesh, Vector3 h, int segments) {
    Builder b(mesh);
    const uint32_t side = static_cast<uint32_t>(mesh.positions.size());
    for (int row = 0; row < 2; ++row)
        for (int j = 0; j <= segments; ++j) {
            const float phi = 2 * kPi * static_cast<float>(j) / segments;
            Vector3 p{std::cos(phi) * h.x, row == 0 ? h.y : -h.y, std::sin(phi) * h.z};
            Vector3 n = math::Normalize(Vector3{std::cos(phi) / h.x, 0, std::sin(phi) / h.z});
            b.Vertex(p, n, {static_cast<float>(j) / segments, row == 0 ? 1.f : 0.f});
        }
    b.Grid(side, segments, 1);
    for (float y : {h.y, -h.y}) {
        const Vector3 n{0, y > 0 ? 1.f : -1.f, 0};
        const uint32_t centre = b.Vertex({0, y, 0}, n, {0.5f, 0.5f});
        for (int j = 0; j <= segments; ++j) {
            const float phi = 2 * kPi * static_cast<float>(j) / segments;
            b.Vertex({std::cos(phi) * h.x, y, std::sin(phi) * h.z}, n,
                     {std::cos(phi) * 0.5f + 0.5f, std::sin(phi) * 0.5f + 0.5f});
        }
        for (int j = 0; j < segments; ++j)
            b.Triangle(centre, centre + 1 + static_cast<uint32_t>(j), centre + 2 + static_cast<uint32_t>(j));
    }
}

// A cylinder whose top ring is `top` times as wide as its base; at 0 the top
// is a point and has no cap.
void ConeInto(Mesh& mesh, Vector3 h, float top, int segments) {
    Builder b(mesh);
    const float rise = 1 - top, tall = 2 * h.y;  // the unit cone's slope: in by `rise` over `tall`
    const uint32_t side = static_cast<uint32_t>(mesh.positions.size());
    for (int row = 0; row < 2; ++row) {
        const float scale = row == 0 ? top : 1.f;
        for (int j = 0; j <= segments; ++j) {
            const float phi = 2 * kPi * static_cast<float>(j) / segments;
            const float c = std::cos(phi), s = std::sin(phi);
            Vector3 p{c * h.x * scale, row == 0 ? h.y : -h.y, s * h.z * scale};
            Vector3 n = math::Normalize(Vector3{c * tall / h.x, rise, s * tall / h.z});
            b.Vertex(p, n, {static_cast<float>(j) / segments, row == 0 ? 1.f : 0.f});
        }
    }
    for (int j = 0; j < segments; ++j) {
        const uint32_t i0 = side + static_cast<uint32_t>(j), i1 = i0 + 1;
        const uint32_t i2 = i0 + static_cast<uint32_t>(segments + 1), i3 = i2 + 1;
        if (top > 0) b.Triangle(i0, i1, i3);  // at a point this one has no area
        b.Triangle(i0, i3, i2);
    }
    for (float y : {h.y, -h.y}) {
        const float scale = y > 0 ? top : 1.f;
        if (scale <= 0) continue;
        const Vector3 n{0, y > 0 ? 1.f : -1.f, 0};
        const uint32_t centre = b.Vertex({0, y, 0}, n, {0.5f, 0.5f});
        for (int j = 0; j <= segments; ++j) {
            const float phi = 2 * kPi * static_cast<float>(j) / segments;
            b.Vertex({std::cos(phi) * h.x * scale, y, std::sin(phi) * h.z * scale}, n,
                     {std::cos(phi) * 0.5f + 0.5f, std::sin(phi) * 0.5f + 0.5f});
        }
        for (int j = 0; j < segments; ++j)
            b.Triangle(centre, centre + 1 + static_cast<uint32_t>(j), centre + 2 + static_cast<uint32_t>(j));
    }
}

// A gable roof: the ridge along X at the top, slopes down to the bottom edges
// at -Z and +Z, triangular gable ends at -X and +X. Flat faces, so the ridge
// and the eaves stay crisp.
void WedgeInto(Mesh& mesh, Vector3 h) {
    Builder b(mesh);
    auto quad = [&](Vector3 a, Vector3 c, Vector3 d, Vector3 e, Vector3 n) {
        const uint32_t i = b.Vertex(a, n, {0, 0});
        b.Vertex(c, n, {1, 0});
        b.Vertex(d, n, {1, 1});
        b.Vertex(e, n, {0, 1});
        b.Triangle(i, i + 1, i + 2);
        b.Triangle(i, i + 2, i + 3);
    };
    const Vector3 front = math::Normalize(Vector3{0, h.z, -2 * h.y});
    const Vector3 back{0, front.y, -front.z};
    quad({-h.x, -h.y, -h.z}, {h.x, -h.y, -h.z}, {h.x, h.y, 0}, {-h.x, h.y, 0}, front);
    quad({-h.x, -h.y, h.z}, {h.x, -h.y, h.z}, {h.x, h.y, 0}, {-h.x, h.y, 0}, back);
    quad({-h.x, -h.y, -h.z}, {h.x, -h.y, -h.z}, {h.x, -h.y, h.z}, {-h.x, -h.y, h.z}, {0, -1, 0});
    for (float x : {-h.x, h.x}) {
        const Vector3 n{x > 0 ? 1.f : -1.f, 0, 0};
        const uint32_t i = b.Vertex({x, -h.y, -h.z}, n, {0, 0});
        b.Vertex({x, -h.y, h.z}, n, {1, 0});
        b.Vertex({x, h.y, 0}, n, {0.5f, 1});
        b.Triangle(i, i + 1, i + 2);
    }
}

// A wall with rectangular holes through its thickness: cut into columns at
// the openings' sides, each column a stack of the boxes between its openings.
void WallInto(Mesh& mesh, Vector3 size, const std::vector<Vector4>& openings) {
    const Vector3 h = size * 0.5f;
    std::vector<float> cuts{-h.x, h.x};
    for (const Vector4& o : openings) {
        cuts.push_back(std::clamp(o.x - o.z * 0.5f, -h.x, h.x));
        cuts.push_back(std::clamp(o.x + o.z * 0.5f, -h.x, h.x));
    }
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    std::vector<std::pair<float, float>> holes;  // heights cut out of one column, from the wall's bottom
    for (size_t c = 0; c + 1 < cuts.size(); ++c) {
        const float x0 = cuts[c], x1 = cuts[c + 1], mid = (x0 + x1) * 0.5f;
        if (x1 - x0 < 1e-5f) continue;
        holes.clear();
        for (const Vector4& o : openings)
            if (std::fabs(mid - o.x) < o.z * 0.5f) holes.emplace_back(o.y, o.y + o.w);
        std::sort(holes.begin(), holes.end());
        float from = 0;
        auto solid = [&](float y0, float y1) {
            if (y1 - y0 < 1e-5f) return;
            const size_t first = mesh.positions.size();
            RoundedBoxInto(mesh, {x1 - x0, y1 - y0, size.z}, 0, 0);
            const Vector3 at{mid, -h.y + (y0 + y1) * 0.5f, 0};
            for (size_t i = first; i < mesh.positions.size(); ++i) mesh.positions[i] += at;
        };
        for (const auto& [y0, y1] : holes) {
            solid(from, y0);
            from = std::max(from, y1);
        }
        solid(from, size.y);
    }
}

void PlaneInto(Mesh& mesh, Vector2 size) {
    Builder b(mesh);
    const uint32_t first = static_cast<uint32_t>(mesh.positions.size());
    const Vector2 h = size * 0.5f;
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c)
            b.Vertex({c ? h.x : -h.x, 0, r ? h.y : -h.y}, {0, 1, 0}, {static_cast<float>(c), static_cast<float>(r)});
    b.Grid(first, 1, 1);
}

// Curves get about one segment per 4 cm of circumference (a rounded corner one
// bend per 4 cm of radius), within the part's `segments`: a knob or a chair
// leg costs a few dozen triangles, a tree's crown the full count.
constexpr float kCurveStep = 0.04f;

int RoundSegments(Vector3 size, int segments) {
    const float around = kPi * std::max(size.x, size.z);
    return std::clamp(static_cast<int>(std::ceil(around / kCurveStep)), std::min(8, segments), segments);
}

int CornerBends(float radius, int segments) {
    return std::clamp(static_cast<int>(std::ceil(radius / kCurveStep)), 1, std::max(1, segments / 6));
}

// The coarse stand-in's curves: one segment per 12 cm of circumference (at
// least 6); rounded corners up to kCoarseBoxRadius become square.
constexpr float kCoarseCurveStep = 0.12f;
constexpr float kCoarseBoxRadius = 0.05f;

int CoarseRoundSegments(Vector3 size, int segments) {
    const float around = kPi * std::max(size.x, size.z);
    return std::clamp(static_cast<int>(std::ceil(around / kCoarseCurveStep)), std::min(6, segments),
                      RoundSegments(size, segments));
}

// How far a circle of `radius` drawn with `segments` straight sides strays from the true one.
float ChordError(float radius, int segments) { return radius * (1 - std::cos(kPi / static_cast<float>(segments))); }

void Reset(Mesh& m) {
    m.positions.clear();
    m.normals.clear();
    m.uvs.clear();
    m.colors.clear();
    m.indices.clear();
}

// Brings colours up to one per vertex (white for vertices made without).
void FillColors(Mesh& m, size_t from, Color c) {
    if (m.colors.size() < from) m.colors.resize(from, Color::White());
    m.colors.resize(m.positions.size(), c);
}

}  // namespace

std::string MeshGenerators::AppendPart(Mesh& into, const MeshPart& part) { return AppendPart(into, part, false, nullptr); }

std::string MeshGenerators::AppendPart(Mesh& into, const MeshPart& part, bool coarse, float* error) {
    const Vector3 s = part.size;
    if (!(s.x > 0 && s.z > 0 && (s.y > 0 || part.shape == MeshShape::Plane)))
        return "size must be above 0 on every axis (Plane: x and z)";
    if (part.segments < 4 || part.segments > 128) return "segments must be 4 to 128";
    if (part.shape == MeshShape::Cone && !(part.top >= 0 && part.top <= 1)) return "a cone's top must be 0 to 1";
    if (!part.openings.empty() && part.shape != MeshShape::Wall) return "only a Wall has openings";
    for (size_t i = 0; i < part.openings.size(); ++i) {
        const Vector4& o = part.openings[i];
        const bool inside = o.z > 0 && o.w > 0 && o.y >= 0 && o.y + o.w <= s.y + 1e-4f &&
                            o.x - o.z * 0.5f >= -s.x * 0.5f - 1e-4f && o.x + o.z * 0.5f <= s.x * 0.5f + 1e-4f;
        if (!inside)
            return "openings[" + std::to_string(i) + "] must have a size and lie within the wall ([x, y, width, height])";
    }
    const size_t first = into.positions.size();
    const Vector3 h = s * 0.5f;
    // The coarse build's round shapes, and how far their sides stray from the full build's.
    const int round = coarse ? CoarseRoundSegments(s, part.segments) : RoundSegments(s, part.segments);
    const float across = part.shape == MeshShape::Sphere ? std::max({h.x, h.y, h.z}) : std::max(h.x, h.z);
    float strays = coarse ? ChordError(across, round) : 0.f;
    switch (part.shape) {
        case MeshShape::None:
            return "a part needs a shape (Box, RoundedBox, Sphere, Capsule, Cylinder, Plane, Cone, Wedge or Wall)";
        case MeshShape::Box:
            RoundedBoxInto(into, s, 0, 0);
            break;
        case MeshShape::RoundedBox: {
            const float shortest = std::min({s.x, s.y, s.z});
            const float r = part.radius < 0 ? shortest * 0.2f : std::min(part.radius, shortest * 0.5f);
            const int bends = CornerBends(r, part.segments);
            if (coarse && r <= kCoarseBoxRadius) {
                RoundedBoxInto(into, s, 0, 0);
                strays = r * (std::sqrt(3.f) - 1);  // at the corners
            } else if (coarse) {
                const int fewer = std::max(1, bends / 3);
                RoundedBoxInto(into, s, r, fewer);
                strays = ChordError(r, 4 * fewer);
            } else {
                RoundedBoxInto(into, s, r, bends);
            }
            break;
        }
        case MeshShape::Sphere:
            RingsInto(into, h, 0, round);
            break;
        case MeshShape::Capsule: {
            const float r = std::min(h.x, h.z);
            RingsInto(into, {h.x, h.y, h.z}, std::max(0.f, h.y - r), round);
            break;
        }
        case MeshShape::Cylinder:
            CylinderInto(into, h, round);
            break;
        case MeshShape::Plane:
            PlaneInto(into, {s.x, s.z});
            break;
        case MeshShape::Cone:
            ConeInto(into, h, part.top, round);
            break;
        case MeshShape::Wedge:
            WedgeInto(into, h);
            break;
        case MeshShape::Wall:
            WallInto(into, s, part.openings);
            break;
    }
    if (error) {
        const bool curved = part.shape == MeshShape::RoundedBox || part.shape == MeshShape::Sphere ||
                            part.shape == MeshShape::Capsule || part.shape == MeshShape::Cylinder ||
                            part.shape == MeshShape::Cone;
        *error = std::max(*error, curved ? strays : 0.f);
    }
    FillColors(into, first, part.color);
    const Quaternion q = math::Euler(part.rotation);
    for (size_t i = first; i < into.positions.size(); ++i) {
        into.positions[i] = q * into.positions[i] + part.position;
        into.normals[i] = q * into.normals[i];
    }
    into.Touch();
    return {};
}

std::string MeshGenerators::Compose(Mesh& into, const std::vector<MeshPart>& parts) {
    return Compose(into, parts, false, nullptr);
}

std::string MeshGenerators::Compose(Mesh& into, const std::vector<MeshPart>& parts, bool coarse, float* error) {
    Reset(into);
    if (error) *error = 0;
    for (size_t i = 0; i < parts.size(); ++i) {
        std::string fault = AppendPart(into, parts[i], coarse, error);
        if (!fault.empty()) {
            Reset(into);
            return "parts[" + std::to_string(i) + "]: " + fault;
        }
    }
    into.Touch();
    return {};
}

namespace {
void One(Mesh& into, MeshShape shape, Vector3 size, float radius, int segments) {
    Reset(into);
    MeshPart p;
    p.shape = shape;
    p.size = size;
    p.radius = radius;
    p.segments = std::clamp(segments, 4, 128);
    (void)MeshGenerators::AppendPart(into, p);
}
}  // namespace

void MeshGenerators::Box(Mesh& into, Vector3 size) { One(into, MeshShape::Box, size, 0, 4); }
void MeshGenerators::RoundedBox(Mesh& into, Vector3 size, float radius, int segments) {
    One(into, MeshShape::RoundedBox, size, radius, segments * 6);
}
void MeshGenerators::Sphere(Mesh& into, Vector3 size, int segments) { One(into, MeshShape::Sphere, size, 0, segments); }
void MeshGenerators::Capsule(Mesh& into, Vector3 size, int segments) { One(into, MeshShape::Capsule, size, 0, segments); }
void MeshGenerators::Cylinder(Mesh& into, Vector3 size, int segments) {
    One(into, MeshShape::Cylinder, size, 0, segments);
}
void MeshGenerators::Plane(Mesh& into, Vector2 size) { One(into, MeshShape::Plane, {size.x, 1, size.y}, 0, 4); }

}  // namespace tw
