/*
 * Checks the arithmetic between local and world poses on a parent and child with known numbers. A
 * world position comes from the local one by the parent's scale, rotation and position in that
 * order, and setting a world value has to undo those steps in reverse. Reparenting keeps the world
 * pose by default and the local values on request.
 */
#include "engine/scene/Transform.h"

#include <gtest/gtest.h>

#include "engine/scene/Engine.h"

namespace tw {
namespace {

using namespace math;

// Compares by distance with a little slack, because the sines and cosines behind a rotation are
// rounded in floats.
void ExpectNear(Vector3 actual, Vector3 expected, const char* what) {
    EXPECT_LT(Length(actual - expected), 1e-4f)
        << what << ": got (" << actual.x << ", " << actual.y << ", " << actual.z << "), want (" << expected.x
        << ", " << expected.y << ", " << expected.z << ")";
}

// A quaternion and its negative are the same turn, so this compares the directions they give, not
// their components. Forward alone would miss a roll about itself; together with up it fixes the
// rotation.
void ExpectSameRotation(Quaternion actual, Quaternion expected, const char* what) {
    ExpectNear(actual * Forward(), expected * Forward(), what);
    ExpectNear(actual * Up(), expected * Up(), what);
}

class TransformTest : public testing::Test {
protected:
    // A parent that is moved, turned right by 90 degrees and doubled in size.
    TransformTest() {
        parent = engine.ActiveScene().CreateObject("Parent");
        parent->GetTransform().SetLocalPosition({1, 2, 3});
        parent->GetTransform().SetLocalRotation(Euler(0, 90, 0));
        parent->GetTransform().SetLocalScale({2, 2, 2});
        child = parent->CreateChild("Child");
        child->GetTransform().SetLocalPosition({1, 0, 0});
        child->GetTransform().SetLocalRotation(Euler(10, 20, 30));
    }

    Engine engine;
    SceneObject* parent;
    SceneObject* child;
};

TEST_F(TransformTest, WorldPoseComposesThroughTheParent) {
    Transform& t = child->GetTransform();
    // Local +X, scaled by 2 and turned right, points along world -Z.
    ExpectNear(t.position(), {1, 2, 1}, "position");
    // The parent's rotation stands on the left, so the child's own turn is applied first.
    ExpectSameRotation(t.rotation(), Euler(0, 90, 0) * Euler(10, 20, 30), "rotation");
    ExpectNear(t.lossyScale(), {2, 2, 2}, "scale");
    ExpectNear(parent->GetTransform().forward(), {1, 0, 0}, "parent forward");
    ExpectNear(parent->GetTransform().right(), {0, 0, -1}, "parent right");

    Vector3 world = t.TransformPoint({0.5f, -1, 2});
    ExpectNear(t.InverseTransformPoint(world), {0.5f, -1, 2}, "point round trip");

    t.SetPosition({5, 5, 5});
    ExpectNear(t.position(), {5, 5, 5}, "set world position");
    // The parent undone step by step: (5, 5, 5) - (1, 2, 3) = (4, 3, 2), turned back by 90 degrees
    // (-2, 3, 4), halved (-1, 1.5, 2).
    ExpectNear(t.localPosition(), {-1, 1.5f, 2}, "local after set world position");
    t.SetRotation(Euler(0, 0, 45));
    ExpectSameRotation(t.rotation(), Euler(0, 0, 45), "set world rotation");
    ExpectSameRotation(t.localRotation(), Euler(0, -90, 0) * Euler(0, 0, 45), "local after set world rotation");
}

TEST_F(TransformTest, UnparentingKeepsTheWorldPose) {
    Transform& t = child->GetTransform();
    const Vector3 position = t.position();
    const Quaternion rotation = t.rotation();

    t.SetParent(nullptr);
    EXPECT_EQ(child->GetParent(), nullptr);
    EXPECT_EQ(engine.ActiveScene().Find("/Child"), child);
    ExpectNear(t.position(), position, "position");
    ExpectSameRotation(t.rotation(), rotation, "rotation");
    // The child's own scale was 1, so it has to take over the parent's 2 to keep its size.
    ExpectNear(t.lossyScale(), {2, 2, 2}, "scale");
    ExpectNear(t.localPosition(), position, "local position is now world position");
}

TEST_F(TransformTest, ReparentingKeepsTheWorldPoseUnderTheNewParent) {
    SceneObject* other = engine.ActiveScene().CreateObject("Other");
    other->GetTransform().SetLocalPosition({-4, 0, 1});
    other->GetTransform().SetLocalRotation(Euler(30, -60, 0));
    // With an uneven scale on a turned parent, the child's world scale cannot in general be kept
    // by a local scale. Position and rotation can, and those are compared below.
    other->GetTransform().SetLocalScale({1, 0.5f, 4});
    Transform& t = child->GetTransform();
    const Vector3 position = t.position();
    const Quaternion rotation = t.rotation();

    child->SetParent(other);
    EXPECT_EQ(child->GetParent(), other);
    EXPECT_EQ(parent->ChildCount(), 0u);
    ExpectNear(t.position(), position, "position");
    ExpectSameRotation(t.rotation(), rotation, "rotation");
}

TEST_F(TransformTest, ReparentingWithoutKeepingTheWorldPoseKeepsTheLocalValues) {
    Transform& t = child->GetTransform();
    // Without keeping the pose the child jumps from world (1, 2, 1) to its local (1, 0, 0) and
    // loses the parent's doubling.
    t.SetParent(nullptr, false);
    ExpectNear(t.localPosition(), {1, 0, 0}, "local position");
    ExpectNear(t.position(), {1, 0, 0}, "world position is the local one");
    ExpectSameRotation(t.rotation(), Euler(10, 20, 30), "rotation");
    ExpectNear(t.lossyScale(), {1, 1, 1}, "scale");
}

TEST_F(TransformTest, RotateTurnsAboutOwnOrWorldAxes) {
    Transform& t = parent->GetTransform();  // facing world +X
    t.Rotate({90, 0, 0});                   // own X: pitch down
    ExpectNear(t.forward(), {0, -1, 0}, "own axes");
    // Back to the first pose, since Rotate adds to the current rotation.
    t.SetLocalRotation(Euler(0, 90, 0));
    t.Rotate({90, 0, 0}, true);             // world X: forward (+X) is on the axis and stays
    ExpectNear(t.forward(), {1, 0, 0}, "world axes");
    // A quarter turn about world X carries up from +Y to +Z.
    ExpectNear(t.up(), {0, 0, 1}, "world axes, up");
}

}  // namespace
}  // namespace tw
