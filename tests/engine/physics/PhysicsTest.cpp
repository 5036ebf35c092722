/*
 * Runs small scenes through a real engine and physics world and checks motion, triggers and
 * spatial queries. The fixture's helpers build objects with a collider and, where wanted, a
 * rigidbody; the tests then advance time and read positions, velocities, logged trigger events or
 * ray hits. Changes to transforms and collider settings reach the world at the next physics step
 * or through SyncTransforms, so queries on a newly built scene come after one of the two. Enabling
 * and disabling, in contrast, take effect at once. The last two tests manage their own engines to
 * cover how a world comes, goes and stays separate from another.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/geometry/Mesh.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"

namespace tw {
namespace {

constexpr double kStep = 0.02;  // one frame that runs exactly one physics step

// Records the trigger hooks its object receives, as "enter Other" / "exit Other".
class TriggerLog final : public Component {
public:
    // In order of arrival. Each entry holds a copy of the other object's name, so the log can
    // still be read after that object has been destroyed.
    std::vector<std::string> events;
    void OnTriggerEnter(Collider& other) override { events.push_back("enter " + other.GetSceneObject().GetName()); }
    void OnTriggerExit(Collider& other) override { events.push_back("exit " + other.GetSceneObject().GetName()); }
};

// Drives a kinematic body along a constant velocity, one MovePosition per physics step.
class Mover final : public Component {
public:
    // In units per second: FixedUpdate multiplies it by the fixed step, so 2 moves the body 0.04
    // per step of 0.02 s.
    Vector3 speed{0, 0, 0};
    void FixedUpdate() override {
        // The object must carry a Rigidbody; the pointer is used unchecked. The target is computed
        // from the current position, so the moves add up step by step.
        auto* rb = GetSceneObject().GetComponent<Rigidbody>();
        rb->MovePosition(GetTransform().position() + speed * GetEngine().GetTime().fixedDeltaTime());
    }
};

class PhysicsTest : public ::testing::Test {
protected:
    // Creates an empty object, placed and put on its layer before a collider is added to it.
    SceneObject* Make(const std::string& name, Vector3 position, int layer = 0) {
        SceneObject* o = engine.ActiveScene().CreateObject(name);
        o->GetTransform().SetPosition(position);
        o->SetLayer(layer);
        return o;
    }
    // The size is the full edge length, not half of it: a box of size 1 at y = 0.5 stands exactly
    // on a floor at y = 0. Without a call to Body the collider is static.
    BoxCollider* Box(const std::string& name, Vector3 position, Vector3 size, bool trigger = false, int layer = 0) {
        auto* box = Make(name, position, layer)->AddComponent<BoxCollider>();
        box->size = size;
        box->isTrigger = trigger;
        return box;
    }
    // A 40 x 40 m floor whose top is at y = 0.
    BoxCollider* Ground(int layer = 0) {
        auto* g = Box("Ground", {0, -0.5f, 0}, {40, 1, 40}, false, layer);
        return g;
    }
    // Puts the rigidbody on the collider's own object, which turns a static collider into a moving
    // one. A kinematic body goes where it is told and is not moved by gravity or contacts.
    Rigidbody* Body(Collider* c, bool kinematic = false) {
        auto* rb = c->GetSceneObject().AddComponent<Rigidbody>();
        rb->isKinematic = kinematic;
        return rb;
    }
    static float Y(const Collider* c) { return c->GetTransform().position().y; }

    Engine engine;
    // Needs engine to be built already, so it has to stay declared after it.
    PhysicsWorld& world = engine.AddSystem<PhysicsWorld>();
};

// Checks the fall first and the rest later, so a box that never moved or one that fell through
// would both fail. At rest the centre is half a box height above the floor, at 0.5.
TEST_F(PhysicsTest, BoxFallsAndComesToRestOnTheGround) {
    Ground();
    BoxCollider* box = Box("Box", {0, 3, 0}, {1, 1, 1});
    Rigidbody* rb = Body(box);
    engine.RunFor(0.5);
    EXPECT_LT(Y(box), 2.0f);
    EXPECT_LT(rb->velocity().y, -1.0f);
    engine.RunFor(3.0);
    EXPECT_NEAR(Y(box), 0.5f, 0.03f);
    EXPECT_NEAR(glm::length(rb->velocity()), 0.0f, 0.05f);
}

// Gravity is changed after both bodies exist and still reaches them. It points up here, so Rising
// climbs while Floating has to stay exactly where it is.
TEST_F(PhysicsTest, GravityAndUseGravityDecideTheFall) {
    BoxCollider* floating = Box("Floating", {0, 5, 0}, {1, 1, 1});
    Body(floating)->useGravity = false;
    BoxCollider* rising = Box("Rising", {5, 5, 0}, {1, 1, 1});
    Body(rising);
    world.SetGravity({0, 2, 0});
    engine.RunFor(1.0);
    EXPECT_FLOAT_EQ(Y(floating), 5.0f);
    // With a = 2 and t = 1 the climb is 1, from 5 to 6. The tolerance leaves room for the error of
    // integrating in steps.
    EXPECT_NEAR(Y(rising), 6.0f, 0.1f);  // s = a t^2 / 2
}

// Covers the four modes with the same push of 2 on a mass of 2. Force gives 2 / 2 * 0.02 = 0.02,
// Acceleration skips the mass for 2 * 0.02 = 0.04, Impulse skips the time for 2 / 2 = 1, and
// VelocityChange skips both for 2.
TEST_F(PhysicsTest, ForceModesChangeVelocityAsTheirUnitsSay) {
    struct Case {
        ForceMode mode;
        float expected;  // x velocity after one 0.02 s step, mass 2, push of 2
    };
    const Case cases[] = {
        {ForceMode::Force, 0.02f},
        {ForceMode::Acceleration, 0.04f},
        {ForceMode::Impulse, 1.0f},
        {ForceMode::VelocityChange, 2.0f},
    };
    std::vector<Rigidbody*> bodies;
    for (size_t i = 0; i < std::size(cases); ++i) {
        // Boxes of width 1 stand 3 apart, so they do not touch and each result comes from its own
        // push alone.
        Rigidbody* rb = Body(Box("Box" + std::to_string(i), {3.0f * i, 0, 0}, {1, 1, 1}));
        rb->mass = 2;
        rb->useGravity = false;
        bodies.push_back(rb);
    }
    // Lets the mass and the gravity setting reach the bodies before the push. Settings apply at a
    // step, so pushing straight away could still work with the old values.
    engine.Step(kStep);
    for (size_t i = 0; i < std::size(cases); ++i) bodies[i]->AddForce({2, 0, 0}, cases[i].mode);
    engine.Step(kStep);
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(bodies[i]->velocity().x, cases[i].expected, 1e-4f);
    }
    // Off the centre a push also turns the body; a torque only turns it.
    bodies[0]->AddForceAtPosition({0, 0, 10}, bodies[0]->GetTransform().position() + Vector3(0.5f, 0, 0),
                                  ForceMode::Impulse);
    bodies[1]->AddTorque({0, 5, 0}, ForceMode::Impulse);
    engine.Step(kStep);
    // An impulse of 10 on a mass of 2 adds 5 along z wherever it is applied. Its offset of 0.5
    // along x adds a turn about y as well; the sign is left open by the absolute value.
    EXPECT_GT(bodies[0]->velocity().z, 4.0f);
    EXPECT_GT(std::abs(bodies[0]->angularVelocity().y), 1.0f);
    EXPECT_NEAR(bodies[1]->velocity().z, 0.0f, 1e-6f);
    EXPECT_GT(bodies[1]->angularVelocity().y, 1.0f);
    // A point 1 m to the side of the centre. This body has no velocity along z, so what is
    // measured there comes from its rotation alone.
    Vector3 rim = bodies[1]->GetTransform().position() + Vector3(1, 0, 0);
    EXPECT_LT(bodies[1]->GetPointVelocity(rim).z, -1.0f);  // turning about +y carries +x towards -z
}

// The pusher covers 2 m/s * 2.5 s = 5 m, from -3 to 2, and meets the other box on the way.
// MovePosition sets its path, so the contact neither slows it nor lifts it.
TEST_F(PhysicsTest, KinematicBodyIsNotMovedByPhysicsButPushesDynamicOnes) {
    Ground();
    BoxCollider* pushed = Box("Pushed", {0, 0.5f, 0}, {1, 1, 1});
    Body(pushed);
    BoxCollider* pusher = Box("Pusher", {-3, 0.5f, 0}, {1, 1, 1});
    Body(pusher, true);
    pusher->GetSceneObject().AddComponent<Mover>()->speed = {2, 0, 0};
    engine.RunFor(2.5);
    // The kinematic box went exactly where it was sent, gravity and contact notwithstanding.
    EXPECT_NEAR(pusher->GetTransform().position().x, 2.0f, 0.05f);
    EXPECT_FLOAT_EQ(Y(pusher), 0.5f);
    // Two boxes of width 1 cannot have their centres closer than 1 along x without overlapping, so
    // with the pusher at 2 the other one is expected near 3 or beyond. The bound of 2.4 leaves
    // slack for the contact.
    EXPECT_GT(pushed->GetTransform().position().x, 2.4f);
}

// Each body gets a spin about z and is left to gravity, so one run shows for each constraint both
// whether it turns and whether it falls. Freezing z alone is enough to stop the spin, as there is
// none about the other axes.
TEST_F(PhysicsTest, ConstraintsFreezeRotationAndPosition) {
    struct Case {
        RigidbodyConstraints constraints;
        bool turns;
        bool falls;
    };
    const Case cases[] = {
        {RigidbodyConstraints::None, true, true},
        {RigidbodyConstraints::FreezeRotation, false, true},
        {RigidbodyConstraints::FreezeRotationZ, false, true},
        {RigidbodyConstraints::FreezePositionY, true, false},
        {RigidbodyConstraints::FreezeAll, false, false},
    };
    std::vector<Rigidbody*> bodies;
    for (size_t i = 0; i < std::size(cases); ++i) {
        // A turning box of width 1 reaches about 0.71 from its centre, so a spacing of 3 keeps the
        // bodies clear of each other.
        Rigidbody* rb = Body(Box("Box" + std::to_string(i), {3.0f * i, 10, 0}, {1, 1, 1}));
        rb->constraints = cases[i].constraints;
        bodies.push_back(rb);
    }
    engine.Step(kStep);  // settings apply at the step
    // Set after the first step, once the constraints are in force.
    for (Rigidbody* rb : bodies) rb->SetAngularVelocity({0, 0, 3});
    engine.RunFor(0.5);
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        const Transform& t = bodies[i]->GetTransform();
        // For a unit quaternion w is the cosine of half the angle. A spin of 3 rad/s for 0.5 s
        // turns 1.5 rad, so w is about 0.73, while an unturned box stays at 1. The absolute value
        // is needed because a quaternion and its negative describe the same rotation.
        EXPECT_EQ(std::abs(t.rotation().w) < 0.999f, cases[i].turns);
        EXPECT_EQ(t.position().y < 9.5f, cases[i].falls);
    }
}

// A kinematic walker crosses the zone from one side to the other. Both objects carry a log, since
// the hooks are called on the trigger's side and on the visitor's side alike.
TEST_F(PhysicsTest, TriggerReportsEnterAndExitOncePerOtherColliderButNeverTheGround) {
    Ground();
    // The zone sinks into the ground: static meets static, which never reports.
    BoxCollider* zone = Box("Zone", {0, 0.5f, 0}, {2, 2, 2}, true);
    auto* zoneLog = zone->GetSceneObject().AddComponent<TriggerLog>();
    SceneObject* walker = Make("Walker", {-3, 1, 0});
    auto* capsule = walker->AddComponent<CapsuleCollider>();
    capsule->radius = 0.4f;
    capsule->height = 1.8f;
    auto* rb = walker->AddComponent<Rigidbody>();
    rb->isKinematic = true;
    // Starting at x = -3 with 3 m/s, the walker is at 0 after one second and at 4.5 after 2.5 s.
    // The zone reaches from -1 to 1, so with a radius of 0.4 the overlap ends at x = 1.4.
    walker->AddComponent<Mover>()->speed = {3, 0, 0};
    auto* walkerLog = walker->AddComponent<TriggerLog>();

    engine.RunFor(1.0);  // x = 0: inside
    // The walker has been inside for several steps by now, yet there is one entry: enter marks the
    // start of an overlap and is not repeated while it lasts.
    EXPECT_EQ(zoneLog->events, (std::vector<std::string>{"enter Walker"}));
    engine.RunFor(1.5);  // x = 4.5: out again
    EXPECT_EQ(zoneLog->events, (std::vector<std::string>{"enter Walker", "exit Walker"}));
    EXPECT_EQ(walkerLog->events, (std::vector<std::string>{"enter Zone", "exit Zone"}));
}

// The trigger does not hold the crate up. The zone spans y from 2.5 to 3.5, and the crate ends on
// the ground with its top at 1, well below it, so the exit must have come too.
TEST_F(PhysicsTest, DynamicBodyFallingThroughATriggerIsReported) {
    Ground();
    BoxCollider* zone = Box("Zone", {0, 3, 0}, {4, 1, 4}, true);
    auto* log = zone->GetSceneObject().AddComponent<TriggerLog>();
    Body(Box("Crate", {0, 6, 0}, {1, 1, 1}));
    engine.RunFor(2.0);
    EXPECT_EQ(log->events, (std::vector<std::string>{"enter Crate", "exit Crate"}));
}

// An exit is reported when colliders part by moving, not when one of them is taken away. Code that
// counts visitors by enter and exit has to handle disabled and destroyed ones itself.
TEST_F(PhysicsTest, DisabledOrDestroyedCollidersLeaveTriggersWithoutExit) {
    BoxCollider* zone = Box("Zone", {0, 0, 0}, {4, 4, 4}, true);
    auto* log = zone->GetSceneObject().AddComponent<TriggerLog>();
    BoxCollider* a = Box("A", {0, 0, 0}, {1, 1, 1});
    Body(a, true);
    BoxCollider* b = Box("B", {1, 0, 0}, {1, 1, 1});
    Body(b, true);
    engine.Frames(3);
    std::vector<std::string> first = log->events;
    // Both boxes enter together, and the order between them is not part of what is checked, so the
    // names are sorted.
    std::sort(first.begin(), first.end());
    EXPECT_EQ(first, (std::vector<std::string>{"enter A", "enter B"}));

    engine.Destroy(&a->GetSceneObject());
    b->SetEnabled(false);
    engine.Frames(3);
    EXPECT_EQ(log->events.size(), 2u);  // no exit for either
    b->SetEnabled(true);
    engine.Frames(3);
    EXPECT_EQ(log->events.back(), "enter B");  // enabled again inside: a fresh enter
    EXPECT_EQ(log->events.size(), 3u);

    // Switching the zone off forgets its overlaps without an exit. Switched on again, it reports B
    // anew as the fourth entry; A was destroyed earlier and cannot come back.
    zone->GetSceneObject().SetActive(false);
    engine.Frames(3);
    zone->GetSceneObject().SetActive(true);
    engine.Frames(3);
    EXPECT_EQ(log->events.size(), 4u);
    EXPECT_EQ(log->events.back(), "enter B");
}

// The hook destroys the visitor while trigger events are still being delivered. The visitor has a
// log of its own, so this pair also concerns a component on the object that goes away; delivery
// must not touch it afterwards.
TEST_F(PhysicsTest, TriggerHookMayDestroyTheOtherObject) {
    BoxCollider* zone = Box("Zone", {0, 0, 0}, {4, 4, 4}, true);
    struct Destroyer final : Component {
        void OnTriggerEnter(Collider& other) override {
            GetEngine().DestroyImmediate(&other.GetSceneObject());
        }
    };
    zone->GetSceneObject().AddComponent<Destroyer>();
    BoxCollider* a = Box("A", {0, 0, 0}, {1, 1, 1});
    a->GetSceneObject().AddComponent<TriggerLog>();
    Body(a, true);
    // Taken before the frames run because the raw pointer may not be used once the hook has fired.
    // Ref notices the destruction and then reads as not set.
    Ref<SceneObject> gone(&a->GetSceneObject());
    engine.Frames(2);
    EXPECT_FALSE(gone.IsSet());
}

// The collision matrix decides which bodies collide, while the mask of a cast decides what that
// cast sees. The two are independent: the floor that the box falls through is still hit by rays.
TEST_F(PhysicsTest, CollisionMatrixAndCastMasksFilterLayers) {
    constexpr int kBoxes = 8, kFloor = 9;
    Ground(kFloor);
    BoxCollider* box = Box("Box", {0, 2, 0}, {1, 1, 1}, false, kBoxes);
    Body(box);
    world.IgnoreLayerCollision(kBoxes, kFloor);
    // Asked with the layers swapped: an ignored pair holds in both directions.
    EXPECT_TRUE(world.GetIgnoreLayerCollision(kFloor, kBoxes));
    engine.RunFor(1.5);
    EXPECT_LT(Y(box), -1.0f);  // fell through

    struct Case {
        uint32_t mask;
        bool hits;
    };
    const Case cases[] = {
        {Layers::DefaultRaycastLayers(), true},
        {~(1u << kFloor), false},
        {1u << kFloor, true},
        {0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        // The ray starts 5 above the floor and is 10 long, far from the box at x = 0, so the mask
        // alone decides between hit and miss. A mask of 0 selects no layer and hits nothing.
        EXPECT_EQ(world.Raycast({5, 5, 5}, {0, -1, 0}, 10, c.mask), c.hits);
    }
    // "Ignore Raycast" is skipped by default masks only.
    Box("Shy", {5, 2, 5}, {1, 1, 1}, false, Layers::kIgnoreRaycast);
    // Brings the new box into the world's queries without running a step.
    world.SyncTransforms();
    RaycastHit hit;
    ASSERT_TRUE(world.Raycast({5, 5, 5}, {0, -1, 0}, hit));
    // Shy lies between the ray's start and the ground, so hitting the ground shows that the
    // default mask passed over it.
    EXPECT_EQ(hit.GetCollider()->GetSceneObject().GetName(), "Ground");
    ASSERT_TRUE(world.Raycast({5, 5, 5}, {0, -1, 0}, hit, 10, PhysicsWorld::kAllLayers));
    EXPECT_EQ(hit.GetCollider()->GetSceneObject().GetName(), "Shy");
}

// A and B both sit inside the zone, but layer 8 ignores the zone's layer 9. B on layer 0 is the
// control: its enter shows that the zone does work.
TEST_F(PhysicsTest, IgnoredLayersDoNotTrigger) {
    world.IgnoreLayerCollision(8, 9);
    BoxCollider* zone = Box("Zone", {0, 0, 0}, {4, 4, 4}, true, 9);
    auto* log = zone->GetSceneObject().AddComponent<TriggerLog>();
    Body(Box("A", {0, 0, 0}, {1, 1, 1}, false, 8), true);
    Body(Box("B", {1, 0, 0}, {1, 1, 1}, false, 0), true);
    engine.Frames(3);
    EXPECT_EQ(log->events, (std::vector<std::string>{"enter B"}));
}

// Filtering happens before the nearest hit is chosen, so a collider outside the mask does not
// block the view of those behind it.
TEST_F(PhysicsTest, ARayFromACameraSeesOnlyTheLayersOfItsMask) {
    Box("Near", {0, 0, 2}, {1, 1, 1}, false, 0);
    Box("Behind", {0, 0, 5}, {1, 1, 1}, false, 9);
    world.SyncTransforms();
    const Ray ray{{0, 0, -1}, {0, 0, 1}};
    RaycastHit hit;
    ASSERT_TRUE(world.Raycast(ray, hit, PhysicsWorld::kInfinity, LayerMask{1u << 9}));
    EXPECT_EQ(hit.GetCollider()->GetSceneObject().GetName(), "Behind") << "the nearer box is on another layer";
    ASSERT_TRUE(world.Raycast(ray, hit, PhysicsWorld::kInfinity, LayerMask{1u | (1u << 9)}));
    EXPECT_EQ(hit.GetCollider()->GetSceneObject().GetName(), "Near");
    // A default LayerMask selects no layers; it does not stand for every layer.
    EXPECT_FALSE(world.Raycast(ray, hit, PhysicsWorld::kInfinity, LayerMask{}));
    // From z = -1 the front face of Behind at 4.5 is 5.5 away, beyond the length of 3.
    EXPECT_FALSE(world.Raycast(ray, hit, 3.0f, LayerMask{1u << 9})) << "beyond the length";
}

// The boxes are created out of order along the ray, Far before Near, so the sorted result cannot
// come from the order of creation. Aside starts at x = 2.5 and must not appear.
TEST_F(PhysicsTest, RaycastFindsTheNearestAndRaycastAllEveryColliderInOrder) {
    Box("Far", {0, 0, 6}, {1, 1, 1});
    Box("Near", {0, 0, 2}, {1, 1, 1});
    Box("Zone", {0, 0, 4}, {1, 1, 1}, true);
    Box("Aside", {3, 0, 4}, {1, 1, 1});
    world.SyncTransforms();

    RaycastHit hit;
    ASSERT_TRUE(world.Raycast({0, 0, 0}, {0, 0, 2}, hit));  // direction need not be unit length
    EXPECT_EQ(hit.GetCollider()->GetSceneObject().GetName(), "Near");
    // The near face is at 2 - 0.5 = 1.5. The direction has length 2, but the distance is still
    // given in world units and not in multiples of that vector.
    EXPECT_NEAR(hit.distance, 1.5f, 1e-3f);
    EXPECT_NEAR(hit.point.z, 1.5f, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
    // A length of 1.4 ends just before the face at 1.5.
    EXPECT_FALSE(world.Raycast({0, 0, 0}, {0, 0, 1}, 1.4f));

    auto names = [](const std::vector<RaycastHit>& hits) {
        std::vector<std::string> out;
        for (const RaycastHit& h : hits) out.push_back(h.GetCollider()->GetSceneObject().GetName());
        return out;
    };
    std::vector<RaycastHit> all = world.RaycastAll({0, 0, 0}, {0, 0, 1});
    EXPECT_EQ(names(all), (std::vector<std::string>{"Near", "Zone", "Far"}));
    ASSERT_EQ(all.size(), 3u);
    EXPECT_NEAR(all[2].distance, 5.5f, 1e-3f);
    EXPECT_EQ(names(world.RaycastAll({0, 0, 0}, {0, 0, 1}, PhysicsWorld::kInfinity, PhysicsWorld::kAllLayers,
                                     QueryTriggerInteraction::Ignore)),
              (std::vector<std::string>{"Near", "Far"}));
    // Changes the world's default for queries that do not say how to treat triggers. An explicit
    // Collide or Ignore in the call still takes precedence, as the next two checks show.
    world.SetQueriesHitTriggers(false);
    EXPECT_EQ(names(world.RaycastAll({0, 0, 0}, {0, 0, 1})), (std::vector<std::string>{"Near", "Far"}));
    EXPECT_EQ(names(world.RaycastAll({0, 0, 0}, {0, 0, 1}, PhysicsWorld::kInfinity, PhysicsWorld::kAllLayers,
                                     QueryTriggerInteraction::Collide)),
              (std::vector<std::string>{"Near", "Zone", "Far"}));
    EXPECT_FALSE(world.Raycast({0, 0, 0}, {0, 0, 0}));  // no direction, no hit
}

// A character can probe its surroundings from within its own capsule without having to filter
// itself out. The capsule spans y from 0 to 2, and both casts start inside it.
TEST_F(PhysicsTest, CastsIgnoreCollidersTheyStartInside) {
    Ground();
    SceneObject* o = Make("Character", {0, 0, 0});
    auto* capsule = o->AddComponent<CapsuleCollider>();
    capsule->radius = 0.5f;
    capsule->height = 2.0f;
    capsule->center = {0, 1, 0};
    Body(capsule, true);
    Box("Ceiling", {0, 3, 0}, {4, 0.2f, 4});
    engine.Step(kStep);
    // A ground ray from just above the feet finds the ground, not the capsule around it.
    RaycastHit hit;
    // The ray runs from 0.1 down to -0.1, so the floor at 0 is within reach.
    ASSERT_TRUE(world.Raycast({0, 0.1f, 0}, {0, -1, 0}, hit, 0.2f));
    EXPECT_EQ(hit.GetCollider()->GetSceneObject().GetName(), "Ground");
    // A headroom probe from inside the capsule finds the ceiling only.
    ASSERT_TRUE(world.SphereCast({0, 0.25f, 0}, 0.25f, {0, 1, 0}, hit, 3.0f));
    EXPECT_EQ(hit.GetCollider()->GetSceneObject().GetName(), "Ceiling");
    // The underside of the ceiling is at 3 - 0.1 = 2.9. Taking off the start height and the
    // sphere's radius leaves 2.4 of free travel, which is why the next cast, of length 2, finds
    // nothing.
    EXPECT_NEAR(hit.distance, 2.9f - 0.25f - 0.25f, 0.02f);
    EXPECT_FALSE(world.SphereCast({0, 0.25f, 0}, 0.25f, {0, 1, 0}, hit, 2.0f));
}

// Like RaycastAll, the cast goes on past the first wall and returns the hits by distance. Distance
// is the travel of the sphere's centre, while the hit point lies on the wall: 2.25 against 2.5 for
// the first one.
TEST_F(PhysicsTest, SphereCastAllReportsAWallBehindTheFirst) {
    Box("Wall1", {0, 0, 3}, {4, 4, 1});
    Box("Wall2", {0, 0, 6}, {4, 4, 1});
    world.SyncTransforms();
    std::vector<RaycastHit> hits = world.SphereCastAll({0, 0, 0}, 0.25f, {0, 0, 1}, 10);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].GetCollider()->GetSceneObject().GetName(), "Wall1");
    EXPECT_EQ(hits[1].GetCollider()->GetSceneObject().GetName(), "Wall2");
    EXPECT_NEAR(hits[0].distance, 2.25f, 0.02f);  // the sphere's centre stops a radius short of the face
    EXPECT_NEAR(hits[1].distance, 5.25f, 0.02f);
    EXPECT_NEAR(hits[0].point.z, 2.5f, 0.02f);
    // After 4 the front of the sphere has reached 4.25, short of the second wall's face at 5.5.
    EXPECT_EQ(world.SphereCastAll({0, 0, 0}, 0.25f, {0, 0, 1}, 4).size(), 1u);

    RaycastHit hit;
    ASSERT_TRUE(world.SphereCast({0, 0, 0}, 0.25f, {0, 0, 1}, hit, 10));
    EXPECT_EQ(hit.GetCollider()->GetSceneObject().GetName(), "Wall1");
    // Straight up the sphere passes the walls, which begin at z = 2.5.
    EXPECT_FALSE(world.SphereCast({0, 0, 0}, 0.25f, {0, 1, 0}, hit, 10));
}

// Overlap queries include every layer by default, unlike Raycast, so Shy is listed although it is
// on the layer that default rays skip. The second call asks for the raycast layers and no
// triggers, which removes Shy and Zone.
TEST_F(PhysicsTest, OverlapSphereListsTouchingCollidersOnce) {
    Box("Touching", {0, 0, 1.2f}, {1, 1, 1});
    Box("Far", {5, 0, 0}, {1, 1, 1});
    Box("Zone", {0, 0, -1}, {1, 1, 1}, true);
    Box("Shy", {1, 0, 0}, {1, 1, 1}, false, Layers::kIgnoreRaycast);
    world.SyncTransforms();
    auto names = [](const std::vector<Collider*>& cs) {
        std::vector<std::string> out;
        for (Collider* c : cs) out.push_back(c->GetSceneObject().GetName());
        // Sorted because the order of the result is not what is checked. Duplicates are kept, so a
        // collider reported twice would fail the comparison.
        std::sort(out.begin(), out.end());
        return out;
    };
    EXPECT_EQ(names(world.OverlapSphere({0, 0, 0}, 1)),
              (std::vector<std::string>{"Shy", "Touching", "Zone"}));
    EXPECT_EQ(names(world.OverlapSphere({0, 0, 0}, 1, Layers::DefaultRaycastLayers(),
                                        QueryTriggerInteraction::Ignore)),
              (std::vector<std::string>{"Touching"}));
    EXPECT_TRUE(world.OverlapSphere({0, 10, 0}, 1).empty());
}

// The height counts the round caps: centre 1 plus half of 2 puts the top at 2. After the change it
// is 0.5 + 0.5 = 1, and a ray from above measures exactly that.
TEST_F(PhysicsTest, CapsuleHeightAndCentreChangesApplyAtTheNextStep) {
    SceneObject* o = Make("Character", {0, 0, 0});
    auto* capsule = o->AddComponent<CapsuleCollider>();
    capsule->radius = 0.5f;
    capsule->height = 2.0f;
    capsule->center = {0, 1, 0};
    Body(capsule, true);
    engine.Step(kStep);
    RaycastHit hit;
    ASSERT_TRUE(world.Raycast({0, 5, 0}, {0, -1, 0}, hit));
    EXPECT_NEAR(hit.point.y, 2.0f, 0.01f);

    capsule->height = 1.0f;
    capsule->center = {0, 0.5f, 0};
    engine.Step(kStep);
    ASSERT_TRUE(world.Raycast({0, 5, 0}, {0, -1, 0}, hit));
    EXPECT_NEAR(hit.point.y, 1.0f, 0.01f);
    EXPECT_EQ(hit.GetCollider(), capsule);
    EXPECT_EQ(capsule->attachedRigidbody(), o->GetComponent<Rigidbody>());
}

// A flat square in the xz plane with edges of 2 * half, made of two triangles that share the
// diagonal from corner 0 to corner 2. The index order winds both so that they face +y, in line
// with the normals.
std::shared_ptr<Mesh> Quad(float half) {
    auto mesh = std::make_shared<Mesh>();
    mesh->positions = {{-half, 0, -half}, {-half, 0, half}, {half, 0, half}, {half, 0, -half}};
    mesh->normals = {{0, 1, 0}, {0, 1, 0}, {0, 1, 0}, {0, 1, 0}};
    mesh->indices = {0, 1, 2, 0, 2, 3};
    return mesh;
}

TEST_F(PhysicsTest, MeshColliderCollidesWithItsTrianglesAndFollowsMeshChanges) {
    SceneObject* floor = Make("Floor", {0, 1, 0});
    auto* mc = floor->AddComponent<MeshCollider>();
    mc->sharedMesh = Quad(5);
    BoxCollider* box = Box("Box", {0, 4, 0}, {1, 1, 1});
    Body(box);
    engine.RunFor(2.0);
    // The mesh lies in its object's plane at y = 1 and has no thickness, so the box rests with its
    // centre at 1.5.
    EXPECT_NEAR(Y(box), 1.5f, 0.03f);
    RaycastHit hit;
    ASSERT_TRUE(world.Raycast({3, 5, 3}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.GetCollider(), mc);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-3f);

    // Changed geometry: the floor now ends at 2 m.
    for (Vector3& p : mc->sharedMesh->positions) p *= 0.4f;
    // The positions were edited in place and sharedMesh still points to the same mesh. Touch marks
    // the change, and the following step picks it up.
    mc->sharedMesh->Touch();
    engine.Step(kStep);
    // Scaling by 0.4 shrinks the half width from 5 to 2: (3, 3) is now off the floor and (1, 1)
    // still on it.
    EXPECT_FALSE(world.Raycast({3, 5, 3}, {0, -1, 0}, 10));
    EXPECT_TRUE(world.Raycast({1, 5, 1}, {0, -1, 0}, 10));
}

// A mesh with an index out of range is left out of the world instead of being used in part.
TEST_F(PhysicsTest, MeshColliderWithBadMeshTakesPartInNothing) {
    LogCapture log;
    auto* mc = Make("Broken", {0, 0, 0})->AddComponent<MeshCollider>();
    auto mesh = Quad(5);
    // The quad has four vertices, so 3 is the highest valid index.
    mesh->indices.back() = 17;
    mc->sharedMesh = mesh;
    engine.Frames(3);
    EXPECT_FALSE(world.Raycast({0, 5, 0}, {0, -1, 0}, 10));
    // Three frames have run, but the problem is logged once and not again at each step.
    ASSERT_EQ(log.Entries().size(), 1u);
}

// Neither a step nor SyncTransforms runs between the changes and the casts: enabling, disabling
// and deactivating the object reach the queries immediately, in both directions.
TEST_F(PhysicsTest, DisablingAColliderRemovesItFromQueriesAtOnce) {
    BoxCollider* box = Box("Box", {0, 0, 0}, {1, 1, 1});
    world.SyncTransforms();
    EXPECT_TRUE(world.Raycast({0, 5, 0}, {0, -1, 0}));
    box->SetEnabled(false);
    EXPECT_FALSE(world.Raycast({0, 5, 0}, {0, -1, 0}));
    EXPECT_TRUE(world.OverlapSphere({0, 0, 0}, 1).empty());
    box->SetEnabled(true);
    EXPECT_TRUE(world.Raycast({0, 5, 0}, {0, -1, 0}));
    box->GetSceneObject().SetActive(false);
    EXPECT_FALSE(world.Raycast({0, 5, 0}, {0, -1, 0}));
}

// Moving a transform, unlike disabling a collider, waits for the step. Until then queries answer
// from the old place, so code that moves something and casts in the same frame needs
// SyncTransforms in between.
TEST_F(PhysicsTest, MovingAStaticColliderMovesItAtTheNextStep) {
    BoxCollider* box = Box("Box", {0, 0, 0}, {1, 1, 1});
    engine.Step(kStep);
    box->GetTransform().SetPosition({10, 0, 0});
    EXPECT_TRUE(world.Raycast({0, 5, 0}, {0, -1, 0}));  // not yet
    engine.Step(kStep);
    EXPECT_FALSE(world.Raycast({0, 5, 0}, {0, -1, 0}));
    EXPECT_TRUE(world.Raycast({10, 5, 0}, {0, -1, 0}));
}

// Disabling the rigidbody in mid-fall detaches the collider and leaves it hanging where it was. It
// stays in the world as a static collider, no longer moved by gravity.
TEST_F(PhysicsTest, RemovingTheBodyLeavesItsCollidersStatic) {
    Ground();
    BoxCollider* box = Box("Box", {0, 3, 0}, {1, 1, 1});
    Rigidbody* rb = Body(box);
    engine.RunFor(0.3);
    EXPECT_EQ(box->attachedRigidbody(), rb);
    rb->SetEnabled(false);
    EXPECT_EQ(box->attachedRigidbody(), nullptr);
    float y = Y(box);
    engine.RunFor(0.5);
    EXPECT_FLOAT_EQ(Y(box), y);
    EXPECT_TRUE(world.Raycast({0, 5, 0}, {0, -1, 0}));
}

// A sleeping body is not simulated until something wakes it, so taking away its support has to do
// that. Otherwise the box would hang in the air at 0.5.
TEST_F(PhysicsTest, BodiesAsleepOnAFloorFallWhenItGoes) {
    BoxCollider* floor = Ground();
    BoxCollider* box = Box("Box", {0, 1, 0}, {1, 1, 1});
    Rigidbody* rb = Body(box);
    engine.RunFor(4.0);
    // Fatal on failure, because the rest proves nothing unless the box really is asleep.
    ASSERT_TRUE(rb->IsSleeping());
    floor->SetEnabled(false);
    engine.RunFor(0.5);
    EXPECT_LT(Y(box), -0.5f);
}

TEST(PhysicsWorldLifetime, JoinsWhatIsEnabledAndTearsDownCleanly) {
    Engine engine;
    SceneObject* o = engine.ActiveScene().CreateObject("Box");
    o->AddComponent<BoxCollider>();
    o->AddComponent<Rigidbody>();
    SceneObject* zone = engine.ActiveScene().CreateObject("Zone");
    zone->AddComponent<SphereCollider>()->isTrigger = true;
    // The components were enabled before there was a world. Adding it has to collect them at once,
    // so the counts are checked before any frame runs.
    PhysicsWorld& world = engine.AddSystem<PhysicsWorld>();
    EXPECT_EQ(world.BodyCount(), 1);
    EXPECT_EQ(world.ColliderCount(), 2);
    engine.Frames(5);
    EXPECT_LT(o->GetTransform().position().y, 0.0f);
    // Removes the world while its body and colliders are still alive. From here on the test asks
    // the engine and no longer uses the world reference.
    engine.RemoveSystem<PhysicsWorld>();
    EXPECT_EQ(engine.Find<PhysicsWorld>(), nullptr);
    // Without a world the components keep their values and nothing moves.
    float y = o->GetTransform().position().y;
    engine.Frames(5);
    EXPECT_EQ(o->GetTransform().position().y, y);
    // Destroying an object with physics components must also work when there is no world left to
    // leave.
    engine.DestroyImmediate(o);
}

// Each engine has its own world: what one simulates, the other never sees.
TEST(PhysicsWorldLifetime, TwoEnginesSimulateApart) {
    Engine a, b;
    PhysicsWorld& worldA = a.AddSystem<PhysicsWorld>();
    PhysicsWorld& worldB = b.AddSystem<PhysicsWorld>();
    // Changes gravity in B alone. A keeps its default, so a setting shared between the two would
    // leave A's box hanging as well.
    worldB.SetGravity({0, 0, 0});
    SceneObject* floor = a.ActiveScene().CreateObject("Floor");
    floor->GetTransform().SetPosition({0, -0.5f, 0});
    floor->AddComponent<BoxCollider>()->size = {20, 1, 20};
    SceneObject* inA = a.ActiveScene().CreateObject("Box");
    inA->GetTransform().SetPosition({0, 3, 0});
    inA->AddComponent<BoxCollider>();
    inA->AddComponent<Rigidbody>();
    SceneObject* inB = b.ActiveScene().CreateObject("Box");
    inB->GetTransform().SetPosition({0, 3, 0});
    inB->AddComponent<BoxCollider>();
    inB->AddComponent<Rigidbody>();
    // The engines run one after the other, and A's two seconds do not advance B.
    a.RunFor(2.0);
    b.RunFor(2.0);
    EXPECT_NEAR(inA->GetTransform().position().y, 0.5f, 0.05f) << "rests on A's floor, under A's gravity";
    EXPECT_NEAR(inB->GetTransform().position().y, 3.0f, 1e-4f) << "B has no gravity and no floor";
    EXPECT_TRUE(worldA.Raycast({5, 5, 5}, {0, -1, 0}));
    EXPECT_FALSE(worldB.Raycast({5, 5, 5}, {0, -1, 0})) << "A's floor is not in B";
    // A holds the floor and its box, B just its box. Equal names in the two scenes do not mix them
    // up.
    EXPECT_EQ(worldA.ColliderCount(), 2);
    EXPECT_EQ(worldB.ColliderCount(), 1);
}

}  // namespace
}  // namespace tw
