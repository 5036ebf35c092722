#include <gtest/gtest.h>

#include "engine/geometry/Mesh.h"
#include "engine/geometry/MeshGenerators.h"
#include "engine/reflect/ReadContext.h"
#include "engine/reflect/TypeRegistry.h"

namespace tw {
namespace {

// Every triangle faces where its vertex normals point (clockwise fronts), and
// normals are unit length.
void ExpectWellFormed(const Mesh& m) {
    ASSERT_EQ(m.Validate(), "");
    ASSERT_EQ(m.colors.size(), m.positions.size());
    ASSERT_GT(m.TriangleCount(), 0u);
    int wrong = 0;
    for (size_t i = 0; i < m.indices.size(); i += 3) {
        uint32_t a = m.indices[i], b = m.indices[i + 1], c = m.indices[i + 2];
        Vector3 face = math::Cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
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
    const Case cases[] = {
        {MeshShape::Box, {2, 1, 0.5f}, {2, 1, 0.5f}},
        {MeshShape::RoundedBox, {1, 0.4f, 0.8f}, {1, 0.4f, 0.8f}},
        {MeshShape::Sphere, {1, 2, 1}, {1, 2, 1}},
        {MeshShape::Capsule, {0.5f, 1.8f, 0.5f}, {0.5f, 1.8f, 0.5f}},
        {MeshShape::Cylinder, {0.3f, 0.7f, 0.3f}, {0.3f, 0.7f, 0.3f}},
        {MeshShape::Plane, {4, 0, 3}, {4, 0, 3}},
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
            EXPECT_NEAR(b.Center()[axis], 0, 1e-3f);
        }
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
    EXPECT_NEAR(b.max.y, 1.05f, 1e-4f);
    EXPECT_NEAR(b.min.y, 0.45f, 1e-4f);
    EXPECT_NEAR(b.max.x, 0.5f, 1e-4f);
    EXPECT_EQ(m.colors.front(), top.color);
    EXPECT_EQ(m.colors.back(), Color::White());
}

TEST(MeshGenerators, FaultyPartNamesItsIndexAndLeavesTheMeshEmpty) {
    MeshPart good;
    good.shape = MeshShape::Sphere;
    MeshPart flat;
    flat.shape = MeshShape::Box;
    flat.size = {1, 0, 1};
    Mesh m;
    std::string fault = MeshGenerators::Compose(m, {good, flat});
    EXPECT_NE(fault.find("parts[1]"), std::string::npos) << fault;
    EXPECT_TRUE(m.positions.empty());
    MeshPart none;
    EXPECT_NE(MeshGenerators::Compose(m, {none}).find("needs a shape"), std::string::npos);
}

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
    EXPECT_NEAR(composed.ComputeBounds().max.y, 1.5f, 1e-4f);

    Mesh both, neither, unknown;
    EXPECT_NE(BuildFromContent(R"({ "shape": "Box", "parts": [ { "shape": "Box" } ] })", both), "");
    EXPECT_NE(BuildFromContent(R"({ "size": [1, 1, 1] })", neither), "");
    EXPECT_NE(BuildFromContent(R"({ "shape": "Teapot" })", unknown), "");
}

}  // namespace
}  // namespace tw
