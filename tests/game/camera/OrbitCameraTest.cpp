#include "game/camera/OrbitCamera.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/base/Log.h"
#include "engine/input/Cursor.h"
#include "engine/input/Input.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Screen.h"
#include "engine/serial/Content.h"
#include "engine/serial/SceneLoader.h"
#include "engine/services/Application.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiSystem.h"
#include "game/core/GameSystems.h"

namespace game {
namespace {

using tw::Vector2;
using tw::Vector3;

// The camera rig prefab and a player at the origin, on a 1920 x 1080 screen.
class OrbitCameraTest : public ::testing::Test {
protected:
    void SetUp() override { tw::Content::Init(std::string(TW_SOURCE_DIR) + "/content"); }

    // Loads the scene on `platform` (read by the rig when it is enabled), runs one frame.
    void Load(tw::RuntimePlatform platform, const std::string& extraObjects = "") {
        app.SetPlatform(platform);
        std::string json = R"({ "format": 1, "objects": [
            { "name": "Father", "tag": "Player" },
            { "prefab": "camera/CameraRig", "name": "CameraRig" })" +
                           (extraObjects.empty() ? "" : ", " + extraObjects) + " ] }";
        auto r = tw::SceneLoader::LoadSceneJson(tw::Json::parse(json), "test.scene.json", "Test");
        ASSERT_TRUE(r.scene) << (r.faults.empty() ? std::string() : r.faults.front().ToString());
        engine.SetActiveScene(std::move(r.scene));
        rig = engine.Find("/CameraRig")->GetComponent<OrbitCamera>();
        ASSERT_NE(rig, nullptr);
        Frame();
    }
    void Frame() { engine.Step(kDt); }
    void Frames(int n) { engine.Frames(n, kDt); }
    tw::Transform& Root() { return rig->GetTransform(); }
    tw::Transform& Pivot() { return *Root().GetChild(0); }
    float Yaw(const tw::Transform& t) { return t.localEulerAngles().y; }
    // One mouse move of `delta` pixels, with the middle button held or not, and the frame that reads it.
    void MouseStep(Vector2 delta, bool middleHeld) {
        input.Feed().MouseButton(2, middleHeld);
        mouse += delta;
        input.Feed().MouseMove(mouse);
        Frame();
    }
    // A finger put down at `from` and moved to `to`, each in its own frame.
    void Drag(int finger, Vector2 from, Vector2 to) {
        input.Feed().TouchBegin(finger, from);
        Frame();
        input.Feed().TouchMove(finger, to);
        Frame();
    }

