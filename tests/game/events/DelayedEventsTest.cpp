/*
 * Checks delayed events and a group of small scene behaviours: timed hiding and destroying,
 * placing, rotating, model set-up tools, a sprite trail and drawn waypoints. The tests share one
 * scene text, which SetUp starts afresh for each, so behaviours that act on start have already
 * done so when a test begins. A test then calls a component or lets time pass, by frames with
 * Frames or by seconds with RunFor, and reads the objects. Delayed events are seen through the
 * lines they write to the log.
 */
#include <string>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Transform.h"
#include "engine/ui/GUI.h"
#include "game/camera/CameraManager.h"
#include "game/events/DelayTriggerEvent.h"
#include "game/events/GenerateColliders.h"
#include "game/events/HeavyGangsterAutoRotate.h"
#include "game/events/PositionRotationSet.h"
#include "game/events/Rotate.h"
#include "game/events/ShadowSetting.h"
#include "game/events/Trail.h"
#include "game/events/WayPointGenerator.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshFilter.h"
#include "tests/game/core/SpineFixture.h"

using namespace tw;
using namespace game;
using testsupport::ActivityJson;
using testsupport::SpineSceneJson;

namespace {

// The line serves as a marker: each delay is given its own object's name, so log.Has("Held") tells
// that the event list of Held ran. It is pasted in as it stands and must need no JSON escaping.
std::string Log(const std::string& line) {
    return R"([ { "target": "/Managers/GameManager", "call": "GameManager.GoogleAnalytic", "arg": ")" + line + R"(" } ])";
}

// Objects S0 to S(n-1), separated by commas but with none in front of the first, so the result
// fits between the brackets of a children array. The trail test finds the sprites by these names.
std::string Sprites(int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += std::string(i ? ", " : "") + R"({ "name": "S)" + std::to_string(i) +
                                       R"(", "components": [ { "type": "SpriteRenderer" } ] })";
    return out;
}

// Timed has a text, a focus point and auto release; Held has just the focus point; Quiet has auto
// release but neither point nor text. The tests rely on these differences, as they do on Long
// having five sprites with NextRound 3 and on Walled already having a collider.
std::string BehaviourScene() {
    return SpineSceneJson("[" + ActivityJson("Level", 100, "7:00 AM") + "]", R"(
      { "name": "Countdown", "active": false, "rect": {}, "components": [ { "type": "Text" } ] },
      { "name": "Look", "position": [0, 1, 4] },
      { "name": "Timed", "components": [
          { "type": "DelayTriggerEvent", "TimerText": "/Countdown:Text", "FocusPoint": "/Look", "foucsAuto": true,
            "Events": )" + Log("Timed") + R"( } ] },
      { "name": "Held", "components": [
          { "type": "DelayTriggerEvent", "FocusPoint": "/Look", "Events": )" + Log("Held") + R"( } ] },
      { "name": "Quiet", "components": [ { "type": "DelayTriggerEvent", "foucsAuto": true, "Events": )" + Log("Quiet") + R"( } ] },
      { "name": "Hidden", "components": [ { "type": "SetFalse" } ] },
      { "name": "Gone", "components": [ { "type": "disable_em" } ] },
      { "name": "City", "active": false },
      { "name": "Activator", "components": [ { "type": "CityActivator", "city": "/City" } ] },
      { "name": "Seven", "components": [ { "type": "DestroyThis" } ] },
      { "name": "Four", "components": [ { "type": "DestroyThisObject" } ] },
      { "name": "Ball", "position": [5, 5, 5], "components": [ { "type": "SphereCollider" }, { "type": "Rigidbody" },
          { "type": "PositionRotationSet" } ] },
      { "name": "Spot", "position": [1, 2, 3], "rotation": [0, 90, 0] },
      { "name": "Spinner", "rotation": [0, 30, 0], "components": [ { "type": "Rotate", "angle": [45, 45, 45] } ] },
      { "name": "Gangster", "components": [ { "type": "HeavyGangsterAutoRotate", "rotation": [0, 60, 0] } ] },
      { "name": "House", "components": [ { "type": "MeshFilter", "mesh": "asset:prefabs/props/meshes/table" },
          { "type": "MeshRenderer" }, { "type": "ShadowSetting", "shadowCasting": "TwoSided" }, { "type": "GenerateColliders" } ],
        "children": [
          { "name": "Walled", "components": [ { "type": "MeshFilter", "mesh": "asset:prefabs/props/meshes/wall" },
              { "type": "MeshRenderer" }, { "type": "BoxCollider" } ] },
          { "name": "Chair", "components": [ { "type": "MeshFilter", "mesh": "asset:prefabs/props/meshes/chair" },
              { "type": "MeshRenderer" } ] } ] },
      { "name": "Long", "components": [ { "type": "Trail", "Speed": 0.1, "NextRound": 3 } ], "children": [ )" + Sprites(5) + R"( ] },
      { "name": "Short", "components": [ { "type": "Trail", "Speed": 0.1 } ], "children": [ )" + Sprites(4) + R"( ] }
    )");
}

