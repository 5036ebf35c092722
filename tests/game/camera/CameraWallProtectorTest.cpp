#include "game/camera/CameraWallProtector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Layers.h"
#include "engine/scene/SceneObject.h"
#include "engine/serial/Content.h"
#include "engine/serial/SceneLoader.h"
#include "game/core/GameSystems.h"

namespace game {
namespace {

using tw::Vector3;

// The camera rig prefab at the origin facing +z: the pivot at (0, 1.5, 0) and
// the camera 3 m behind it. Walls are boxes across the line behind the pivot.
class CameraWallProtectorTest : public ::testing::Test {
protected:
    void SetUp() override {
        tw::Content::Init(std::string(TW_SOURCE_DIR) + "/content");
        auto r = tw::SceneLoader::LoadSceneJson(
            tw::Json::parse(R"({ "format": 1, "objects": [ { "prefab": "camera/CameraRig", "name": "CameraRig" } ] })"),
            "test.scene.json", "Test");
        ASSERT_TRUE(r.scene) << (r.faults.empty() ? std::string() : r.faults.front().ToString());
        engine.SetActiveScene(std::move(r.scene));
        protector = engine.Find("/CameraRig")->GetComponent<CameraWallProtector>();
        ASSERT_NE(protector, nullptr);
        Frame();
    }

    // A wall 4 m wide and 1 m thick whose near face is `behind` metres behind the pivot
    // (`x` shifts it sideways).
    tw::BoxCollider* Wall(float behind, float x = 0, const std::string& name = "Wall") {
        return Box(name, {x, 1.5f, -behind - 0.5f}, {4, 4, 1});
    }
    // A static box of `size` centred at `centre` (world space).
    tw::BoxCollider* Box(const std::string& name, Vector3 centre, Vector3 size) {
        tw::SceneObject* o = engine.ActiveScene().CreateObject(name);
        o->GetTransform().SetPosition(centre);
        auto* box = o->AddComponent<tw::BoxCollider>();
        box->size = size;
        world.SyncTransforms();
        return box;
    }
    void Frame() { engine.Step(kDt); }
    void RunFor(double seconds) { engine.RunFor(seconds, kDt); }
    float Distance() { return -Camera().localPosition().z; }
    tw::Transform& Camera() { return *engine.Find("/CameraRig/Pivot/MainCamera")->GetComponent<tw::Transform>(); }