    static constexpr double kDt = 1.0 / 60.0;
    Vector2 mouse{960, 540};
    tw::LogCapture log;
    tw::Engine engine;
    int systems =
        (game::AddGameSystems(engine), 0);  // every system the game has, before the references below
    tw::Input& input = engine.Get<tw::Input>();
    tw::Application& app = engine.Get<tw::Application>();
    OrbitCamera* rig = nullptr;
};

TEST_F(OrbitCameraTest, DesktopTurnsOnlyWhileTheMiddleButtonIsHeld) {
    Load(tw::RuntimePlatform::Desktop);
    EXPECT_FALSE(rig->Mobile);
    MouseStep({0, 0}, false);  // places the mouse
    for (int i = 0; i < 5; ++i) MouseStep({50, 30}, false);
    EXPECT_EQ(rig->x, 0.0f);
    EXPECT_EQ(rig->y, 0.0f);
    EXPECT_EQ(rig->m_LookAngle, 0.0f);

    // 100 px with the button held is 10 units of "Mouse X": 15 degrees, turned in the next frame.
    MouseStep({100, 0}, true);
    EXPECT_FLOAT_EQ(rig->x, 10.0f);
    EXPECT_EQ(rig->m_LookAngle, 0.0f);
    MouseStep({0, 0}, true);
    EXPECT_FLOAT_EQ(rig->m_LookAngle, 15.0f);
    EXPECT_NEAR(Yaw(Root()), 15.0f, 1e-3f);
    EXPECT_EQ(rig->x, 0.0f);

    for (int i = 0; i < 3; ++i) MouseStep({100, 0}, false);
    EXPECT_FLOAT_EQ(rig->m_LookAngle, 15.0f);
}

TEST_F(OrbitCameraTest, PhoneFingerMovedThenHeldKeepsTurningUntilLifted) {
    Load(tw::RuntimePlatform::Android);
    ASSERT_TRUE(rig->Mobile);
    Drag(1, {1500, 500}, {1520, 510});
    EXPECT_FLOAT_EQ(rig->x, 2.0f);
    EXPECT_FLOAT_EQ(rig->y, 1.0f);

    // Held still: the last movement keeps turning the rig by 2 x 1.5 degrees a frame.
    const float before = rig->m_LookAngle;
    Frames(4);
    EXPECT_FLOAT_EQ(rig->x, 2.0f);
    EXPECT_NEAR(rig->m_LookAngle - before, 4 * 3.0f, 1e-4f);

    input.Feed().TouchEnd(1, {1520, 510});
    Frames(2);
    EXPECT_EQ(rig->x, 0.0f);
    EXPECT_EQ(rig->y, 0.0f);
    const float lifted = rig->m_LookAngle;
    Frames(3);
    EXPECT_EQ(rig->m_LookAngle, lifted);
}

TEST_F(OrbitCameraTest, TimeScaleZeroNeitherTurnsNorTakesInput) {
    Load(tw::RuntimePlatform::IPhone);
    Drag(1, {1500, 500}, {1520, 500});
    ASSERT_FLOAT_EQ(rig->x, 2.0f);

    engine.GetTime().SetTimeScale(0);
    const float frozen = rig->m_LookAngle;
    const tw::Quaternion rootRotation = Root().localRotation();
    input.Feed().TouchMove(1, {1570, 500});
    Frames(5);
    EXPECT_EQ(rig->m_LookAngle, frozen);
    EXPECT_EQ(rig->x, 2.0f);  // the new movement was not read
    EXPECT_EQ(Root().localRotation(), rootRotation);

    engine.GetTime().SetTimeScale(1);
    Frames(2);
    EXPECT_GT(rig->m_LookAngle, frozen);
}

TEST_F(OrbitCameraTest, TouchesLeftOfTheTurnAreaOrOverUIDoNotTurn) {
    // A 400 x 400 panel in the middle of the screen: x 760..1160, y 340..740.
    Load(tw::RuntimePlatform::Android, R"({ "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
        { "name": "Panel", "rect": { "sizeDelta": [400, 400] }, "components": [ { "type": "Image" } ] } ] })");
    struct Case {
        const char* what;
        Vector2 from, to;
        bool turns;
    };
    // The turn area starts right of 1920 / 2.5 = 768 px.
    const Case cases[] = {
        {"left of 40 % of the width", {700, 900}, {720, 900}, false},
        {"just right of 40 %", {760, 900}, {780, 900}, true},
        {"over the panel", {1000, 540}, {1020, 540}, false},
        {"right of the panel", {1500, 540}, {1520, 540}, true},
        // A drag that began on the panel (a puzzle piece carried off it) stays the UI's.
        {"from the panel to beside it", {1100, 540}, {1500, 540}, false},
    };
    int finger = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Drag(finger, c.from, c.to);
        EXPECT_EQ(rig->x != 0.0f, c.turns);
        input.Feed().TouchEnd(finger, c.to);
        Frames(2);
        ASSERT_EQ(rig->x, 0.0f);
        ++finger;
    }
}

TEST_F(OrbitCameraTest, ArcheryReadsTheVirtualTouchAxes) {
    Load(tw::RuntimePlatform::Android);
    rig->Archery = true;
    input.Feed().SetAxis("TouchX", 0.5f);
    Frame();
    EXPECT_NEAR(rig->x, 0.5f * static_cast<float>(kDt) * 5, 1e-6f);
    EXPECT_EQ(rig->y, 0.0f);
}