class DelayedEventsTest : public testsupport::SpineTest {
protected:
    void SetUp() override {
        SpineTest::SetUp();
        Start(BehaviourScene());
        camera = CameraManager::Instance(engine);
    }
    DelayTriggerEvent& Delay(const std::string& name) { return *Get<DelayTriggerEvent>("/" + name); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Step(kDt);
    }
    CameraManager* camera = nullptr;
};

TEST_F(DelayedEventsTest, ACountdownShowsTheSecondsLeftWhileTheCameraLooksAndThenFires) {
    Delay("Timed").TriggerEvent(5);
    EXPECT_TRUE(camera->focus);
    EXPECT_EQ(camera->Target.Get(), &Find("/Look")->GetTransform());
    EXPECT_TRUE(Find("/Countdown")->activeSelf());
    EXPECT_EQ(TextOf("/Countdown"), "5") << "4.98 shows as 5";
    std::vector<std::string> shown;
    while (!log.Has("Timed") && shown.size() < 400) {
        engine.Step(kDt);
        // Keeps a text only when it changes, so some 300 frames shrink to the six values expected
        // below.
        if (shown.empty() || shown.back() != TextOf("/Countdown")) shown.push_back(TextOf("/Countdown"));
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"5", "4", "3", "2", "1", "0"}));
    EXPECT_NEAR(engine.GetTime().time(), 5, 0.05);
    EXPECT_FALSE(Find("/Countdown")->activeSelf());
    EXPECT_FALSE(camera->focus) << "foucsAuto releases the camera";
}

TEST_F(DelayedEventsTest, TheCameraStaysWithoutAutoReleaseAndIsNeverTouchedWithoutAFocusPoint) {
    Delay("Held").TriggerEvent(0.5);
    RunFor(0.6);
    EXPECT_TRUE(log.Has("Held"));
    EXPECT_TRUE(camera->focus) << "without foucsAuto the camera stays on the point";
    // Releases the camera by hand; otherwise the focus left by Held would hide whether Quiet,
    // which has no focus point, touched it.
    camera->FocusThis(false, nullptr);
    Delay("Quiet").TriggerEvent(0.2);
    EXPECT_FALSE(camera->focus);
    RunFor(0.3);
    EXPECT_TRUE(log.Has("Quiet"));
    EXPECT_FALSE(camera->focus);
}

TEST_F(DelayedEventsTest, NoTimeFiresInTheCallWithACountdownAndAtTheNextFrameWithout) {
    Delay("Timed").TriggerEvent(0);
    EXPECT_TRUE(log.Has("Timed"));
    EXPECT_FALSE(Find("/Countdown")->activeSelf()) << "the countdown never shows";
    Delay("Quiet").TriggerEvent(0);
    EXPECT_FALSE(log.Has("Quiet"));
    engine.Step(kDt);
    EXPECT_TRUE(log.Has("Quiet"));
    // Two delays on one component run side by side and each fires.
    Delay("Quiet").TriggerEvent(0.3);
    // Started second but due first. By 0.5 s both have fired, and with the zero delay above that
    // makes three.
    Delay("Quiet").TriggerEvent(0.1);
    RunFor(0.5);
    EXPECT_EQ(log.Count("Quiet"), 3u);
}

