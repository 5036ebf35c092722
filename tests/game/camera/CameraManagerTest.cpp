#include "game/camera/CameraManager.h"

#include <gtest/gtest.h>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"

#include <functional>
#include <string>

#include "engine/render/Camera.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/vehicle/CarCamera.h"
#include "engine/vehicle/CarCameraWallClip.h"
#include "game/camera/CameraWallProtector.h"
#include "game/camera/OrbitCamera.h"
#include "game/characters/PlayerInput.h"
#include "game/core/GameManager.h"
#include "tests/game/core/SpineFixture.h"

namespace game {
namespace {

using tw::Vector3;

bool Near(Vector3 a, Vector3 b, float tolerance = 1e-3f) { return tw::math::Length(a - b) < tolerance; }

// The gameplay spine with the camera rig prefab (the car camera pair on its
// root), the player's input on the father, and a few places to look at.
class CameraManagerTest : public testsupport::SpineTest {
protected:
    void StartScene() {
        std::string json = testsupport::SpineSceneJson(
            "[ " + testsupport::ActivityJson("Morning", 10, "8:00 AM") + " ]",
            R"({ "prefab": "camera/CameraRig", "name": "CameraRig" },
               { "name": "Spot", "position": [4, 0, 6], "rotation": [0, 180, 0] },
               { "name": "Shelf", "position": [1, 2, 3], "children": [
                 { "name": "Mark", "position": [2, 0, 0], "rotation": [0, 90, 0] } ] })");
        const std::string plain = R"({ "type": "CameraManager" })";
        json.replace(json.find(plain), plain.size(), R"({ "type": "CameraManager", "MoveSpeed": 10, "RotationSpeed": 4,
            "FollowOffset": [0, 1, 0], "LookAtOffset": [0, 1.5, 0],
            "MainCamera": "/CameraRig:OrbitCamera", "WallProtector": "/CameraRig:CameraWallProtector",
            "GamePlayCamera": "/CameraRig/Pivot/MainCamera:Camera" })");
        auto r = tw::SceneLoader::LoadSceneJson(tw::Json::parse(json), "test.scene.json", "GamePlay");
        ASSERT_TRUE(r.scene) << (r.faults.empty() ? std::string() : r.faults.front().ToString());
        tw::SceneObject* rigObject = r.scene->Find("/CameraRig");
        carCamera = rigObject->GetComponent<tw::CarCamera>();
        carWallClip = rigObject->GetComponent<tw::CarCameraWallClip>();
        ASSERT_TRUE(carCamera && carWallClip);
        playerInput = r.scene->Find("/Father")->AddComponent<PlayerInput>();
        engine.SetActiveScene(std::move(r.scene));
        engine.Step(kDt);
        cm = CameraManager::Instance(engine);
        gm = GameManager::Instance(engine);
        ASSERT_TRUE(cm && gm);
        cm->Drive(false);  // on foot, as the game manager's start-up leaves the player
    }

    bool CanControl() const { return playerInput->CanControl; }
    tw::Transform& T(const std::string& path) { return Find(path)->GetTransform(); }
    tw::Transform& Rig() { return T("/CameraRig"); }
    tw::Transform& Cam() { return T("/CameraRig/Pivot/MainCamera"); }
    tw::CanvasGroup& Controls() { return *Get<tw::CanvasGroup>("/HUD/Controls"); }
    // Which camera system runs: the orbit rig with its protection, the car camera with its.
    void ExpectSystems(bool orbit, bool car) {
        EXPECT_EQ(cm->MainCamera->enabled(), orbit);
        EXPECT_EQ(cm->WallProtector->enabled(), orbit);
        EXPECT_EQ(carCamera->enabled(), car);
        EXPECT_EQ(carWallClip->enabled(), car);
    }
    void GetIntoTheCar(bool in) {
        gm->Drive(in);
        cm->Drive(in);
    }

