// The family's world as content, with real physics: the car's routes and the
// father's walks are clear of every collider and have ground under them all
// the way, and the house's walls stop what they should while its doors let a
// body through.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/store/Store.h"
#include "game/core/GameSystems.h"
#include "engine/render/RenderSettings.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/serial/AssetDatabase.h"
#include "engine/serial/Content.h"
#include "engine/serial/SceneLoader.h"
#include "engine/timeline/TimelineAsset.h"

namespace tw {
namespace {

std::string PathOf(const SceneObject& o) {
    std::string path = o.GetName();
    for (const Transform* p = o.GetTransform().parent(); p; p = p->parent()) path = p->GetSceneObject().GetName() + "/" + path;
    return "/" + path;
}

class WorldTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::vector<LoadFault> faults;
        ASSERT_TRUE(Content::Init(std::string(TW_SOURCE_DIR) + "/content", &faults));
        SceneLoader::Result r = SceneLoader::LoadScene("World");
        for (const LoadFault& f : r.faults) ADD_FAILURE() << f.ToString();
        ASSERT_TRUE(r.scene);
        engine.SetActiveScene(std::move(r.scene));
        engine.Step(1.0 / 60);
        physics.SyncTransforms();
    }
    void TearDown() override { AssetDatabase::Clear(); }

    // The points of a route or walk, in order.
    std::vector<Vector3> PointsOf(const SceneObject& way) {
        std::vector<Vector3> points;
        for (const auto& p : way.Children()) points.push_back(p->GetTransform().position());
        return points;
    }

    // Sweeps a sphere of `radius` with its centre `height` above each leg of
    // `points`; empty when nothing is in the way, else what is and where.
    std::string Obstruction(const std::vector<Vector3>& points, float radius, float height) {
        for (size_t i = 0; i + 1 < points.size(); ++i) {
            const Vector3 from = points[i] + Vector3{0, height, 0}, to = points[i + 1] + Vector3{0, height, 0};
            RaycastHit hit;
            if (physics.SphereCast(from, radius, to - from, hit, glm::length(to - from)))
                return "leg " + std::to_string(i) + " meets " + PathOf(hit.collider->GetSceneObject()) + " near (" +
                       std::to_string(hit.point.x) + ", " + std::to_string(hit.point.z) + ")";
        }
        return {};
    }

    // Empty when the ground lies at y = 0 under every metre of the way.
    std::string Gap(const std::vector<Vector3>& points) {
        for (size_t i = 0; i + 1 < points.size(); ++i) {
            const float len = glm::length(points[i + 1] - points[i]);
            for (float d = 0; d <= len; d += 1) {
                const Vector3 at = points[i] + (points[i + 1] - points[i]) * (d / len);
                RaycastHit hit;
                if (!physics.Raycast(at + Vector3{0, 1, 0}, {0, -1, 0}, hit, 3) || std::fabs(hit.point.y) > 0.01f)
                    return "no ground under (" + std::to_string(at.x) + ", " + std::to_string(at.z) + ")";
            }
        }
        return {};
    }

    Engine engine;
    int systems = (game::AddGameSystems(engine), engine.Get<Store>().OpenInMemory(), 0);  // the systems the world's scene uses
    PhysicsWorld& physics = engine.Get<PhysicsWorld>();
};

TEST_F(WorldTest, TheCarsRoutesAndTheFathersWalksAreClearAndOnTheGround) {
    struct Kind {
        const char* group;
        float radius;
        std::vector<float> heights;
        size_t atLeast;
    };
    // The car is 1.9 m wide and its body rises to 1.4 m; the father is a
    // capsule 0.6 m across and 1.8 m tall.
    const Kind kinds[] = {{"/World/Routes", 0.95f, {1.25f}, 2}, {"/World/Walks", 0.3f, {0.35f, 1.0f, 1.5f}, 6}};
    for (const Kind& k : kinds) {
        SceneObject* group = engine.ActiveScene().Find(k.group);
        ASSERT_TRUE(group) << k.group;
        EXPECT_GE(group->Children().size(), k.atLeast) << k.group;
        for (const auto& way : group->Children()) {
            SCOPED_TRACE(PathOf(*way));
            const std::vector<Vector3> points = PointsOf(*way);
            ASSERT_GE(points.size(), 2u);
            for (float h : k.heights) EXPECT_EQ(Obstruction(points, k.radius, h), "") << "at height " << h;
            EXPECT_EQ(Gap(points), "");
        }
    }
}