    static constexpr double kDt = 1.0 / 60.0;
    tw::LogCapture log;
    tw::Engine engine;
    int systems =
        (game::AddGameSystems(engine), 0);  // every system the game has, before the references below
    tw::PhysicsWorld& world = engine.Get<tw::PhysicsWorld>();
    CameraWallProtector* protector = nullptr;
};

TEST_F(CameraWallProtectorTest, PullsInQuicklyInFrontOfAWallAndReturnsSlowly) {
    ASSERT_FLOAT_EQ(protector->m_OriginalDist, 3.0f);
    EXPECT_FALSE(protector->protecting());
    tw::BoxCollider* wall = Wall(1.0f);

    // In with 0.05 s: most of the way within 0.1 s (0.4 s would still be near 3).
    RunFor(0.1);
    EXPECT_TRUE(protector->protecting());
    EXPECT_LT(Distance(), 1.3f);
    RunFor(0.5);
    EXPECT_NEAR(Distance(), 1.0f, 0.01f);
    EXPECT_EQ(Camera().localPosition().x, 0.0f);
    EXPECT_EQ(Camera().localPosition().y, 0.0f);

    // Out with 0.4 s: about 60 % of the way after 0.4 s, and never past 3.
    wall->GetSceneObject().SetActive(false);
    RunFor(0.1);
    EXPECT_FALSE(protector->protecting());
    EXPECT_LT(Distance(), 1.6f);
    RunFor(0.3);
    EXPECT_GT(Distance(), 1.8f);
    EXPECT_LT(Distance(), 2.6f);
    float farthest = 0;
    for (int i = 0; i < 180; ++i) {
        Frame();
        farthest = std::max(farthest, Distance());
    }
    EXPECT_NEAR(Distance(), 3.0f, 0.01f);
    EXPECT_LE(farthest, 3.0f);
}

TEST_F(CameraWallProtectorTest, NeverComesCloserThanTheClosestDistance) {
    Wall(0.25f);
    float nearest = 3;
    for (int i = 0; i < 60; ++i) {
        Frame();
        nearest = std::min(nearest, Distance());
    }
    EXPECT_TRUE(protector->protecting());
    EXPECT_FLOAT_EQ(nearest, 0.5f);
    EXPECT_FLOAT_EQ(Distance(), 0.5f);
}

TEST_F(CameraWallProtectorTest, OnlyObstaclesPullTheCameraIn) {
    struct Case {
        const char* what;
        bool trigger;
        bool body;
        int layer;
        int dontClipLayers;
        bool protects;
    };
    const Case cases[] = {
        {"static wall", false, false, 0, 0, true},
        {"static wall on another layer", false, false, 9, 0, true},
        {"trigger volume", true, false, 0, 0, false},
        {"body on the layer the mask value names", false, true, 0, 0, true},
        {"body on another layer", false, true, 9, 0, false},
        {"body on layer 9 with the value 9", false, true, 9, 9, true},
        {"static wall that ignores casts", false, false, tw::Layers::kIgnoreRaycast, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        protector->DontClipLayers = c.dontClipLayers;
        tw::BoxCollider* wall = Wall(1.0f);
        wall->isTrigger = c.trigger;
        wall->GetSceneObject().SetLayer(c.layer);
        if (c.body) wall->GetSceneObject().AddComponent<tw::Rigidbody>()->isKinematic = true;
        world.SyncTransforms();
        RunFor(0.5);
        EXPECT_EQ(protector->protecting(), c.protects);
        EXPECT_NEAR(Distance(), c.protects ? 1.0f : 3.0f, 0.02f);
        engine.DestroyImmediate(&wall->GetSceneObject());
        RunFor(3.0);
        ASSERT_NEAR(Distance(), 3.0f, 0.01f);
    }
}

TEST_F(CameraWallProtectorTest, AProbeThatStartsInsideSomethingGoesOnAsAThinRay) {
    // The probe's sphere sits 0.1 m in front of the pivot, (0, 1.5, 0.1), radius 0.1.
    struct Part {
        Vector3 centre, size;
    };
    struct Case {
        const char* what;
        std::vector<Part> parts;
        bool protects;
        float distance;
    };
    // A post 1 m behind whose edge passes 0.07 m beside the probe's line: the
    // sphere touches it, a thin ray does not.
    const Part post{{0.12f, 1.5f, -1.05f}, {0.1f, 4, 0.1f}};
    // A block beside the line that the start sphere touches but the line misses.
    const Part block{{0.15f, 1.5f, 0.1f}, {0.2f, 0.2f, 0.2f}};
    // A thin wall across the pivot itself (z -0.05..0.15): the swept sphere and a ray
    // from the same start would both begin inside it; the ray from 0.1 m further on
    // meets its front face.
    const Part wallAtThePivot{{0, 1.5f, 0.05f}, {4, 4, 0.2f}};
    const Case cases[] = {
        {"clear start: the swept sphere finds the post", {post}, true, 1.0f},
        {"start touching a block: the thin ray passes the post", {block, post}, false, 3.0f},
        {"pivot inside a wall: pulled in as far as allowed", {wallAtThePivot}, true, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<tw::SceneObject*> made;
        for (const Part& p : c.parts) made.push_back(&Box("Part", p.centre, p.size)->GetSceneObject());
        RunFor(0.5);
        EXPECT_EQ(protector->protecting(), c.protects);
        EXPECT_NEAR(Distance(), c.distance, 0.02f);
        for (tw::SceneObject* o : made) engine.DestroyImmediate(o);
        RunFor(3.0);
        ASSERT_NEAR(Distance(), 3.0f, 0.01f);
    }
}

TEST_F(CameraWallProtectorTest, HitsAtTheSameDistanceEitherDecide) {
    // Two walls side by side whose faces meet on the probe's line.
    Wall(1.0f, -2.0f, "Left");
    Wall(1.0f, 2.0f, "Right");
    RunFor(0.5);
    EXPECT_TRUE(protector->protecting());
    EXPECT_NEAR(Distance(), 1.0f, 0.01f);

    // The comparer is a strict order, so sorting ties is well defined.
    CameraWallProtector::RayHitComparer less;
    tw::RaycastHit a, b;
    a.distance = b.distance = 1;
    EXPECT_FALSE(less(a, b));
    EXPECT_FALSE(less(b, a));
    b.distance = 2;
    EXPECT_TRUE(less(a, b));
    EXPECT_FALSE(less(b, a));
}

}  // namespace
}  // namespace game