TEST_F(DelayedEventsTest, SmallBehavioursActWhenTheyStartAndAfterTheirDelays) {
    EXPECT_FALSE(Find("/Gone")->activeSelf());
    EXPECT_TRUE(Find("/City")->activeSelf());
    // The waits add up: Hidden is still active at 2.4 s and off at 2.6 s, Four is gone by 4.1 s
    // while Seven remains, and Seven is gone by 7.1 s. A destroyed object is no longer found,
    // whereas Hidden is found but inactive.
    RunFor(2.4);
    EXPECT_TRUE(Find("/Hidden")->activeSelf());
    RunFor(0.2);
    EXPECT_FALSE(Find("/Hidden")->activeSelf());
    RunFor(1.5);
    EXPECT_FALSE(Find("/Four"));
    EXPECT_TRUE(Find("/Seven"));
    RunFor(3);
    EXPECT_FALSE(Find("/Seven"));
}

TEST_F(DelayedEventsTest, PlacingStopsTheBodyAndRotationsFollowTheirRates) {
    // Gives the body a speed first, so that the zero velocity checked below must come from the
    // placing.
    Get<Rigidbody>("/Ball")->SetVelocity({3, 0, 0});
    Get<PositionRotationSet>("/Ball")->SetPositionAndRotation(&Find("/Spot")->GetTransform());
    EXPECT_EQ(Find("/Ball")->GetTransform().position(), Vector3(1, 2, 3));
    EXPECT_NEAR(Find("/Ball")->GetTransform().eulerAngles().y, 90, 1e-3);
    EXPECT_EQ(Get<Rigidbody>("/Ball")->velocity(), Vector3(0, 0, 0));

    // Rotate starts from the object's own orientation and turns 100 degrees a second.
    const float spinnerStart = Find("/Spinner")->GetTransform().eulerAngles().y;
    // RunFor advances in whole frames, so the angle is compared with the time that really passed;
    // exactly 0.5 s would give 50 degrees.
    const double t0 = engine.GetTime().time();
    RunFor(0.5);
    const double elapsed = engine.GetTime().time() - t0;
    EXPECT_NEAR(Find("/Spinner")->GetTransform().eulerAngles().y, spinnerStart + 100 * elapsed, 0.01);
    EXPECT_NEAR(Find("/Spinner")->GetTransform().eulerAngles().x, 0, 1e-3) << "its own angles, not the ones set";

    // The gangster turns 60 x (first frame's time) degrees every physics step: 1 degree at 60 frames a second.
    auto* gangster = Get<HeavyGangsterAutoRotate>("/Gangster");
    EXPECT_NEAR(gangster->rotation.y, 1, 1e-4);
    const float before = Find("/Gangster")->GetTransform().eulerAngles().y;
    Frames(30);  // 0.5 s: 25 physics steps
    // 25 steps of 1 degree; the margin of 1.01 allows one physics step more or fewer, as steps
    // need not line up with frames.
    EXPECT_NEAR(Find("/Gangster")->GetTransform().eulerAngles().y - before, 25, 1.01);
}

TEST_F(DelayedEventsTest, SetUpToolsApplyToTheWholeModelAndRemoveThemselves) {
    // Called on the root alone, yet the children's renderers must change too. The component then
    // removes itself, which is why Get finds nothing afterwards.
    Get<ShadowSetting>("/House")->SetSettings();
    for (const char* path : {"/House", "/House/Walled", "/House/Chair"}) {
        EXPECT_EQ(Get<MeshRenderer>(path)->shadowCastingMode, ShadowCastingMode::TwoSided) << path;
        EXPECT_FALSE(Get<MeshRenderer>(path)->receiveShadows) << path;
    }
    EXPECT_FALSE(Get<ShadowSetting>("/House"));

    Get<GenerateColliders>("/House")->GanerateColliders();
    EXPECT_TRUE(Get<MeshCollider>("/House"));
    EXPECT_TRUE(Get<MeshCollider>("/House/Chair"));
    EXPECT_FALSE(Get<MeshCollider>("/House/Walled")) << "an object with any collider is left alone";
    EXPECT_TRUE(log.Has("Add MeshCollider To Object Named House"));
    EXPECT_TRUE(log.Has("Add MeshCollider To Object Named Chair"));
    EXPECT_FALSE(log.Has("Add MeshCollider To Object Named Walled"));
    EXPECT_EQ(Get<MeshCollider>("/House")->sharedMesh, Get<MeshFilter>("/House")->mesh);
    EXPECT_FALSE(Get<GenerateColliders>("/House"));

    // The first tool removed itself, so a new one is added. Removal also takes the BoxCollider
    // that Walled had from the scene, not just the generated colliders; the check asks for the
    // base type Collider to cover both kinds.
    Find("/House")->AddComponent<GenerateColliders>()->RemoveColliders();
    for (const char* path : {"/House", "/House/Walled", "/House/Chair"}) EXPECT_FALSE(Get<Collider>(path)) << path;
    EXPECT_FALSE(Get<GenerateColliders>("/House"));
}

