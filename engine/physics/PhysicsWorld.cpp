/*
 * Mirrors the scene's rigid bodies and colliders into a Bullet world and steps it. A fixed step
 * has a set order: Sync pushes changed settings, shapes and poses to Bullet, Bullet steps,
 * WriteBack returns moved poses to the transforms, and CollectPairs and Deliver turn trigger
 * contacts into enter and exit calls. A solid collider under a body becomes part of that body's
 * shape, while triggers and colliders without a body get a collision object of their own. The
 * components own their BodyState and ColliderState; the world's lists hold bare pointers to them.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/base/Log.h"
#include "engine/geometry/Mesh.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/PhysicsAction.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/PhysicsState.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"

namespace tw {

using detail::BodyState;
using detail::ColliderState;
using detail::FromBt;
using detail::ProxyInfo;
using detail::ToBt;
using detail::TriggerPair;

namespace {

// Orders pairs by a, then by b. CollectPairs uses this one order to sort and to walk the old and
// new lists side by side.
bool PairLess(const TriggerPair& x, const TriggerPair& y) {
    if (!(x.a == y.a)) return x.a < y.a;
    return x.b < y.b;
}

Vector3 Abs(Vector3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

// The world pose of a collider's shape: the object's pose moved by its centre.
void ColliderPose(const Collider& c, const Collider::ShapeDesc& d, Vector3& position, Quaternion& rotation) {
    const Transform& t = c.GetTransform();
    position = d.center == Vector3(0, 0, 0) ? t.position() : t.TransformPoint(d.center);
    rotation = t.rotation();
}

// Makes the Bullet shape for a collider at the object's world scale. Null when
// the collider has nothing to collide with (no mesh, a bad mesh).
std::unique_ptr<btCollisionShape> BuildShape(ColliderState& s, const Collider::ShapeDesc& d, Vector3 scale,
                                             bool dynamicBody) {
    using Kind = Collider::ShapeDesc::Kind;
    switch (d.kind) {
        case Kind::None:
            return nullptr;
        case Kind::Box: {
            Vector3 half = Abs(d.size * scale) * 0.5f;
            // A flat box still gets some thickness: a size of 0 on one axis ends as a half extent
            // of 0.0001.
            half = glm::max(half, Vector3(1e-4f));
            auto box = std::make_unique<btBoxShape>(ToBt(half));
            // Bullet keeps the margin inside the box; small boxes need a smaller one.
            float smallest = std::min({half.x, half.y, half.z});
            // A smallest half extent of 0.05 gets a margin of 0.025.
            if (smallest < 0.08f) box->setMargin(smallest * 0.5f);
            return box;
        }
        case Kind::Sphere: {
            // A sphere can't be stretched, so the largest axis scale counts: radius 0.5 at scale
            // (1, 3, 2) gives 1.5.
            float r = std::fabs(d.radius) * std::max({scale.x, scale.y, scale.z});
            return std::make_unique<btSphereShape>(std::max(r, 1e-4f));
        }
        case Kind::Capsule: {
            int axis = std::clamp(d.direction, 0, 2);
            float along = scale[axis];
            float across = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
            float r = std::max(std::fabs(d.radius) * across, 1e-4f);
            float h = std::fabs(d.height) * along;
            // Bullet's capsule height leaves out the round ends, so they are taken off: height 2
            // and radius 0.5 at scale 1 give a cylinder of 1. If the height is no more than twice
            // the radius, this is 0 and the capsule is a sphere.
            float cylinder = std::max(0.0f, h - 2 * r);
            if (axis == 0) return std::make_unique<btCapsuleShapeX>(r, cylinder);
            if (axis == 2) return std::make_unique<btCapsuleShapeZ>(r, cylinder);
            return std::make_unique<btCapsuleShape>(r, cylinder);
        }
        case Kind::Mesh: {
            if (!d.mesh) return nullptr;
            const Mesh& mesh = *d.mesh;
            std::string fault = mesh.Validate();
            if (fault.empty() && mesh.TriangleCount() == 0) fault = "it has no triangles";
            if (!fault.empty()) {
                // The flag lives in the collider's state, so attaching again with a bad mesh
                // doesn't repeat the warning.
                if (!s.meshFaultLogged)
                    Log::Warning("MeshCollider ignores its mesh: " + fault, s.owner);
                s.meshFaultLogged = true;
                return nullptr;
            }
            // Bullet's triangle mesh shape is not made for dynamic bodies, so a solid collider on
            // one gets the convex hull of its points even when convex is off.
            if (d.convex || dynamicBody) {
                auto hull = std::make_unique<btConvexHullShape>();
                // Passing false puts off the bounds update for each point; recalcLocalAabb does it
                // once after the loop.
                for (const Vector3& p : mesh.positions) hull->addPoint(ToBt(p * scale), false);
                hull->recalcLocalAabb();
                return hull;
            }
            // Bullet's vertex array keeps pointers into these vectors instead of copying them, so
            // the data moves to s.mesh below and has to outlive the shape.
            auto data = std::make_unique<detail::MeshData>();
            data->vertices.reserve(mesh.positions.size() * 3);
            for (const Vector3& p : mesh.positions) {
                Vector3 q = p * scale;
                data->vertices.insert(data->vertices.end(), {q.x, q.y, q.z});
            }
            data->indices.assign(mesh.indices.begin(), mesh.indices.end());
            data->array = std::make_unique<btTriangleIndexVertexArray>(
                static_cast<int>(mesh.TriangleCount()), data->indices.data(), static_cast<int>(3 * sizeof(int)),
                static_cast<int>(mesh.positions.size()), data->vertices.data(),
                static_cast<int>(3 * sizeof(btScalar)));
            auto shape = std::make_unique<btBvhTriangleMeshShape>(data->array.get(), true);
            s.mesh = std::move(data);
            return shape;
        }
    }
    return nullptr;
}

using detail::Access;

bool SameQuat(Quaternion a, Quaternion b) { return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w; }

/// The world's bookkeeping, kept out of the header.
struct WorldOps {
    PhysicsWorld& self;
    detail::WorldState& w;
    std::vector<Collider*> changed;  // scratch

    WorldOps(PhysicsWorld& world, detail::WorldState& state) : self(world), w(state) {}

    // Walks from the collider's own object up through its parents to the nearest body in this
    // world. A Rigidbody that has no state, or that RemoveBody has marked as removing, is passed
    // over and the search goes on upward.
    BodyState* FindBody(const Collider& c) const {
        for (SceneObject* o = &c.GetSceneObject(); o; o = o->GetParent())
            if (Rigidbody* rb = o->GetComponent<Rigidbody>()) {
                BodyState* b = Access::State(*rb).get();
                if (b && b->world == &self && !b->removing) return b;
            }
        return nullptr;
    }

    // Puts the collider's pose in its body's frame by undoing the body's position and rotation.
    // Scale is left out because BuildShape has already applied it. An unrotated body at (1, 0, 0)
    // and a shape centre at (1, 2, 0) give (0, 2, 0).
    static void LocalPose(const BodyState& b, const Collider& c, const Collider::ShapeDesc& d, Vector3& position,
                          Quaternion& rotation) {
        Vector3 wp;
        Quaternion wr;
        ColliderPose(c, d, wp, wr);
        const Transform& t = b.rb->GetTransform();
        Quaternion inv = glm::inverse(t.rotation());
        position = inv * (wp - t.position());
        rotation = inv * wr;
    }

    void AddObject(ColliderState& s) {
        w.world.addCollisionObject(s.object.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    }

    // Refreshes the record PairFilter reads. The filter is asked when a pair is formed, so the
    // proxy is filled before AddObject, and a later change counts only once the object has been
    // taken out and added again.
    void FillColliderProxy(ColliderState& s, Collider& c) {
        s.proxy = ProxyInfo{};
        s.proxy.collider = &c;
        s.proxy.trigger = s.builtTrigger;
        if (s.body) {
            s.proxy.attached = s.body->rb;
            s.proxy.moving = true;
            s.proxy.dynamic = !s.body->applied.isKinematic;
        }
        s.proxy.layer = c.GetSceneObject().GetLayer();
    }

    // Gives a collider its shape and its place: its own object, or its body's shape.
    void Attach(ColliderState& s, Collider& c) {
        // What the shape is built from is remembered here; ShapeChanged compares the collider with
        // it on later syncs.
        s.built = c.Describe();
        s.builtScale = Abs(c.GetTransform().lossyScale());
        s.builtTrigger = c.isTrigger;
        s.body = FindBody(c);
        s.builtDynamicBody = s.body && !s.body->rb->isKinematic;
        // A trigger passes false for dynamicBody: it gets an object of its own and is not part of
        // the body's shape, so it can stay a triangle mesh even under a dynamic body.
        s.shape = BuildShape(s, s.built, s.builtScale, s.builtDynamicBody && !s.builtTrigger);
        if (s.shape) s.shape->setUserPointer(&c);
        // Listed even when BuildShape returned null, so Sync keeps checking the collider and
        // attaches it again once its description changes.
        if (s.body) s.body->colliders.push_back(&c);
        if (s.builtTrigger || !s.body) {
            if (!s.shape) return;
            s.object = std::make_unique<btCollisionObject>();
            s.object->setCollisionShape(s.shape.get());
            // A trigger under a body is kinematic because Sync moves it along with its transform;
            // without a body the object is static.
            int flags = s.body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
            if (s.builtTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
            s.object->setCollisionFlags(flags);
            FillColliderProxy(s, c);
            s.object->setUserPointer(&s.proxy);
            ColliderPose(c, s.built, s.lastPosition, s.lastRotation);
            s.object->setWorldTransform(ToBt(s.lastPosition, s.lastRotation));
            AddObject(s);
        } else {
            LocalPose(*s.body, c, s.built, s.localPosition, s.localRotation);
            RebuildBody(*s.body);
        }
    }

    // Forgets the overlaps of a collider being detached. CollectPairs finds exits by comparing
    // with w.pairs, so a pair dropped here gives no exit event. Erasing keeps the list sorted,
    // which the merge there relies on.
    void DropPairs(ObjectId id) {
        w.pairs.erase(std::remove_if(w.pairs.begin(), w.pairs.end(),
                                     [id](const TriggerPair& p) { return p.a == id || p.b == id; }),
                      w.pairs.end());
    }

    // Bodies resting on an object that goes away or moves must not stay asleep in mid-air.
    void WakeTouching(const btCollisionObject* object) {
        // This has to run before the object leaves the world, because removal makes Bullet drop
        // the manifolds searched here.
        const int n = w.dispatcher.getNumManifolds();
        for (int i = 0; i < n; ++i) {
            btPersistentManifold* m = w.dispatcher.getManifoldByIndexInternal(i);
            const btCollisionObject* other = m->getBody0() == object   ? m->getBody1()
                                             : m->getBody1() == object ? m->getBody0()
                                                                       : nullptr;
            if (other && m->getNumContacts() > 0) const_cast<btCollisionObject*>(other)->activate(true);
        }
    }

    void Detach(ColliderState& s, Collider& c) {
        if (s.object) {
            if (!s.builtTrigger) WakeTouching(s.object.get());
            w.world.removeCollisionObject(s.object.get());
            s.object.reset();
        }
        DropPairs(c.GetId());
        if (BodyState* b = s.body) {
            b->colliders.erase(std::remove(b->colliders.begin(), b->colliders.end(), &c), b->colliders.end());
            s.body = nullptr;
            // A trigger was not part of the body's shape, and a body being removed must not be put
            // back into the world, so neither case rebuilds.
            if (!s.builtTrigger && s.shape && !b->removing) {
                WakeTouching(b->body.get());
                RebuildBody(*b);
            }
        }
        // The shape is freed only after RebuildBody has made the body let go of it, and the mesh
        // arrays only after the shape that points into them.
        s.shape.reset();
        s.mesh.reset();
    }

    detail::BodySettings CurrentSettings(const Rigidbody& rb) const {
        detail::BodySettings st;
        st.mass = rb.mass;
        st.drag = rb.drag;
        st.angularDrag = rb.angularDrag;
        st.useGravity = rb.useGravity;
        st.isKinematic = rb.isKinematic;
        st.constraints = rb.constraints;
        // Gravity counts as a setting of the body, so a change of the world's gravity makes Sync
        // rebuild the bodies, which also wakes the dynamic ones.
        st.gravity = w.gravity;
        return st;
    }

    // Puts the body's shape, mass and settings together and (re)adds it to the world.
    void RebuildBody(BodyState& b) {
        btRigidBody& body = *b.body;
        // The velocities are saved here and put back once the body is in the world again, so a
        // rebuild in mid-flight doesn't stop a dynamic body.
        btVector3 linear = body.getLinearVelocity(), angular = body.getAngularVelocity();
        if (b.inWorld) {
            w.world.removeRigidBody(&body);
            b.inWorld = false;
        }
        Rigidbody& rb = *b.rb;
        const Transform& t = rb.GetTransform();
        b.lastPosition = t.position();
        b.lastRotation = t.rotation();
        body.setWorldTransform(ToBt(b.lastPosition, b.lastRotation));
        body.setInterpolationWorldTransform(body.getWorldTransform());

        // Shape: one collider at the body's origin is used as it is; anything else goes in a compound.
        btCollisionShape* single = nullptr;
        int solids = 0;
        for (Collider* c : b.colliders) {
            ColliderState& s = *Access::State(*c);
            if (s.builtTrigger || !s.shape) continue;
            ++solids;
            // A w of 1 or -1 means no rotation, since q and -q stand for the same one. The result
            // is used only if this is the body's one solid collider.
            if (glm::length(s.localPosition) < 1e-6f && std::fabs(std::fabs(s.localRotation.w) - 1) < 1e-6f)
                single = s.shape.get();
        }
        // Made even when it stays empty, so a body without solid colliders still has a shape to
        // enter the world with.
        auto compound = std::make_unique<btCompoundShape>(true, std::max(solids, 1));
        if (solids != 1 || !single) {
            single = nullptr;
            for (Collider* c : b.colliders) {
                ColliderState& s = *Access::State(*c);
                if (s.builtTrigger || !s.shape) continue;
                compound->addChildShape(ToBt(s.localPosition, s.localRotation), s.shape.get());
            }
        }
        // The body is pointed at its new shape before the next line frees the old compound it may
        // still be using.
        body.setCollisionShape(single ? single : compound.get());
        b.compound = std::move(compound);

        ApplySettings(b, solids > 0);
        body.setUserPointer(&b.proxy);
        b.proxy = ProxyInfo{};
        b.proxy.body = &rb;
        b.proxy.moving = true;
        b.proxy.dynamic = !b.applied.isKinematic;
        b.proxy.layer = rb.GetSceneObject().GetLayer();
        w.world.addRigidBody(&body, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
        b.inWorld = true;
        if (!b.applied.isKinematic) {
            // The factors clear frozen axes: (3, 4, 0) with FreezePositionY comes back as (3, 0,
            // 0).
            body.setLinearVelocity(linear * body.getLinearFactor());
            body.setAngularVelocity(angular * body.getAngularFactor());
        }
        // Triggers moving with the body are filtered by whether it is dynamic.
        for (Collider* c : b.colliders) {
            ColliderState& s = *Access::State(*c);
            // A trigger's proxy may have been filled before ApplySettings changed b.applied. It is
            // filled and added again so that its pairs are filtered by the new value.
            if (!s.object || s.proxy.dynamic == b.proxy.dynamic) continue;
            w.world.removeCollisionObject(s.object.get());
            FillColliderProxy(s, *c);
            AddObject(s);
        }
    }

    void ApplySettings(BodyState& b, bool hasShape) {
        btRigidBody& body = *b.body;
        const detail::BodySettings st = CurrentSettings(*b.rb);
        int flags = body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
        if (st.isKinematic) {
            body.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
            body.setMassProps(0, btVector3(0, 0, 0));
            // Keeps Bullet from putting a kinematic body to sleep.
            body.forceActivationState(DISABLE_DEACTIVATION);
        } else {
            body.setCollisionFlags(flags);
            float m = std::max(st.mass, 1e-7f);
            // The fallback without a solid shape: m / 6 is the inertia of a solid cube with sides
            // of 1, so mass 6 gives 1 on each axis.
            btVector3 inertia(m / 6, m / 6, m / 6);
            if (hasShape) body.getCollisionShape()->calculateLocalInertia(m, inertia);
            body.setMassProps(m, inertia);
            // A body that was kinematic carries DISABLE_DEACTIVATION, which setActivationState
            // would not replace. Forcing the tag lets the body fall asleep again.
            body.forceActivationState(ACTIVE_TAG);
            body.activate(true);
        }
        // Without this flag addRigidBody would replace the gravity set on the next line with the
        // world's own, and useGravity would have no effect.
        body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(st.useGravity && !st.isKinematic ? ToBt(st.gravity) : btVector3(0, 0, 0));
        // Bullet scales velocity by (1 - damping)^dt, so this makes it decay as exp(-drag * dt).
        // Drag 1 gives a damping of about 0.632 and leaves about 37% of the speed after one
        // second. Negative drag counts as 0.
        auto damping = [](float drag) { return 1.0f - std::exp(-std::max(drag, 0.0f)); };
        body.setDamping(damping(st.drag), damping(st.angularDrag));
        auto factor = [&](RigidbodyConstraints f) { return HasConstraint(st.constraints, f) ? 0.0f : 1.0f; };
        body.setLinearFactor(btVector3(factor(RigidbodyConstraints::FreezePositionX),
                                       factor(RigidbodyConstraints::FreezePositionY),
                                       factor(RigidbodyConstraints::FreezePositionZ)));
        body.setAngularFactor(btVector3(factor(RigidbodyConstraints::FreezeRotationX),
                                        factor(RigidbodyConstraints::FreezeRotationY),
                                        factor(RigidbodyConstraints::FreezeRotationZ)));
        body.updateInertiaTensor();
        // Sync compares against this copy to decide whether the body needs another rebuild.
        b.applied = st;
    }

    bool ShapeChanged(const ColliderState& s, const Collider& c) const {
        if (c.isTrigger != s.builtTrigger) return true;
        if (!(c.Describe() == s.built)) return true;
        if (Abs(c.GetTransform().lossyScale()) != s.builtScale) return true;
        bool dynamicBody = s.body && !s.body->rb->isKinematic;
        // Only a mesh depends on this: it switches between hull and triangles when its body turns
        // dynamic or kinematic. Other kinds build the same shape either way.
        return s.built.kind == Collider::ShapeDesc::Kind::Mesh && dynamicBody != s.builtDynamicBody;
    }

    // Takes the object out and adds it again, which drops its existing pairs and has them filtered
    // afresh with the new layer and flags. Colliders that are part of a body have no object and
    // are left to the body.
    void Readd(ColliderState& s, Collider& c) {
        if (!s.object) return;
        w.world.removeCollisionObject(s.object.get());
        FillColliderProxy(s, c);
        AddObject(s);
    }

    void ReaddAll() {
        for (BodyState* b : w.bodies)
            if (b->inWorld) {
                w.world.removeRigidBody(b->body.get());
                b->proxy.layer = b->rb->GetSceneObject().GetLayer();
                w.world.addRigidBody(b->body.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
            }
        for (ColliderState* s : w.colliders) Readd(*s, *s->owner);
    }

    void Sync() {
        // A changed layer matrix affects pairs that were already accepted or refused, so
        // everything in the world is added again to be filtered anew.
        if (self.MatrixVersion() != w.matrixVersion) {
            w.matrixVersion = self.MatrixVersion();
            ReaddAll();
        }
        w.gravity = self.gravity();

        // Bodies: settings, shapes of their colliders, and poses the scene gave them.
        for (size_t i = 0; i < w.bodies.size(); ++i) {
            BodyState& b = *w.bodies[i];
            Rigidbody& rb = *b.rb;
            // The changed colliders are gathered first because Detach and Attach edit b.colliders,
            // which must not happen while it is being looped over.
            changed.clear();
            for (Collider* c : b.colliders) {
                ColliderState& s = *Access::State(*c);
                bool moved = false;
                // Only a solid on a child object can shift against its body without a change in
                // its description or scale. Triggers have their own objects, whose poses the
                // second loop handles.
                if (!s.builtTrigger && &c->GetSceneObject() != &rb.GetSceneObject()) {
                    Vector3 p;
                    Quaternion q;
                    LocalPose(b, *c, s.built, p, q);
                    moved = glm::length(p - s.localPosition) > 1e-5f || glm::dot(q, s.localRotation) < 0.999999f;
                }
                if (moved || ShapeChanged(s, *c)) changed.push_back(c);
            }
            for (Collider* c : changed) {
                ColliderState& s = *Access::State(*c);
                Detach(s, *c);
                Attach(s, *c);
            }
            if (!(CurrentSettings(rb) == b.applied)) RebuildBody(b);
            if (rb.GetSceneObject().GetLayer() != b.proxy.layer) RebuildBody(b);

            const Transform& t = rb.GetTransform();
            Vector3 p = Access::HasMovePosition(rb) ? Access::MovePosition(rb) : t.position();
            Quaternion q = Access::HasMoveRotation(rb) ? Access::MoveRotation(rb) : t.rotation();
            // WriteBack needs this to tell a kinematic body driven by a Move call from one the
            // scene placed directly. The requests are used up on the next line, so each applies
            // once.
            b.moved = Access::HasMovePosition(rb) || Access::HasMoveRotation(rb);
            Access::HasMovePosition(rb) = Access::HasMoveRotation(rb) = false;
            // Comparing exactly works because lastPosition and lastRotation hold values read from
            // the transform itself, so an untouched transform matches.
            if (p != b.lastPosition || !SameQuat(q, b.lastRotation)) {
                btTransform tr = ToBt(p, q);
                b.body->setWorldTransform(tr);
                // A kinematic body keeps its old interpolation pose, since Bullet derives its
                // velocity from the step between that and the new pose. For a dynamic body both
                // are set, which makes the change a jump, and it is woken to react to its new
                // place.
                if (!b.applied.isKinematic) {
                    b.body->setInterpolationWorldTransform(tr);
                    b.body->activate(true);
                }
                // The constructor turns off bounds updates for inactive objects, so an object
                // moved by hand has to refresh its own.
                w.world.updateSingleAabb(b.body.get());
                b.lastPosition = p;
                b.lastRotation = q;
            }
        }

        // Colliders with objects of their own: shape changes, layers and poses.
        for (size_t i = 0; i < w.colliders.size(); ++i) {
            ColliderState& s = *w.colliders[i];
            Collider& c = *s.owner;
            // Shapes of colliders moving with a body are checked with the body above.
            if (!s.body && ShapeChanged(s, c)) {
                Detach(s, c);
                Attach(s, c);
                // Attach has just given the object its current pose and layer, so the checks below
                // have nothing left to do.
                continue;
            }
            if (!s.object) continue;
            if (c.GetSceneObject().GetLayer() != s.proxy.layer) Readd(s, c);
            Vector3 p;
            Quaternion q;
            ColliderPose(c, s.built, p, q);
            if (p != s.lastPosition || !SameQuat(q, s.lastRotation)) {
                if (!s.builtTrigger) WakeTouching(s.object.get());
                s.object->setWorldTransform(ToBt(p, q));
                w.world.updateSingleAabb(s.object.get());
                s.lastPosition = p;
                s.lastRotation = q;
            }
        }
    }

    // Dynamic bodies (and kinematic ones moved by MovePosition) back to their transforms.
    void WriteBack() {
        for (BodyState* b : w.bodies) {
            // A body that fell asleep in this step still moved in it.
            const bool active = b->body->isActive(), wasActive = b->wasActive;
            b->wasActive = active;
            // A kinematic body is written back only after a Move call. A dynamic one is skipped if
            // it was asleep both after this step and after the one before.
            if (b->applied.isKinematic ? !b->moved : !(active || wasActive)) continue;
            const btTransform& tr = b->body->getWorldTransform();
            Transform& t = b->rb->GetTransform();
            t.SetPositionAndRotation(FromBt(tr.getOrigin()), FromBt(tr.getRotation()));
            // Read back from the transform instead of from Bullet: rounding in the conversion
            // could differ, and Sync would take that for a move made by the scene.
            b->lastPosition = t.position();
            b->lastRotation = t.rotation();
            b->moved = false;
        }
    }

    // The trigger overlaps of this step, from the narrow phase's contact manifolds.
    void CollectPairs() {
        w.current.clear();
        const int n = w.dispatcher.getNumManifolds();
        for (int i = 0; i < n; ++i) {
            const btPersistentManifold* m = w.dispatcher.getManifoldByIndexInternal(i);
            const auto* p0 = static_cast<const ProxyInfo*>(m->getBody0()->getUserPointer());
            const auto* p1 = static_cast<const ProxyInfo*>(m->getBody1()->getUserPointer());
            if (!p0 || !p1 || !(p0->trigger || p1->trigger)) continue;
            int touching = -1;
            for (int j = 0; j < m->getNumContacts(); ++j)
                if (m->getContactPoint(j).getDistance() <= 0) {
                    touching = j;
                    break;
                }
            if (touching < 0) continue;
            const btManifoldPoint& pt = m->getContactPoint(touching);
            // The point's index names the child when the object has a compound shape, so the pair
            // holds the collider that was touched and not the body as a whole.
            Collider* c0 = detail::ColliderOf(m->getBody0(), pt.m_index0);
            Collider* c1 = detail::ColliderOf(m->getBody1(), pt.m_index1);
            if (!c0 || !c1 || c0 == c1) continue;
            ObjectId a = c0->GetId(), b = c1->GetId();
            // The smaller id goes first, so one overlap has a single form whichever object Bullet
            // lists first.
            if (b < a) std::swap(a, b);
            w.current.push_back({a, b});
        }
        // Two colliders may share several manifolds; sorting puts equal pairs next to each other
        // for unique to drop.
        std::sort(w.current.begin(), w.current.end(), PairLess);
        w.current.erase(std::unique(w.current.begin(), w.current.end()), w.current.end());

        // Enters: now and not before; exits: before and not now.
        w.events.clear();
        size_t i = 0, j = 0;
        // Walks both sorted lists together. With (1,2), (3,4) now and (1,2), (2,5) before, the
        // first pair is in both and gives nothing, (2,5) gives an exit and (3,4) an enter.
        while (i < w.current.size() || j < w.pairs.size()) {
            if (j == w.pairs.size() || (i < w.current.size() && PairLess(w.current[i], w.pairs[j]))) {
                w.events.push_back({w.current[i++], true});
            } else if (i == w.current.size() || PairLess(w.pairs[j], w.current[i])) {
                w.events.push_back({w.pairs[j++], false});
            } else {
                ++i;
                ++j;
            }
        }
        // This step's overlaps become the ones to compare with next time, and the old storage is
        // reused.
        std::swap(w.pairs, w.current);
    }

    // Turns an id back into a collider, or null if it has been destroyed or has left the world.
    // Events carry ids because a callback may destroy either side.
    static Collider* Live(ObjectId id) {
        auto* c = dynamic_cast<Collider*>(Object::Find(id));
        return c && c->IsInWorld() ? c : nullptr;
    }

    void Send(ObjectId receiver, ObjectId other, bool enter) {
        Collider* r = Live(receiver);
        if (!r) return;
        // The receivers are listed by id before the first call, so a callback that adds or removes
        // components doesn't disturb the loop; those destroyed meanwhile are skipped.
        w.receivers.clear();
        for (const auto& comp : r->GetSceneObject().Components()) w.receivers.push_back(comp->GetId());
        for (ObjectId id : w.receivers) {
            auto* comp = dynamic_cast<Component*>(Object::Find(id));
            Collider* o = Live(other);
            // Looked up again for each receiver, since an earlier callback may have removed the
            // other collider. The remaining receivers then get no call.
            if (!o) return;
            if (!comp || !comp->isActiveAndEnabled()) continue;
            struct Call {
                Component* comp;
                Collider* other;
                bool enter;
            } call{comp, o, enter};
            Engine::SafeCall(comp, enter ? "OnTriggerEnter" : "OnTriggerExit", [&call] {
                if (call.enter)
                    call.comp->OnTriggerEnter(*call.other);
                else
                    call.comp->OnTriggerExit(*call.other);
            });
        }
    }

    void Deliver() {
        for (size_t i = 0; i < w.events.size(); ++i) {
            const auto e = w.events[i];
            if (!Live(e.pair.a) || !Live(e.pair.b)) continue;
            Send(e.pair.a, e.pair.b, e.enter);
            Send(e.pair.b, e.pair.a, e.enter);
        }
    }
};

}  // namespace

namespace detail {

// Finds the collider behind a Bullet object. A trigger or static object names it in its proxy; a
// body's proxy doesn't, so it comes from the user pointer that Attach put on the shape, or on the
// touched child of a compound. Null for an object without a proxy or a body without solid
// colliders.
Collider* ColliderOf(const btCollisionObject* object, int childIndex) {
    const auto* info = static_cast<const ProxyInfo*>(object->getUserPointer());
    if (!info) return nullptr;
    if (info->collider) return info->collider;
    const btCollisionShape* shape = object->getCollisionShape();
    if (!shape->isCompound()) return static_cast<Collider*>(shape->getUserPointer());
    const auto* compound = static_cast<const btCompoundShape*>(shape);
    const int n = compound->getNumChildShapes();
    if (n == 0) return nullptr;
    // An index that names no child, such as -1, falls back to the first one.
    if (childIndex < 0 || childIndex >= n) childIndex = 0;
    return static_cast<Collider*>(compound->getChildShape(childIndex)->getUserPointer());
}

btDiscreteDynamicsWorld& Access::World(PhysicsWorld& world) { return world.w_->world; }

// Reads the layer from the scene object as it is now, while the proxy's own layer is the one last
// given to the filter.
int LayerOf(const ProxyInfo& info) {
    if (info.collider) return info.collider->GetSceneObject().GetLayer();
    return info.body ? info.body->GetSceneObject().GetLayer() : 0;
}

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const {
    const auto* o0 = static_cast<const btCollisionObject*>(proxy0->m_clientObject);
    const auto* o1 = static_cast<const btCollisionObject*>(proxy1->m_clientObject);
    const auto* a = static_cast<const ProxyInfo*>(o0->getUserPointer());
    const auto* b = static_cast<const ProxyInfo*>(o1->getUserPointer());
    // Objects added by code built on Bullet directly may carry no proxy. They follow Bullet's
    // usual group and mask test.
    if (!a || !b) {
        return (proxy0->m_collisionFilterGroup & proxy1->m_collisionFilterMask) &&
               (proxy1->m_collisionFilterGroup & proxy0->m_collisionFilterMask);
    }
    if (world && world->GetIgnoreLayerCollision(a->layer, b->layer)) return false;
    // Parts of one body never meet.
    const Rigidbody* bodyA = a->body ? a->body : a->attached;
    const Rigidbody* bodyB = b->body ? b->body : b->attached;
    if (bodyA && bodyA == bodyB) return false;
    // Two resting objects are not paired even if both are triggers, but a static trigger does
    // notice a kinematic body.
    if (a->trigger || b->trigger) return a->moving || b->moving;
    // Solids need a dynamic side: a kinematic body passes through static colliders and other
    // kinematic bodies.
    return a->dynamic || b->dynamic;
}

}  // namespace detail

PhysicsWorld::PhysicsWorld() : w_(std::make_unique<detail::WorldState>()) {
    w_->filter.world = this;
    w_->broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&w_->filter);
    // Bullet then refreshes the bounds of active objects only, which is why Sync calls
    // updateSingleAabb for what it moves.
    w_->world.setForceUpdateAllAabbs(false);
    w_->gravity = gravity_;
    w_->world.setGravity(ToBt(w_->gravity));
    w_->matrixVersion = matrixVersion_;
}

void PhysicsWorld::OnAdded() {
    // Whatever is already enabled joins now: bodies first, so colliders find them.
    Engine& engine = GetEngine();
    for (Rigidbody* rb : engine.FindComponents<Rigidbody>())
        if (rb->isActiveAndEnabled()) AddBody(*rb);
    for (Collider* c : engine.FindComponents<Collider>())
        if (c->isActiveAndEnabled()) AddCollider(*c);
}

PhysicsWorld::~PhysicsWorld() {
    // Actions on bodies go first, then bodies (their compounds point at
    // colliders' shapes), then colliders.
    for (BodyState* b : w_->bodies)
        for (PhysicsAction* a : b->rb->actions_) a->Detach();
    for (BodyState* b : w_->bodies) {
        if (b->inWorld) w_->world.removeRigidBody(b->body.get());
        // The velocities are kept with the Rigidbody, so AddBody can start it with them when it
        // next joins a world.
        Access::StoredVelocity(*b->rb) = FromBt(b->body->getLinearVelocity());
        Access::StoredAngularVelocity(*b->rb) = FromBt(b->body->getAngularVelocity());
        Access::State(*b->rb).reset();
    }
    for (ColliderState* s : w_->colliders) {
        if (s->object) w_->world.removeCollisionObject(s->object.get());
        Access::State(*s->owner).reset();
    }
}

int PhysicsWorld::BodyCount() const { return static_cast<int>(w_->bodies.size()); }
int PhysicsWorld::ColliderCount() const { return static_cast<int>(w_->colliders.size()); }

void PhysicsWorld::AddCollider(Collider& c) {
    // Held by reference, because the collider owns its state and this fills it in. State that
    // exists already means the collider is in a world, so a second call does nothing.
    auto& state = Access::State(c);
    if (state) return;
    state = std::make_unique<ColliderState>();
    state->world = this;
    state->owner = &c;
    w_->colliders.push_back(state.get());
    WorldOps(*this, *w_).Attach(*state, c);
}

void PhysicsWorld::RemoveCollider(Collider& c) {
    auto& state = Access::State(c);
    if (!state || state->world != this) return;
    WorldOps(*this, *w_).Detach(*state, c);
    // The list holds a bare pointer, so the entry has to go before the state is freed.
    w_->colliders.erase(std::remove(w_->colliders.begin(), w_->colliders.end(), state.get()), w_->colliders.end());
    state.reset();
}

void PhysicsWorld::AddBody(Rigidbody& rb) {
    auto& state = Access::State(rb);
    if (state) return;
    state = std::make_unique<BodyState>();
    BodyState& b = *state;
    b.world = this;
    b.rb = &rb;
    b.compound = std::make_unique<btCompoundShape>();
    // There is no motion state: Sync and WriteBack copy poses by hand. The empty compound stands
    // in until RebuildBody sets the real shape, and the mass is kept above 0 so the body doesn't
    // start as static.
    b.body = std::make_unique<btRigidBody>(
        btRigidBody::btRigidBodyConstructionInfo(std::max(rb.mass, 1e-7f), nullptr, b.compound.get()));
    b.body->setLinearVelocity(ToBt(Access::StoredVelocity(rb)));
    b.body->setAngularVelocity(ToBt(Access::StoredAngularVelocity(rb)));
    w_->bodies.push_back(&b);

    // Colliders below it that moved with something else (or were static) now move with it.
    WorldOps ops(*this, *w_);
    std::vector<Collider*> below;
    rb.GetSceneObject().GetComponentsInChildren<Collider>(below);
    for (Collider* c : below) {
        ColliderState* s = Access::State(*c).get();
        // Colliders that answer to a nearer body below this one stay where they are.
        if (!s || s->world != this || ops.FindBody(*c) != &b) continue;
        ops.Detach(*s, *c);
        ops.Attach(*s, *c);
    }
    // Needed even after the loop, since a body with no solid colliders has not entered the world
    // yet.
    ops.RebuildBody(b);
    // Comes last, so OnAttach finds the body in the world with its shape and mass set.
    for (PhysicsAction* a : rb.actions_) a->Attach(*this, *b.body);
}

void PhysicsWorld::RemoveBody(Rigidbody& rb) {
    auto& state = Access::State(rb);
    if (!state || state->world != this) return;
    BodyState& b = *state;
    // The actions let go while the body is still in the world, as OnDetach expects.
    for (PhysicsAction* a : rb.actions_) a->Detach();
    // From here FindBody passes this body over and Detach won't rebuild it, so the loop below
    // hands its colliders on.
    b.removing = true;
    if (b.inWorld) w_->world.removeRigidBody(b.body.get());
    b.inWorld = false;
    Access::StoredVelocity(rb) = FromBt(b.body->getLinearVelocity());
    Access::StoredAngularVelocity(rb) = FromBt(b.body->getAngularVelocity());
    // Its colliders go to the next body up, or become static.
    WorldOps ops(*this, *w_);
    // A copy, because Detach erases from b.colliders.
    std::vector<Collider*> colliders = b.colliders;
    for (Collider* c : colliders) {
        ColliderState& s = *Access::State(*c);
        ops.Detach(s, *c);
        ops.Attach(s, *c);
    }
    w_->bodies.erase(std::remove(w_->bodies.begin(), w_->bodies.end(), &b), w_->bodies.end());
    state.reset();
}

void PhysicsWorld::SyncTransforms() {
    WorldOps(*this, *w_).Sync();
}

void PhysicsWorld::FixedStep(float dt) {
    WorldOps ops(*this, *w_);
    ops.Sync();
    // With 0 as the substep limit Bullet takes a single step of exactly dt, without splitting it
    // or saving up time. If dt is 0 the step is skipped, but poses and trigger events are still
    // brought up to date.
    if (dt > 0) w_->world.stepSimulation(dt, 0, dt);
    ops.WriteBack();
    ops.CollectPairs();
    // Callbacks run last, when the transforms and w.pairs already hold this step's results.
    ops.Deliver();
}

}  // namespace tw
