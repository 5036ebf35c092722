#pragma once
// Internal to engine/physics: the Bullet side of colliders, bodies and the world.
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "engine/base/Math.h"
#include "engine/base/ObjectId.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/RigidbodyConstraints.h"

namespace tw {
class Rigidbody;
class PhysicsWorld;
}  // namespace tw

namespace tw::detail {

/// What a Bullet collision object stands for; its user pointer points here.
/// Exactly one of `collider` (a static or trigger collider's own object) and
/// `body` (a rigid body's object) names the owner; `attached` is the body a
/// collider's own object moves with.
struct ProxyInfo {
    Collider* collider = nullptr;
    Rigidbody* body = nullptr;
    Rigidbody* attached = nullptr;
    bool trigger = false;
    bool moving = false;   // moves with a body (kinematic or dynamic)
    bool dynamic = false;  // moved by the simulation
    int layer = 0;         // as filtered into the broadphase
};

/// Triangle data a mesh collider owns for Bullet (which only points at it).
struct MeshData {
    std::vector<btScalar> vertices;
    std::vector<int> indices;
    std::unique_ptr<btTriangleIndexVertexArray> array;
};

struct BodyState;

struct ColliderState {
    PhysicsWorld* world = nullptr;
    Collider* owner = nullptr;
    BodyState* body = nullptr;            // the body it moves with, or null (static)
    Collider::ShapeDesc built;            // what the shape was made from
    Vector3 builtScale{1, 1, 1};
    bool builtTrigger = false;
    bool builtDynamicBody = false;        // mesh hulls depend on it
    std::unique_ptr<MeshData> mesh;           // before the shape: outlives it
    std::unique_ptr<btCollisionShape> shape;  // null: takes part in nothing
    bool meshFaultLogged = false;
    // A collider with its own Bullet object (static, or a trigger).
    std::unique_ptr<btCollisionObject> object;
    ProxyInfo proxy;
    Vector3 lastPosition{0, 0, 0};        // world pose last given to Bullet
    Quaternion lastRotation{1, 0, 0, 0};
    // A solid collider inside its body's shape: its pose relative to the body.
    Vector3 localPosition{0, 0, 0};
    Quaternion localRotation{1, 0, 0, 0};
};

struct BodySettings {
    float mass = 1, drag = 0, angularDrag = 0;
    bool useGravity = true, isKinematic = false;
    RigidbodyConstraints constraints = RigidbodyConstraints::None;
    Vector3 gravity{0, 0, 0};
    friend bool operator==(const BodySettings&, const BodySettings&) = default;
};

struct BodyState {
    PhysicsWorld* world = nullptr;
    Rigidbody* rb = nullptr;
    bool removing = false;
    bool inWorld = false;
    bool moved = false;      // MovePosition / MoveRotation applied this step
    bool wasActive = true;   // awake after the previous step
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;  // when the body has no shape, several, or one off its origin
    std::vector<Collider*> colliders;           // every collider moving with it (solid and triggers)
    ProxyInfo proxy;
    BodySettings applied;
    Vector3 lastPosition{0, 0, 0};
    Quaternion lastRotation{1, 0, 0, 0};
};

}  // namespace tw::detail

namespace tw::detail {

/// A trigger overlap between two colliders, `a` the lower id.
struct TriggerPair {
    ObjectId a, b;
    friend bool operator==(const TriggerPair&, const TriggerPair&) = default;
};

/// Broadphase filter: the collision matrix, and pairs that can matter (triggers
/// need a moving side; solids need a dynamic side; never a body with its own colliders).
struct PairFilter final : btOverlapFilterCallback {
    const PhysicsWorld* world = nullptr;  // whose collision matrix applies
    bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override;
};

struct WorldState {
    PairFilter filter;  // first: outlives the pair cache that calls it
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    std::vector<ColliderState*> colliders;  // every collider in the world
    std::vector<BodyState*> bodies;
    std::vector<TriggerPair> pairs;         // overlapping after the last step, sorted
    std::vector<TriggerPair> current;       // scratch
    struct Event {
        TriggerPair pair;
        bool enter;
    };
    std::vector<Event> events;              // scratch
    std::vector<ObjectId> receivers;        // scratch
    Vector3 gravity{0, -9.81f, 0};
    uint32_t matrixVersion = 0;
};

/// Reaches the private parts of colliders and bodies from the module's own code.
struct Access {
    static std::unique_ptr<ColliderState>& State(Collider& c) { return c.state_; }
    static std::unique_ptr<BodyState>& State(Rigidbody& rb) { return rb.state_; }
    static Vector3& StoredVelocity(Rigidbody& rb) { return rb.velocity_; }
    static Vector3& StoredAngularVelocity(Rigidbody& rb) { return rb.angularVelocity_; }
    static bool& HasMovePosition(Rigidbody& rb) { return rb.hasMovePosition_; }
    static bool& HasMoveRotation(Rigidbody& rb) { return rb.hasMoveRotation_; }
    static Vector3& MovePosition(Rigidbody& rb) { return rb.movePosition_; }
    static Quaternion& MoveRotation(Rigidbody& rb) { return rb.moveRotation_; }
    static btDiscreteDynamicsWorld& World(PhysicsWorld& world);
};

/// The collider a Bullet object stands for, given the compound child index
/// reported with a hit or contact (-1 when unknown).
Collider* ColliderOf(const btCollisionObject* object, int childIndex);
/// The layer a Bullet object is filtered on.
int LayerOf(const ProxyInfo& info);

}  // namespace tw::detail