TEST_F(DelayedEventsTest, ATrailChasesAlongTheRowAndAShortRowBlanksOnce) {
    auto colours = [&](const std::string& row, int n) {
        std::string out;
        // One character per sprite: a hash for an alpha above 0.5, a dot for a blanked one.
        for (int i = 0; i < n; ++i) out += Get<SpriteRenderer>(row + "/S" + std::to_string(i))->color.a > 0.5f ? '#' : '.';
        return out;
    };
    // A blanking wave every 0.1 s; at sprite 3 a colouring wave follows it.
    std::vector<std::string> rows;
    // Row i is the state after about i x 0.1 s. At row 3 the blanking reaches sprite 3 and sprite
    // 0 is coloured again; at row 6 the colouring reaches sprite 3 in turn and sprite 0 goes blank
    // for the second round.
    for (int i = 0; i < 10; ++i) {
        rows.push_back(colours("/Long", 5));
        RunFor(0.1);
    }
    EXPECT_EQ(rows[0], ".####");
    EXPECT_EQ(rows[2], "...##");
    EXPECT_EQ(rows[3], "#...#") << "the colouring wave set off at sprite 3";
    EXPECT_EQ(rows[4], "##...");
    EXPECT_EQ(rows[6], ".###.") << "and it set the next blanking wave off";
    // About 1 s has passed, far more than the 0.4 s a wave needs for four sprites, so a colouring
    // wave would have shown by now.
    EXPECT_EQ(colours("/Short", 4), "....") << "with NextRound sprites or fewer the row stays blank";
}

TEST_F(DelayedEventsTest, WaypointsAreDrawnOnlyInTheDeveloperOverlay) {
    auto* look = Find("/Look");
    auto* gen = look->AddComponent<WayPointGenerator>();
    auto* cam = engine.ActiveScene().CreateObject("Eye");
    cam->SetTag("MainCamera");
    cam->AddComponent<Camera>();
    cam->GetTransform().SetPosition({0, 1, -6});
    for (Vector3 p : {Vector3(-2, 0, 5), Vector3(2, 0, 5), Vector3(0, 2, 8)}) {
        SceneObject* w = engine.ActiveScene().CreateObject("Waypoint");
        w->GetTransform().SetPosition(p);
        gen->waypoints.emplace_back(&w->GetTransform());
    }
    engine.Step(kDt);
    EXPECT_TRUE(ui.Gui().DrawList().vertices.empty()) << "in play nothing is drawn";
    ui.developerOverlay = true;
    engine.Step(kDt);
    // Three discs of 24 slices and three lines (round the loop), four corners each.
    EXPECT_EQ(ui.Gui().DrawList().vertices.size(), (3u * 24 + 3) * 4);
    // The developer key switches it in the window build only.
    ui.developerOverlay = false;
    keys.Feed().KeyDown(UiSystem::kDeveloperKey);
    engine.Step(kDt);
    EXPECT_FALSE(ui.developerOverlay);
    // The key must be seen as released for a frame, so that the next KeyDown counts as a new
    // press; with developerKeys now on, that press switches the overlay.
    keys.Feed().KeyUp(UiSystem::kDeveloperKey);
    engine.Step(kDt);
    ui.developerKeys = true;
    keys.Feed().KeyDown(UiSystem::kDeveloperKey);
    engine.Step(kDt);
    EXPECT_TRUE(ui.developerOverlay);
}

}  // namespace