TEST_F(OrbitCameraTest, VerticalAutoReturnMapsInputStraightToPitch) {
    Load(tw::RuntimePlatform::Desktop);
    rig->m_VerticalAutoReturn = true;
    MouseStep({0, 0}, true);
    struct Case {
        float pixelsUp;
        float pitch;
    };
    // "Mouse Y" is pixels x 0.1; up looks up (negative pitch) to -m_TiltMin, down to m_TiltMax.
    const Case cases[] = {{5, -22.5f}, {-5, 37.5f}, {20, -45}, {-20, 75}, {0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pixelsUp);
        MouseStep({0, c.pixelsUp}, true);
        EXPECT_FLOAT_EQ(rig->m_TiltAngle, c.pitch);
        // Without input the pitch is exactly level again.
        MouseStep({0, 0}, true);
        EXPECT_EQ(rig->m_TiltAngle, 0.0f);
    }
}

TEST_F(OrbitCameraTest, PitchStopsAtTheTiltLimits) {
    Load(tw::RuntimePlatform::Desktop);
    MouseStep({0, 0}, true);
    for (int i = 0; i < 10; ++i) MouseStep({0, 100}, true);
    EXPECT_FLOAT_EQ(rig->m_TiltAngle, -45.0f);
    EXPECT_LT(tw::math::Angle(Pivot().localRotation(), tw::math::Euler(-45, 0, 0)), 0.01f);
    for (int i = 0; i < 20; ++i) MouseStep({0, -100}, true);
    EXPECT_FLOAT_EQ(rig->m_TiltAngle, 75.0f);
    EXPECT_LT(tw::math::Angle(Pivot().localRotation(), tw::math::Euler(75, 0, 0)), 0.01f);
}

TEST_F(OrbitCameraTest, FollowsOnTheOccasionItsUpdateTypeNames) {
    for (UpdateType type : {UpdateType::PhysicsStep, UpdateType::LateFrame, UpdateType::ManualUpdate}) {
        SCOPED_TRACE(static_cast<int>(type));
        Load(tw::RuntimePlatform::Desktop);
        rig->m_UpdateType = type;
        engine.Find("/Father")->GetTransform().SetPosition({10, 0, 0});
        Frames(30);
        const float x = Root().position().x;
        if (type == UpdateType::ManualUpdate) {
            EXPECT_EQ(x, 0.0f);
            rig->ManualUpdate();  // covers deltaTime x m_MoveSpeed (6) of the way
            EXPECT_NEAR(Root().position().x, 10 * 6 * static_cast<float>(kDt), 1e-4f);
        } else {
            EXPECT_GT(x, 5.0f);
            EXPECT_LT(x, 10.0f);
        }
    }
}

// A father a level puts far away is joined at once; one who walks is followed.
TEST_F(OrbitCameraTest, ATargetPlacedFarAwayIsJoinedInOneStep) {
    Load(tw::RuntimePlatform::Desktop);
    rig->m_UpdateType = UpdateType::ManualUpdate;
    tw::Transform& father = engine.Find("/Father")->GetTransform();
    father.SetPosition({OrbitCamera::kPlacedDistance * 0.9f, 0, 0});
    rig->ManualUpdate();
    EXPECT_LT(Root().position().x, OrbitCamera::kPlacedDistance * 0.9f * 0.5f) << "near: the rig glides";
    father.SetPosition({150, 0, 7});
    rig->ManualUpdate();
    EXPECT_EQ(Root().position(), father.position());
}

// Switched off and on again (a focus, a drive) with the rig turned, the
// camera still looks the rig's way: the pivot keeps its own turn within the
// rig, not the rig's heading added a second time.
TEST_F(OrbitCameraTest, ReEnabledWhileTurnedTheCameraLooksTheRigsWay) {
    Load(tw::RuntimePlatform::Desktop);
    Root().SetRotation(tw::math::Euler(0, 90, 0));
    rig->m_LookAngle = 90;
    Frame();
    rig->SetEnabled(false);
    rig->SetEnabled(true);
    Frames(30);
    EXPECT_NEAR(Yaw(Root()), 90, 0.5f);
    EXPECT_NEAR(Pivot().eulerAngles().y, 90, 0.5f) << "the pivot looks where the rig looks";
}