TEST_F(WorldTest, WallsAndGlassStopABodyAndEveryDoorwayLetsOneThrough) {
    struct Case {
        const char* what;
        Vector3 from, to;
        bool passes;
    };
    const Case cases[] = {
        {"in at the front door", {-3, 1, -1.5f}, {-3, 1, 1.5f}, true},
        {"through the front wall beside it", {-5, 1, -1.5f}, {-5, 1, 1.5f}, false},
        {"through a front window's glass", {2.5f, 1.45f, -1.5f}, {2.5f, 1.45f, 1.5f}, false},
        {"from the living room into the bedroom", {-5.5f, 1, 3.5f}, {-5.5f, 1, 6.5f}, true},
        {"through the wall between them", {-3.4f, 1, 3.5f}, {-3.4f, 1, 6.5f}, false},
        {"from the living room into the kitchen", {-1.5f, 1, 2.5f}, {1.5f, 1, 2.5f}, true},
        {"from the bedroom into the bathroom", {-3.5f, 1, 8.5f}, {-1.5f, 1, 8.5f}, true},
        {"through the bathroom's wall to the children's room", {0.5f, 1, 6.5f}, {2.5f, 1, 6.5f}, false},
        {"from the kitchen into the children's room", {4.5f, 1, 3.5f}, {4.5f, 1, 6.5f}, true},
        {"out of the kitchen's side door", {7, 1, 1.5f}, {9.6f, 1, 1.5f}, true},
        {"out through the kitchen's east wall", {7, 1, 4.5f}, {9.6f, 1, 4.5f}, false},
        {"out of the garden door", {6.5f, 1, 9}, {6.5f, 1, 11.5f}, true},
        {"into the clothes shop", {-28, 1, -7}, {-28, 1, -3}, true},
        {"through its display window", {-24.4f, 1.5f, -7}, {-24.4f, 1.5f, -3}, false},
        {"into the school's wall", {34, 1, -23}, {34, 1, -28}, false},
        {"out of the world through its hedge", {0, 0.8f, 29}, {0, 0.8f, 35}, false},
    };
    for (const Case& c : cases) {
        RaycastHit hit;
        const bool blocked = physics.SphereCast(c.from, 0.3f, c.to - c.from, hit, glm::length(c.to - c.from));
        EXPECT_EQ(!blocked, c.passes) << c.what << (blocked ? ": meets " + PathOf(hit.collider->GetSceneObject()) : "");
    }
}

// No cutscene's camera passes through a wall or a piece of furniture: a
// camera inside a wardrobe shows a grey column across the picture. The
// camera's keys are sampled along the whole timeline, in the room they are
// staged in (as the gameplay scene binds the rooms) or in the world.
TEST_F(WorldTest, CutsceneCamerasStayClearOfTheWorldsColliders) {
    const char* kTimelines[] = {"WakeUp", "WifeWakeup", "GettingReady", "WifeMakingBreakfast", "EatingBreakfast",
                                "PuzzleProblem", "GivingGiftstoWife", "PickingUpKids", "GettingReadyToSleep", "Sleeping"};
    const std::pair<const char*, const char*> kRooms[] = {{"Bedroom", "/World/House/Bedroom"}, {"Kitchen", "/World/House/Kitchen"}};
    for (const char* name : kTimelines) {
        SCOPED_TRACE(name);
        auto timeline = AssetDatabase::Load<TimelineAsset>(std::string("timelines/") + name);
        ASSERT_TRUE(timeline);
        const TimelineTrack* camera = nullptr;
        for (const TimelineTrack& t : timeline->tracks)
            if (t.name == "Camera" && t.type == TrackType::Transform) camera = &t;
        ASSERT_TRUE(camera);
        const Transform* space = nullptr;
        for (const auto& [track, path] : kRooms)
            if (camera->space == track) space = &engine.ActiveScene().Find(path)->GetTransform();
        ASSERT_TRUE(camera->space.empty() || space) << "a room the test does not know: " << camera->space;
        for (double t = 0; t <= camera->End() + 1e-9; t += 0.05) {
            const Vector3 local = camera->PositionAt(t);
            const Vector3 at = space ? space->TransformPoint(local) : local;
            for (Collider* c : physics.OverlapSphere(at, 0.1f, Layers::DefaultRaycastLayers(), QueryTriggerInteraction::Ignore))
                ADD_FAILURE() << "at " << t << " s the camera, at (" << local.x << ", " << local.y << ", " << local.z
                              << ") in its space, is inside " << PathOf(c->GetSceneObject());
        }
    }
}

}  // namespace
}  // namespace tw
