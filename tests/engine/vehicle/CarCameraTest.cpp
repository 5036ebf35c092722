#include "engine/render/Camera.h"
#include "engine/scene/Transform.h"
#include "engine/vehicle/CarCamera.h"
#include "engine/vehicle/CarCameraWallClip.h"
#include "tests/engine/vehicle/VehicleFixture.h"

namespace tw {
namespace {

class CarCameraTest : public testsupport::VehicleTest {
protected:
    // A camera rig as the gameplay scene has it: root, pivot, camera; the car
    // camera and its wall clip on the root.
    void MakeRig(Transform* target) {
        SceneObject* root = engine.ActiveScene().CreateObject("Rig");
        camera = &root->CreateChild("Pivot")->CreateChild("Camera")->GetTransform();
        camera->GetSceneObject().AddComponent<Camera>();
        camera->SetPosition({0, 10, 0});
        follow = root->AddComponent<CarCamera>();
        follow->target = target;
        clip = root->AddComponent<CarCameraWallClip>();
    }
    // Where the camera settles behind a car: distance 6 back along its heading, 2.5 up.
    static Vector3 Behind(const Transform& car) {
        const Vector3 f = math::Normalize(Vector3(car.forward().x, 0, car.forward().z));
        return car.position() - f * 6.0f + Vector3(0, 2.5f, 0);
    }
    static float LookError(const Transform& cam, const Transform& car) {
        const Vector3 toCar = math::Normalize(car.position() + Vector3(0, 1, 0) - cam.position());
        return 1 - math::Dot(cam.forward(), toCar);
    }

    Transform* camera = nullptr;
    CarCamera* follow = nullptr;
    CarCameraWallClip* clip = nullptr;
};

TEST_F(CarCameraTest, GlidesBehindTheCarLooksAtItAndStaysBehindWhileItDrives) {
    CarController* car = MakeCar({0, 0.5f, 0}, 90);
    MakeRig(&car->GetTransform());
    engine.Step(kDt);
    EXPECT_GT(math::Length(camera->position() - Behind(car->GetTransform())), 3);  // a glide, not a jump
    RunFor(3);
    EXPECT_LT(math::Length(camera->position() - Behind(car->GetTransform())), 0.05f);
    EXPECT_LT(LookError(*camera, car->GetTransform()), 1e-4f);

    car->canControl = true;
    Hold("Vertical", 1);
    RunFor(2);
    const Transform& t = car->GetTransform();
    ASSERT_GT(t.position().x, 5);
    const Vector3 offset = camera->position() - t.position();
    EXPECT_LT(math::Dot(offset, t.forward()), -5);  // behind, a little farther while it pulls away
    EXPECT_LT(std::abs(math::Dot(offset, t.right())), 0.2f);
    EXPECT_LT(LookError(*camera, t), 1e-3f);
}

TEST_F(CarCameraTest, FollowsTheDrivenCarWithoutATargetAndLeavesTheCameraAloneWhenOff) {
    CarController* parked = MakeCar({-10, 0.5f, 0}, 0);
    CarController* driven = MakeCar({10, 0.5f, 0}, 180);
    driven->canControl = true;
    MakeRig(nullptr);
    RunFor(3);
    EXPECT_EQ(follow->FollowedTarget(), &driven->GetTransform());
    EXPECT_LT(math::Length(camera->position() - Behind(driven->GetTransform())), 0.05f);
    (void)parked;

    follow->SetEnabled(false);
    camera->SetPosition({1, 2, 3});
    RunFor(0.5);
    EXPECT_EQ(camera->position(), Vector3(1, 2, 3));
}

TEST_F(CarCameraTest, WallClipPullsTheCameraInFrontOfAWallAndLetsItBackOut) {
    CarController* car = MakeCar({0, 0.5f, 0}, 0);
    BoxCollider* wall = Box("Wall", {0, 2, -3.5f}, {6, 4, 0.4f});
    MakeRig(&car->GetTransform());
    RunFor(2);
    EXPECT_TRUE(clip->protecting());
    EXPECT_GT(camera->position().z, -3.3f);  // on the car's side of the wall
    EXPECT_LT(camera->position().z, -2.0f);  // but no closer than it must
    EXPECT_LT(LookError(*camera, car->GetTransform()), 1e-4f);

    engine.DestroyImmediate(&wall->GetSceneObject());
    engine.Step(kDt);
    EXPECT_GT(camera->position().z, -4.0f);  // eases back out rather than jumping
    RunFor(2);
    EXPECT_FALSE(clip->protecting());
    EXPECT_LT(math::Length(camera->position() - Behind(car->GetTransform())), 0.05f);
}

TEST_F(CarCameraTest, WithoutTheWallClipTheCameraGoesThroughWalls) {
    CarController* car = MakeCar({0, 0.5f, 0}, 0);
    Box("Wall", {0, 2, -3.5f}, {6, 4, 0.4f});
    MakeRig(&car->GetTransform());
    clip->SetEnabled(false);
    RunFor(2);
    EXPECT_FALSE(clip->protecting());
    EXPECT_LT(math::Length(camera->position() - Behind(car->GetTransform())), 0.05f);
}

TEST_F(CarCameraTest, WallClipKeepsItsClosestDistance) {
    CarController* car = MakeCar({0, 0.5f, 0}, 0);
    MakeRig(&car->GetTransform());
    clip->closestDistance = 2;
    RunFor(2);
    // A wall right behind the point looked at (just behind the car's roof).
    Box("Wall", {0, 2, -2.1f}, {6, 4, 0.2f});
    RunFor(1);
    EXPECT_TRUE(clip->protecting());
    const Vector3 look = car->GetTransform().position() + Vector3(0, 1, 0);
    EXPECT_NEAR(math::Length(camera->position() - look), 2, 0.01f);
}

}  // namespace
}  // namespace tw
