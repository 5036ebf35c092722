#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsAction.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"

namespace tw {
namespace {

// An action that counts the simulation steps Bullet gives it and logs its
// attach and detach calls; it checks each time that Bullet still knows the body.
class CountingAction final : public PhysicsAction, private btActionInterface {
public:
    ~CountingAction() override { Unbind(); }
    std::vector<std::string> log;
    int steps = 0;

private:
    void OnAttach(btDynamicsWorld& world, btRigidBody& body) override {
        log.push_back(Known(world, body) ? "attach" : "attach to a body Bullet does not have");
        world.addAction(this);
    }
    void OnDetach(btDynamicsWorld& world, btRigidBody& body) override {
        log.push_back(Known(world, body) ? "detach" : "detach after the body left");
        world.removeAction(this);
    }
    void updateAction(btCollisionWorld*, btScalar) override { ++steps; }
    void debugDraw(btIDebugDraw*) override {}
    static bool Known(btDynamicsWorld& world, btRigidBody& body) {
        const btCollisionObjectArray& objects = world.getCollisionObjectArray();
        return objects.findLinearSearch(&body) < objects.size();
    }
};

TEST(PhysicsActionTest, IsInTheWorldExactlyWhileItsBodyIs) {
    Engine engine;
    engine.AddSystem<PhysicsWorld>();
    SceneObject* o = engine.ActiveScene().CreateObject("Body");
    o->AddComponent<BoxCollider>();
    auto* rb = o->AddComponent<Rigidbody>();
    rb->useGravity = false;
    rb->SetEnabled(false);

    CountingAction action;
    action.Bind(rb);  // bound before the body is in a world: nothing yet
    EXPECT_FALSE(action.IsAttached());
    rb->SetEnabled(true);
    EXPECT_TRUE(action.IsAttached());
    engine.RunFor(0.1, 0.02);
    EXPECT_EQ(action.steps, 5);

    rb->SetEnabled(false);  // out of the world: no steps
    engine.RunFor(0.1, 0.02);
    EXPECT_EQ(action.steps, 5);
    rb->SetEnabled(true);

    engine.RemoveSystem<PhysicsWorld>();  // the world goes first, then comes back
    engine.AddSystem<PhysicsWorld>();
    EXPECT_TRUE(action.IsAttached());
    action.Reattach();
    engine.RunFor(0.02, 0.02);
    EXPECT_EQ(action.steps, 6);

    engine.DestroyImmediate(rb);  // the body goes: the action is left unbound
    EXPECT_FALSE(action.IsAttached());
    EXPECT_EQ(action.boundBody(), nullptr);
    const std::vector<std::string> expected = {"attach", "detach", "attach", "detach", "attach",
                                               "detach", "attach", "detach"};
    EXPECT_EQ(action.log, expected);

    // An action that goes first leaves the body nothing to call.
    auto* other = o->AddComponent<Rigidbody>();
    {
        CountingAction shortLived;
        shortLived.Bind(other);
        EXPECT_TRUE(shortLived.IsAttached());
    }
    other->SetEnabled(false);
    other->SetEnabled(true);
    engine.RunFor(0.02, 0.02);
    engine.RemoveSystem<PhysicsWorld>();
}

}  // namespace
}  // namespace tw
