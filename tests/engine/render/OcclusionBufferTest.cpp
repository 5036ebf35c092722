#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/geometry/Mesh.h"
#include "engine/geometry/MeshGenerators.h"
#include "engine/render/OcclusionBuffer.h"

namespace tw {
namespace {

// The eye 1.5 m up, 10 m in front of a wall 6 m wide and 4 m high (its
// front face at z = -0.1) with a window 1 m square in its middle, looking
// along +z as the engine's cameras do (left-handed, OpenGL clip space).
class OcclusionBufferTest : public ::testing::Test {
protected:
    void SetUp() override {
        MeshPart wallPart;
        wallPart.shape = MeshShape::Wall;
        wallPart.size = {6, 4, 0.2f};
        wallPart.position = {0, 2, 0};
        wallPart.openings = {{0, 1.5f, 1, 1}};  // x, y from the bottom, width, height
        ASSERT_EQ(MeshGenerators::Compose(wall, {wallPart}), "");
        MeshGenerators::Box(box, {1, 1, 1});
        buffer.Begin(1280, 720, viewProj);
        buffer.AddOccluder(wall, glm::mat4(1));
        buffer.Finish();
    }

    // Whether the unit box, scaled to `size` and centred at `at`, is hidden.
    bool Hidden(Vector3 at, Vector3 size = {0.6f, 0.6f, 0.6f}) const {
        const Bounds b = box.ComputeBounds();
        return buffer.Hides(b.min, b.max, glm::scale(glm::translate(glm::mat4(1), at), size));
    }

    const Vector3 eye{0, 1.5f, -10};
    const glm::mat4 viewProj = glm::perspectiveLH_NO(glm::radians(60.f), 16.f / 9.f, 0.3f, 100.f) *
                               glm::lookAtLH(eye, eye + Vector3{0, 0, 1}, Vector3{0, 1, 0});
    Mesh wall, box;
    OcclusionBuffer buffer;
};

TEST_F(OcclusionBufferTest, HidesOnlyWhatLiesWhollyBehindTheWall) {
    EXPECT_EQ(buffer.width(), 320);
    EXPECT_EQ(buffer.height(), 180);
    struct Case {
        const char* what;
        Vector3 at, size;
        bool hidden;
    };
    const Case cases[] = {
        {"behind the wall", {1.5f, 1.5f, 4}, {0.6f, 0.6f, 0.6f}, true},
        {"a tall cupboard behind it, top to floor", {-2, 2, 1}, {1, 3.6f, 0.6f}, true},
        {"in front of it", {1.5f, 1.5f, -3}, {0.6f, 0.6f, 0.6f}, false},
        {"behind it, in the window", {0, 2, 4}, {0.6f, 0.6f, 0.6f}, false},
        {"behind it, beside it", {4.5f, 1.5f, 4}, {0.6f, 0.6f, 0.6f}, false},
        {"above it", {1.5f, 6, 4}, {0.6f, 0.6f, 0.6f}, false},
        // It shows under the wall's foot by a fifth of a texel, in a row
        // whose centre the wall covers: the edge's texels hide nothing.
        {"behind it, showing a sliver under its foot", {1.5f, 0.2274f, 0.6f}, {0.6f, 0.6f, 0.6f}, false},
        {"behind it, just above its foot", {1.5f, 0.4f, 0.6f}, {0.6f, 0.6f, 0.6f}, true},
        {"half through it", {1.5f, 1.5f, 0}, {0.6f, 0.6f, 0.6f}, false},
        {"around the eye", eye, {1, 1, 1}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(Hidden(c.at, c.size), c.hidden) << c.what;
}

TEST_F(OcclusionBufferTest, OnlyFrontFacesInRangeHide) {
    // A single-sided panel hides from its front only, as the GPU draws it.
    Mesh panel;
    MeshGenerators::Plane(panel, {4, 4});  // faces +y
    for (const float turn : {-90.f, 90.f}) {
        const glm::mat4 model = glm::rotate(glm::translate(glm::mat4(1), Vector3{0, 1.5f, -5}), glm::radians(turn),
                                            Vector3{1, 0, 0});
        const Vector3 normal = glm::normalize(Vector3(model * glm::vec4(0, 1, 0, 0)));
        const bool facesTheEye = glm::dot(normal, eye - Vector3{0, 1.5f, -5}) > 0;
        OcclusionBuffer b;
        b.Begin(1280, 720, viewProj);
        b.AddOccluder(panel, model);
        b.Finish();
        const Bounds bounds = box.ComputeBounds();
        EXPECT_EQ(b.Hides(bounds.min, bounds.max, glm::translate(glm::mat4(1), Vector3{0, 1.5f, -2})), facesTheEye)
            << "turned " << turn;
    }
    // A ground reaching behind the eye is clipped by the GPU: left out here,
    // it hides nothing, not even what lies under it.
    Mesh ground;
    MeshGenerators::Plane(ground, {100, 100});
    OcclusionBuffer b;
    b.Begin(1280, 720, viewProj);
    b.AddOccluder(ground, glm::mat4(1));
    b.Finish();
    EXPECT_EQ(b.occluderTriangles(), 0);
    const Bounds bounds = box.ComputeBounds();
    EXPECT_FALSE(b.Hides(bounds.min, bounds.max, glm::translate(glm::mat4(1), Vector3{0, -2, 10})));
}

}  // namespace
}  // namespace tw