TEST_F(OrbitCameraTest, FindsThePlayerAgainWhenTheTargetGoesInactive) {
    Load(tw::RuntimePlatform::Desktop, R"({ "name": "Mother", "active": false, "tag": "Player" })");
    ASSERT_EQ(rig->Target(), &engine.Find("/Father")->GetTransform());
    engine.Find("/Father")->SetActive(false);
    engine.Find("/Mother")->SetActive(true);
    Frames(3);
    EXPECT_EQ(rig->Target(), &engine.Find("/Mother")->GetTransform());

    // Without auto-targeting an inactive target stays the target.
    rig->m_AutoTargetPlayer = false;
    engine.Find("/Father")->SetActive(true);
    engine.Find("/Mother")->SetActive(false);
    Frames(3);
    EXPECT_EQ(rig->Target(), &engine.Find("/Mother")->GetTransform());
}

TEST_F(OrbitCameraTest, FocusLooksAtTheFocusTargetAndTakesNoInput) {
    Load(tw::RuntimePlatform::Desktop, R"({ "name": "Door", "position": [10, 0, 0] })");
    rig->xRotationAnglePivot = 10;
    rig->focus = true;
    rig->focusTarget = &engine.Find("/Door")->GetTransform();
    MouseStep({0, 0}, true);
    for (int i = 0; i < 180; ++i) MouseStep({40, 40}, true);
    EXPECT_EQ(rig->x, 0.0f);
    EXPECT_NEAR(Yaw(Root()), 90.0f, 0.5f);
    EXPECT_NEAR(rig->m_LookAngle, Yaw(Root()), 2.0f);  // the heading follows the root
    EXPECT_LT(tw::math::Angle(Pivot().localRotation(), tw::math::Euler(10, 0, 0)), 0.01f);
}

TEST_F(OrbitCameraTest, FocusWithoutAFocusTargetTakesInputButKeepsTheRootsHeading) {
    Load(tw::RuntimePlatform::Desktop);
    Root().SetLocalRotation(tw::math::Euler(0, 30, 0));
    rig->focus = true;
    MouseStep({0, 0}, true);
    for (int i = 0; i < 5; ++i) MouseStep({40, 20}, true);
    // The input is read and pitches the pivot (2 units a frame, 3 degrees up each)...
    EXPECT_FLOAT_EQ(rig->x, 4.0f);
    EXPECT_FLOAT_EQ(rig->m_TiltAngle, -15.0f);
    EXPECT_LT(tw::math::Angle(Pivot().localRotation(), tw::math::Euler(-15, 0, 0)), 0.01f);
    // ...but the heading stays wherever the root was turned.
    EXPECT_NEAR(rig->m_LookAngle, 30.0f, 1e-3f);
    EXPECT_NEAR(Yaw(Root()), 30.0f, 1e-3f);
}

TEST_F(OrbitCameraTest, PlayerLockTurnsThePlayerToTheRigHeading) {
    Load(tw::RuntimePlatform::Desktop);
    rig->PlayerLock = true;
    MouseStep({0, 0}, true);
    MouseStep({600, 0}, true);  // 60 units: 90 degrees
    MouseStep({0, 0}, false);
    engine.RunFor(4.0, kDt);
    EXPECT_NEAR(Yaw(engine.Find("/Father")->GetTransform()), 90.0f, 0.5f);
}

TEST_F(OrbitCameraTest, LockedCursorIsHiddenWhileTheRigRunsAndFreedWhenItStops) {
    Load(tw::RuntimePlatform::Desktop);
    EXPECT_FALSE(input.GetCursor().locked());
    rig->m_LockCursor = true;
    input.Feed().MouseButton(0, true);
    Frame();
    input.Feed().MouseButton(0, false);
    Frame();
    EXPECT_TRUE(input.GetCursor().locked());
    EXPECT_FALSE(input.GetCursor().visible());
    rig->SetEnabled(false);
    EXPECT_FALSE(input.GetCursor().locked());
    EXPECT_TRUE(input.GetCursor().visible());
}

}  // namespace
}  // namespace game