    CameraManager* cm = nullptr;
    GameManager* gm = nullptr;
    tw::CarCamera* carCamera = nullptr;
    tw::CarCameraWallClip* carWallClip = nullptr;
    PlayerInput* playerInput = nullptr;
};

TEST_F(CameraManagerTest, InitFindsItsPartsAndKeepsTheConfiguredValues) {
    StartScene();
    EXPECT_EQ(cm->CarCamera.Get(), carCamera);
    EXPECT_EQ(cm->CarWallProtector.Get(), carWallClip);
    EXPECT_EQ(cm->Controller.Get(), playerInput);
    EXPECT_EQ(cm->gameManager.Get(), gm);
    EXPECT_NE(cm->UI.Get(), nullptr);
    EXPECT_EQ(cm->GamePlayerCameraLocalPosition, Vector3(0, 0, -3));
    EXPECT_EQ(cm->DefaultCameraMoveSpeed, 10.0f);
    EXPECT_EQ(cm->DefaultCameraRotationSpeed, 4.0f);
    ExpectSystems(true, false);
}

TEST_F(CameraManagerTest, FocusGlidesInFrontOfTheTargetAndReleaseGivesEverythingBack) {
    StartScene();
    cm->FocusThis(true, &T("/Spot"));
    EXPECT_TRUE(cm->focus);
    ExpectSystems(false, false);
    EXPECT_FALSE(CanControl());
    EXPECT_EQ(Controls().alpha, 0.0f);
    EXPECT_FALSE(Controls().blocksRaycasts);

    // One unit in front of the target plus the follow offset, looking at the target plus the look offset.
    RunFor(3.0);
    const Vector3 goal = Vector3(4, 0, 5) + Vector3(0, 1, 0);
    EXPECT_TRUE(Near(Cam().position(), goal)) << Cam().position().x << " " << Cam().position().y << " "
                                              << Cam().position().z;
    const Vector3 look = tw::math::Normalize(Vector3(4, 1.5f, 6) - goal);
    EXPECT_TRUE(Near(Cam().forward(), look));

    cm->FocusThis(false, nullptr);
    EXPECT_FALSE(cm->focus);
    ExpectSystems(true, false);
    EXPECT_TRUE(CanControl());
    EXPECT_EQ(Controls().alpha, 1.0f);
    EXPECT_TRUE(Controls().blocksRaycasts);
}

// A view whose camera would stand behind a wall (the shop's view of the
// father's shirt while he stands by the bedroom wall) stands in front of the
// wall instead and looks the same way, at what it was to look at.
TEST_F(CameraManagerTest, AFocusedViewStaysInFrontOfAWallBetweenItAndWhatItShows) {
    StartScene();
    // The spot at (4, 0, 6) looks along -z: the camera would stand at (4, 1, 5)
    // looking at (4, 1.5, 6). A wall across z = 5.5 stands in between.
    tw::SceneObject& wall = *engine.ActiveScene().CreateObject("Wall");
    wall.GetTransform().SetPosition({4, 1, 5.5f});
    wall.AddComponent<tw::BoxCollider>()->size = {4, 4, 0.1f};
    engine.Get<tw::PhysicsWorld>().SyncTransforms();
    cm->FocusThis(true, &T("/Spot"));
    RunFor(3.0);
    const Vector3 at = Cam().position();
    EXPECT_GT(at.z, 5.55f) << "on the spot's side of the wall, at z " << at.z;
    EXPECT_LT(at.z, 6.0f) << "still in front of the spot";
    const Vector3 look = tw::math::Normalize(Vector3(4, 1.5f, 6) - Vector3(4, 1, 5));
    EXPECT_TRUE(Near(Cam().forward(), look, 0.02f)) << "the view it was to have";
}

TEST_F(CameraManagerTest, FocusWithoutATargetLeavesTheCameraWhereItIs) {
    StartScene();
    RunFor(0.5);
    const Vector3 before = Cam().position();
    cm->Focus(true);
    RunFor(1.0);
    EXPECT_TRUE(Near(Cam().position(), before));
}

TEST_F(CameraManagerTest, ReleasesThroughFocusThisRestoreTheSceneSpeeds) {
    StartScene();
    struct Step {
        const char* what;
        std::function<void()> call;
        float move, rotate;
    };
    tw::Transform* spot = &T("/Spot");
    const Step steps[] = {
        {"focus with given speeds", [&] { cm->FocusThis(true, spot, 5, 3); }, 5, 3},
        {"release ignores the given speeds", [&] { cm->FocusThis(false, nullptr, 1, 1); }, 10, 4},
        {"focus with given speeds again", [&] { cm->FocusThis(true, spot, 2, 2); }, 2, 2},
        {"a plain release keeps them", [&] { cm->Focus(false); }, 2, 2},
        {"focus with the scene speeds", [&] { cm->FocusThis(true, spot); }, 10, 4},
        {"release", [&] { cm->FocusThis(false, nullptr); }, 10, 4},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.call();
        EXPECT_EQ(cm->MoveSpeed, s.move);
        EXPECT_EQ(cm->RotationSpeed, s.rotate);
    }
}

TEST_F(CameraManagerTest, FocusAndReleaseSnapTheRigToThePlayerOnFootAndDriving) {
    StartScene();
    tw::Transform& father = T("/Father");
    for (bool driving : {false, true}) {
        SCOPED_TRACE(driving ? "driving" : "on foot");
        GetIntoTheCar(driving);
        father.SetPositionAndRotation({3, 0, -2}, tw::math::Euler(0, 40, 0));
        cm->Focus(true);
        EXPECT_TRUE(Near(Rig().position(), father.position()));
        EXPECT_LT(tw::math::Angle(Rig().rotation(), father.rotation()), 0.01f);
        father.SetPositionAndRotation({-1, 0, 7}, tw::math::Euler(0, 200, 0));
        RunFor(0.2);
        cm->Focus(false);
        EXPECT_TRUE(Near(Rig().position(), father.position()));
        EXPECT_LT(tw::math::Angle(Rig().rotation(), father.rotation()), 0.01f);
        ExpectSystems(!driving, driving);

        // On foot a release gives control back even when something else had taken
        // it; in the car the walking controls stay off.
        playerInput->CanControl = false;
        cm->FocusThis(false, nullptr);
        EXPECT_EQ(CanControl(), !driving);
    }
}

TEST_F(CameraManagerTest, FocusReleasedAfterGettingIntoTheCarHandsOverToTheCarCamera) {
    StartScene();
    cm->FocusThis(true, &T("/Spot"));
    RunFor(1.0);
    GetIntoTheCar(true);
    // While focused neither camera system runs; the glide goes on.
    ExpectSystems(false, false);
    RunFor(0.5);
    ASSERT_FALSE(Near(Cam().localPosition(), cm->GamePlayerCameraLocalPosition));

    cm->FocusThis(false, nullptr);
    ExpectSystems(false, true);
    EXPECT_EQ(Cam().localPosition(), Vector3(0, 0, -3));
    EXPECT_LT(tw::math::Angle(Cam().rotation(), tw::math::Identity()), 0.01f);
    // The walking controls stay off in the car; the drive's end gives them back.
    EXPECT_FALSE(CanControl());
    GetIntoTheCar(false);
    EXPECT_TRUE(CanControl());
}

TEST_F(CameraManagerTest, DriveSwitchesBetweenTheOrbitRigAndTheCarCamera) {
    StartScene();
    Cam().SetRotation(tw::math::Euler(20, 30, 0));
    cm->Drive(true);
    ExpectSystems(false, true);
    EXPECT_LT(tw::math::Angle(Cam().rotation(), tw::math::Identity()), 0.01f);

    tw::Transform& pivot = T("/CameraRig/Pivot");
    pivot.SetLocalPosition({0, 4, 1});
    cm->Drive(false);
    ExpectSystems(true, false);
    EXPECT_EQ(pivot.localPosition(), Vector3(0, 1.5f, 0));
    EXPECT_FALSE(cm->focus);
}

TEST_F(CameraManagerTest, SetCameraRotationAndPositionTakesThePoseWithinTheParent) {
    StartScene();
    cm->SetCameraRotationAndPosition(&T("/Shelf/Mark"));
    EXPECT_TRUE(Near(Rig().position(), {2, 0, 0}));
    EXPECT_LT(tw::math::Angle(Rig().rotation(), tw::math::Euler(0, 90, 0)), 0.01f);
    // The rig keeps that heading as it goes on following: it does not swing back.
    for (int i = 0; i < 30; ++i) engine.Step(1.0 / 60);
    EXPECT_LT(tw::math::Angle(Rig().rotation(), tw::math::Euler(0, 90, 0)), 0.5f);
    cm->SetTarget(&T("/Spot"));
    EXPECT_EQ(cm->Target.Get(), &T("/Spot"));
    EXPECT_FALSE(cm->focus);
}

}  // namespace
}  // namespace game
