/*
 * Builds meshes from shape descriptions, both directly through Compose and from JSON content, and
 * checks the geometry that comes out. Both ways report trouble as text, with an empty string for
 * success. Nearly every mesh built in the direct tests goes through one shared check of winding
 * and normals before its size, openings, colors or triangle counts are looked at. The last two
 * tests cover the coarse version of a mesh: how far it may stray from the full one, and when a
 * built mesh has one.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/geometry/Mesh.h"
#include "engine/geometry/MeshGenerators.h"
#include "engine/reflect/ReadContext.h"
#include "engine/reflect/TypeRegistry.h"

namespace tw {
namespace {

// Every triangle faces where its vertex normals point (clockwise fronts), and
// normals are unit length.
void ExpectWellFormed(const Mesh& m) {
    // A failed ASSERT in a helper leaves only the helper, so the calling test carries on with its
    // own checks.
    ASSERT_EQ(m.Validate(), "");
    ASSERT_EQ(m.colors.size(), m.positions.size());
    ASSERT_GT(m.TriangleCount(), 0u);
    int wrong = 0;
    for (size_t i = 0; i < m.indices.size(); i += 3) {
        uint32_t a = m.indices[i], b = m.indices[i + 1], c = m.indices[i + 2];
        Vector3 face = math::Cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
        // The cross product of two edges gives the side a triangle faces, and a positive dot
        // product means that it agrees with the normals. Zero counts as wrong as well, which
        // catches triangles with no area.
        if (glm::dot(face, m.normals[a] + m.normals[b] + m.normals[c]) <= 0) ++wrong;
    }
    EXPECT_EQ(wrong, 0);
    for (const Vector3& n : m.normals) ASSERT_NEAR(glm::length(n), 1.0f, 1e-4f);
}

TEST(MeshGenerators, EveryShapeFillsItsSizeWithOutwardFaces) {
    struct Case {
        MeshShape shape;
        Vector3 size;
        Vector3 expected;
    };
    // Many sizes differ from axis to axis, so swapped axes would show in the bounds. The plane has
    // no height, and its expected extent in Y is 0.
    const Case cases[] = {
        {MeshShape::Box, {2, 1, 0.5f}, {2, 1, 0.5f}},
        {MeshShape::RoundedBox, {1, 0.4f, 0.8f}, {1, 0.4f, 0.8f}},
        {MeshShape::Sphere, {1, 2, 1}, {1, 2, 1}},
        {MeshShape::Capsule, {0.5f, 1.8f, 0.5f}, {0.5f, 1.8f, 0.5f}},
        {MeshShape::Cylinder, {0.3f, 0.7f, 0.3f}, {0.3f, 0.7f, 0.3f}},
        {MeshShape::Plane, {4, 0, 3}, {4, 0, 3}},
        {MeshShape::Cone, {0.6f, 1.2f, 0.4f}, {0.6f, 1.2f, 0.4f}},
        {MeshShape::Wedge, {3, 1, 2}, {3, 1, 2}},
        {MeshShape::Wall, {4, 2.5f, 0.2f}, {4, 2.5f, 0.2f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.shape));
        Mesh m;
        MeshPart p;
        p.shape = c.shape;
        p.size = c.size;
        ASSERT_EQ(MeshGenerators::Compose(m, {p}), "");
        ExpectWellFormed(m);
        Bounds b = m.ComputeBounds();
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_NEAR(b.Size()[axis], c.expected[axis], 1e-3f);
            // Every shape is centered on the origin, so a height of 2 runs from -1 to 1. The
            // placement numbers in later tests rely on this.
            EXPECT_NEAR(b.Center()[axis], 0, 1e-3f);
        }
    }
}

// How many triangles a ray crosses (both faces of a solid count).
int Crossings(const Mesh& m, Vector3 from, Vector3 dir) {
    int hits = 0;
    for (size_t i = 0; i < m.indices.size(); i += 3) {
        const Vector3 a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]], c = m.positions[m.indices[i + 2]];
        // This is the Möller-Trumbore test: u and v place the hit within the triangle, and the
        // last term is the distance along the ray.
        const Vector3 e1 = b - a, e2 = c - a, p = math::Cross(dir, e2);
        const float det = glm::dot(e1, p);
        // A determinant near zero means that the ray runs parallel to the triangle, and the
        // divisions below would blow up.
        if (std::fabs(det) < 1e-9f) continue;
        const Vector3 t = from - a;
        const float u = glm::dot(t, p) / det;
        const Vector3 q = math::Cross(t, e1);
        const float v = glm::dot(dir, q) / det;
        // Hits behind the start do not count. Edges do, so a ray aimed exactly at an edge shared
        // by two triangles can count twice; keep probe points off such edges.
        if (u >= 0 && v >= 0 && u + v <= 1 && glm::dot(e2, q) / det > 0) ++hits;
    }
    return hits;
}

TEST(MeshGenerators, WallOpeningsGoThroughAndTheRestIsSolid) {
    MeshPart wall;
    wall.shape = MeshShape::Wall;
    wall.size = {6, 2.6f, 0.2f};
    // An opening is its center in X, its bottom measured from the wall's bottom, its width and its
    // height. The door spans X from -2 to -1 and reaches up to 2.1. The windows span 0.9 to 2.1
    // and 1.2 to 2.4, so they share a strip that must not be cut twice or left with a face inside.
    wall.openings = {{-1.5f, 0, 1, 2.1f}, {1.5f, 0.9f, 1.2f, 1}, {1.8f, 1.2f, 1.2f, 1}};  // a door, two overlapping windows
    Mesh m;
    ASSERT_EQ(MeshGenerators::Compose(m, {wall}), "");
    ExpectWellFormed(m);
    const Vector3 through{0, 0, 1};
    // The wall is centered, so its bottom lies at -1.3, half of 2.6. Rays start at Z -1, well in
    // front of the wall's half thickness of 0.1.
    auto at = [](float x, float yAboveBottom) { return Vector3{x, yAboveBottom - 1.3f, -1}; };
    EXPECT_EQ(Crossings(m, at(-1.5f, 1), through), 0) << "through the door";
    EXPECT_EQ(Crossings(m, at(1.6f, 1.5f), through), 0) << "through the windows";
    // Only the second window covers this point: the first ends at X 2.1 and at height 1.9.
    EXPECT_EQ(Crossings(m, at(2.3f, 2.1f), through), 0) << "through the second window's top";
    // Solid wall gives 2, one crossing for the front face and one for the back.
    EXPECT_EQ(Crossings(m, at(-1.5f, 2.4f), through), 2) << "above the door";
    EXPECT_EQ(Crossings(m, at(1.5f, 0.5f), through), 2) << "under the window";
    EXPECT_EQ(Crossings(m, at(0, 1), through), 2) << "between the openings";
    EXPECT_EQ(Crossings(m, at(-2.8f, 1), through), 2) << "at the end";

    MeshPart outside = wall;
    // Half of the width 1 added to 2.8 reaches 3.3, past the wall's end at 3.
    outside.openings = {{2.8f, 0, 1, 2}};
    EXPECT_NE(MeshGenerators::Compose(m, {outside}).find("openings[0]"), std::string::npos);
    MeshPart notAWall = wall;
    notAWall.shape = MeshShape::Box;
    EXPECT_NE(MeshGenerators::Compose(m, {notAWall}).find("only a Wall"), std::string::npos);
}

TEST(MeshGenerators, ConesNarrowToTheirTopAndWedgesToTheirRidge) {
    struct Case {
        MeshShape shape;
        float top;
        float widthAtTop;  // x extent of the vertices at the top
    };
    // For a cone, top is the share of the base width left at the top: 0.5 of 2 is 1, and 0 closes
    // it to a point. The wedge closes in Z only, so its ridge keeps the full width of 4.
    const Case cases[] = {{MeshShape::Cone, 0, 0}, {MeshShape::Cone, 0.5f, 1}, {MeshShape::Wedge, 0, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.shape));
        MeshPart p;
        p.shape = c.shape;
        p.size = {c.shape == MeshShape::Wedge ? 4.f : 2.f, 1, 2};
        p.top = c.top;
        Mesh m;
        ASSERT_EQ(MeshGenerators::Compose(m, {p}), "");
        ExpectWellFormed(m);
        // The shapes are 1 high, so the top is at 0.5 and the 0.499 threshold below picks just its
        // vertices. If none were found, these start values would leave a huge negative width and
        // the check would fail.
        float lo = 1e9f, hi = -1e9f, depth = 0;
        for (const Vector3& v : m.positions)
            if (v.y > 0.499f) {
                lo = std::min(lo, v.x);
                hi = std::max(hi, v.x);
                depth = std::max(depth, std::fabs(v.z));
            }
        EXPECT_NEAR(hi - lo, c.widthAtTop, 1e-3f);
        // Depth is measured from the center, so it is half of the width: a top ring 1 wide gives
        // 0.5.
        EXPECT_NEAR(depth, c.shape == MeshShape::Wedge ? 0.f : c.widthAtTop * 0.5f, 1e-3f) << "the top is a ridge or a ring";
    }
    MeshPart bad;
    bad.shape = MeshShape::Cone;
    // A top wider than the base is refused, not clamped.
    bad.top = 1.5f;
    Mesh m;
    EXPECT_NE(MeshGenerators::Compose(m, {bad}), "");
}

TEST(MeshGenerators, SmallCurvesTakeFewerTrianglesThanLargeOnesUpToTheSegmentCount) {
    struct Case {
        MeshShape shape;
        Vector3 small, large;
        float radiusSmall, radiusLarge;
    };
    // The rounded box keeps one size and changes only its radius, because its curves depend on the
    // radius and not on the box. The other shapes pass -1 and vary in size.
    const Case cases[] = {
        {MeshShape::Sphere, {0.06f, 0.06f, 0.06f}, {2, 2, 2}, -1, -1},
        {MeshShape::Capsule, {0.05f, 0.3f, 0.05f}, {0.8f, 1.8f, 0.8f}, -1, -1},
        {MeshShape::Cylinder, {0.05f, 0.7f, 0.05f}, {1.5f, 0.7f, 1.5f}, -1, -1},
        {MeshShape::Cone, {0.1f, 0.2f, 0.1f}, {3, 2, 3}, -1, -1},
        {MeshShape::RoundedBox, {1, 1, 1}, {1, 1, 1}, 0.02f, 0.3f},
    };
    auto triangles = [](MeshShape shape, Vector3 size, float radius, int segments) {
        MeshPart p;
        p.shape = shape;
        p.size = size;
        p.radius = radius;
        p.segments = segments;
        Mesh m;
        // This has to be EXPECT: the lambda returns a value, and ASSERT works only in functions
        // that return void.
        EXPECT_EQ(MeshGenerators::Compose(m, {p}), "");
        ExpectWellFormed(m);
        return m.TriangleCount();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.shape));
        const size_t small = triangles(c.shape, c.small, c.radiusSmall, 24);
        const size_t large = triangles(c.shape, c.large, c.radiusLarge, 24);
        EXPECT_LT(small * 2, large) << "a small curve is a fraction of the cost";
        // Tripling the size adds no triangles, which shows that the count is already at its cap.
        // The next check raises the cap to 48 and expects more.
        EXPECT_EQ(large, triangles(c.shape, c.large * 3.f, c.radiusLarge * 1.3f, 24)) << "large ones stop at the segment count";
        EXPECT_GT(triangles(c.shape, c.large, c.radiusLarge, 48), large) << "more segments, rounder";
    }
}

TEST(MeshGenerators, ComposedPartsArePlacedTurnedAndTinted) {
    MeshPart top;
    top.shape = MeshShape::Box;
    top.size = {1, 0.1f, 1};
    top.position = {0, 1, 0};
    top.color = {0.8f, 0.5f, 0.2f, 1};
    MeshPart leg;
    leg.shape = MeshShape::Cylinder;
    leg.size = {0.1f, 1, 0.1f};
    leg.rotation = {0, 0, 90};  // lying along X
    leg.position = {0, 0.5f, 0};
    Mesh m;
    ASSERT_EQ(MeshGenerators::Compose(m, {top, leg}), "");
    ExpectWellFormed(m);
    Bounds b = m.ComputeBounds();
    // The box is centered at Y 1 and is 0.1 thick, so it ends at 1.05. The leg lies around Y 0.5
    // with a radius of 0.05, so the lowest point is 0.45; left upright, it would reach down to 0.
    EXPECT_NEAR(b.max.y, 1.05f, 1e-4f);
    EXPECT_NEAR(b.min.y, 0.45f, 1e-4f);
    EXPECT_NEAR(b.max.x, 0.5f, 1e-4f);
    // Vertices follow the order of the parts, so the first belongs to the box and the last to the
    // leg, which has no color set and stays white.
    EXPECT_EQ(m.colors.front(), top.color);
    EXPECT_EQ(m.colors.back(), Color::White());
}

TEST(MeshGenerators, FaultyPartNamesItsIndexAndLeavesTheMeshEmpty) {
    MeshPart good;
    good.shape = MeshShape::Sphere;
    MeshPart flat;
    flat.shape = MeshShape::Box;
    // Zero height is a fault for a box, although a plane is accepted with it.
    flat.size = {1, 0, 1};
    Mesh m;
    // The good part comes first, so geometry from it must be dropped again when the second part
    // fails.
    std::string fault = MeshGenerators::Compose(m, {good, flat});
    EXPECT_NE(fault.find("parts[1]"), std::string::npos) << fault;
    EXPECT_TRUE(m.positions.empty());
    MeshPart none;
    EXPECT_NE(MeshGenerators::Compose(m, {none}).find("needs a shape"), std::string::npos);
}

// Stands in for a scene when reading meshes, which need no objects or assets here. Both lookups
// fail, so content that does refer to something is reported instead of resolved.
class NoRefsContext : public ReadContext {
public:
    SceneObject* ResolveObject(std::string_view) override { return nullptr; }
    std::shared_ptr<Asset> LoadAsset(std::string_view, std::string& error) override {
        error = "no assets here";
        return nullptr;
    }
};

// A mesh asset read from content fields and built.
std::string BuildFromContent(const char* json, Mesh& m) {
    NoRefsContext ctx;
    ctx.file = "test";
    ReadObjectFields(*TypeRegistry::Find(typeid(Mesh)), m, Json::parse(json), ctx);
    // Build runs only when reading left no faults, so the caller sees the earliest problem, or an
    // empty string when both stages succeed.
    return ctx.HasFaults() ? ctx.Faults().front().reason : m.Build();
}

TEST(MeshGenerators, ContentNamesOneShapeOrParts) {
    Mesh one;
    EXPECT_EQ(BuildFromContent(R"({ "shape": "RoundedBox", "size": [1, 0.5, 1], "color": [1, 0, 0, 1] })", one), "");
    EXPECT_NEAR(one.ComputeBounds().Size().y, 0.5f, 1e-4f);
    EXPECT_EQ(one.colors.front(), Color::Red());

    Mesh composed;
    EXPECT_EQ(BuildFromContent(R"({ "parts": [ { "shape": "Box" }, { "shape": "Sphere", "position": [0, 1, 0] } ] })",
                               composed),
              "");
    // With no size given, the sphere is 1 across, so from its center at Y 1 it reaches 1.5.
    EXPECT_NEAR(composed.ComputeBounds().max.y, 1.5f, 1e-4f);

    Mesh both, neither, unknown;
    // A mesh names either one shape or a list of parts. Having both, having neither and using an
    // unknown name are all refused, and the tests accept a fault from either stage.
    EXPECT_NE(BuildFromContent(R"({ "shape": "Box", "parts": [ { "shape": "Box" } ] })", both), "");
    EXPECT_NE(BuildFromContent(R"({ "size": [1, 1, 1] })", neither), "");
    EXPECT_NE(BuildFromContent(R"({ "shape": "Teapot" })", unknown), "");
}

// The coarse build, drawn far away instead, keeps each shape's place and size
// within the error it reports, with fewer triangles.
TEST(MeshGenerators, CoarseBuildsStayWithinTheirErrorOnFewerTriangles) {
    struct Case {
        MeshShape shape;
        Vector3 size;
        float radius;
        float most;  // the error allowed
    };
    const Case cases[] = {
        {MeshShape::RoundedBox, {0.9f, 0.04f, 0.34f}, 0.015f, 0.015f},  // a shelf's board: square corners
        {MeshShape::RoundedBox, {1.2f, 0.8f, 0.9f}, 0.2f, 0.06f},       // a sofa's cushion: fewer bends
        {MeshShape::Sphere, {0.6f, 0.22f, 0.44f}, -1, 0.03f},
        {MeshShape::Cylinder, {0.4f, 0.7f, 0.4f}, -1, 0.02f},
        {MeshShape::Capsule, {0.3f, 1.2f, 0.3f}, -1, 0.02f},
        {MeshShape::Cone, {0.3f, 0.5f, 0.3f}, -1, 0.02f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.shape));
        MeshPart p;
        p.shape = c.shape;
        p.size = c.size;
        p.radius = c.radius;
        Mesh full, coarse;
        // Starts negative so that the check for a positive error also proves that Compose wrote
        // it.
        float error = -1;
        ASSERT_EQ(MeshGenerators::Compose(full, {p}), "");
        // The third argument asks for the coarse build, and the fourth receives how far it strays
        // from the full one.
        ASSERT_EQ(MeshGenerators::Compose(coarse, {p}, true, &error), "");
        ExpectWellFormed(coarse);
        EXPECT_LT(coarse.TriangleCount(), full.TriangleCount());
        EXPECT_GT(error, 0);
        EXPECT_LE(error, c.most);
        const Bounds a = full.ComputeBounds(), b = coarse.ComputeBounds();
        for (int axis = 0; axis < 3; ++axis) {
            // Each side may move by the reported error at most; the extra 1e-4 covers rounding.
            EXPECT_NEAR(a.min[axis], b.min[axis], error + 1e-4f);
            EXPECT_NEAR(a.max[axis], b.max[axis], error + 1e-4f);
        }
    }
}

// Content meshes carry their coarse stand-in where it saves triangles, and
// drop it once their geometry is changed after loading.
TEST(MeshGenerators, BuiltMeshesKeepACoarseStandInWhileUnchanged) {
    Mesh shelf, flat;
    ASSERT_EQ(BuildFromContent(R"({ "parts": [ { "shape": "RoundedBox", "size": [0.9, 0.04, 0.34], "radius": 0.015 },
                                              { "shape": "Sphere", "size": [0.2, 0.2, 0.2], "position": [0, 0.2, 0] } ] })",
                               shelf),
              "");
    ASSERT_NE(shelf.Coarse(), nullptr);
    // The coarse mesh may have at most two thirds of the triangles: for 300 in the full mesh, 200
    // or fewer.
    EXPECT_LE(shelf.Coarse()->TriangleCount() * 3, shelf.TriangleCount() * 2);
    EXPECT_GT(shelf.CoarseError(), 0);
    EXPECT_EQ(shelf.Coarse()->colors.size(), shelf.Coarse()->positions.size()) << "tinted as the full mesh";
    shelf.positions[0].y += 1;
    // Positions are changed directly in the array, so Touch has to follow to tell the mesh that
    // its geometry is different.
    shelf.Touch();
    EXPECT_EQ(shelf.Coarse(), nullptr) << "an edited mesh has no stand-in";

    ASSERT_EQ(BuildFromContent(R"({ "shape": "Box", "size": [1, 1, 1] })", flat), "");
    // A plain box has no curves to thin out, so a null result is normal and callers must expect
    // it.
    EXPECT_EQ(flat.Coarse(), nullptr) << "nothing to save";
}

}  // namespace
}  // namespace tw
