// The physics world's settings and queries (its step is in PhysicsWorld.cpp).
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/BulletMath.h"
#include "engine/physics/detail/PhysicsState.h"
#include "engine/scene/SceneObject.h"

namespace tw {

using detail::FromBt;
using detail::ProxyInfo;
using detail::ToBt;

namespace {

// Guards layer numbers before they are used as a shift count or as an index into ignore_; a
// negative or too large one would make either undefined.
bool ValidLayer(int layer) {
    return layer >= 0 && layer < Layers::kCount;
}

// Accepts or rejects a candidate object of a query: layer mask and triggers.
bool Accept(const btCollisionObject* object, uint32_t mask, bool triggers) {
    // An object without a ProxyInfo has no layer to test, so queries skip it.
    const auto* info = static_cast<const ProxyInfo*>(object->getUserPointer());
    if (!info) return false;
    if (info->trigger && !triggers) return false;
    int layer = detail::LayerOf(*info);
    // The range test comes first because it keeps the shift defined. With layer 8 the tested bit
    // is 0x100, so a mask of 0x100 accepts the object and 0xff rejects it.
    return ValidLayer(layer) && (mask & (1u << layer));
}

// One hit per collider, the nearest; the results sorted by distance (equal
// distances by collider). Plain sorts with full keys: stable ones would take
// a heap buffer on every query.
void KeepNearestPerCollider(std::vector<RaycastHit>& hits) {
    // Groups the hits by collider with the nearest first in each group. Hits (id 7, 5 m), (id 9, 3
    // m), (id 7, 2 m) become (7, 2), (7, 5), (9, 3).
    std::sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) {
        if (!(a.collider.Id() == b.collider.Id())) return a.collider.Id() < b.collider.Id();
        return a.distance < b.distance;
    });
    // std::unique keeps the first of each run of equal neighbours, which is the nearest hit only
    // because of the sort above. The example shrinks to (7, 2), (9, 3).
    hits.erase(std::unique(hits.begin(), hits.end(),
                           [](const RaycastHit& a, const RaycastHit& b) {
                               return a.collider.Id() == b.collider.Id();
                           }),
               hits.end());
    // The list is still in id order here, so it is sorted again by distance; SphereCast relies on
    // this when it takes the front element.
    std::sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) {
        if (a.distance != b.distance) return a.distance < b.distance;
        return a.collider.Id() < b.collider.Id();
    });
}

// The collider a ray result stands for: compound children come as the child index.
Collider* RayCollider(const btCollisionObject* object, const btCollisionWorld::LocalShapeInfo* info) {
    // Bullet marks a compound's child with shape part -1 and puts the child's index in
    // m_triangleIndex. For a mesh the same field holds a triangle number, which must not be taken
    // for a child: part -1, index 2 gives child 2, while part 0, index 7 gives -1.
    int child = info && info->m_shapePart == -1 ? info->m_triangleIndex : -1;
    return detail::ColliderOf(object, child);
}

// A checked cast, ready for Bullet. When valid is false the other members are not to be used. Hit
// fractions run from 0 at from to 1 at to, so a fraction times length is a distance in metres.
struct Cast {
    bool valid = false;  // a usable ray
    btVector3 from, to;
    float length = 0;
    Vector3 unit{0, 0, 0};
};

// Normalises the direction and clamps the length, for ray and sphere casts alike. Direction (0, 0,
// 4) with a limit of 50 gives unit (0, 0, 1), length 50 and an end point 50 m along z.
Cast MakeCast(Vector3 origin, Vector3 direction, float maxDistance) {
    Cast c;
    float len = glm::length(direction);
    // The negated comparisons also catch NaN, which fails every ordered comparison. A zero
    // direction, one whose length overflows to infinity, and a negative distance leave the cast
    // invalid.
    if (!(len > 0) || !std::isfinite(len) || !(maxDistance >= 0)) return c;
    c.unit = direction / len;
    // The default distance is infinity, and infinity times a zero component of unit would put NaN
    // into the end point. The clamp has to come before that product.
    c.length = std::min(maxDistance, PhysicsWorld::kMaxCastDistance);
    c.from = ToBt(origin);
    c.to = ToBt(origin + c.unit * c.length);
    c.valid = true;
    return c;
}

// Keeps the nearest hit by letting the Bullet base class shrink m_closestHitFraction; this class
// adds the filter and remembers which collider was hit.
struct NearestRay final : btCollisionWorld::ClosestRayResultCallback {
    uint32_t mask;
    bool triggers;
    Collider* hitCollider = nullptr;
    NearestRay(const btVector3& from, const btVector3& to, uint32_t m, bool t)
        : ClosestRayResultCallback(from, to), mask(m), triggers(t) {}
    // Replaces Bullet's own group and mask test, so layers and the trigger choice alone decide
    // what the ray may hit.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return Accept(static_cast<const btCollisionObject*>(proxy->m_clientObject), mask, triggers);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        Collider* c = RayCollider(r.m_collisionObject, r.m_localShapeInfo);
        // Returning the fraction unchanged drops this hit without shortening the ray, so objects
        // behind it can still be found.
        if (!c) return m_closestHitFraction;
        hitCollider = c;
        // The base stores point, normal and fraction and returns the smaller fraction. Bullet then
        // passes on nothing farther, so the last hitCollider set belongs to the nearest hit.
        return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
    }
};

// Collects every accepted hit along the ray. One collider may report several, such as the
// triangles of a mesh, so the caller has to run KeepNearestPerCollider afterwards.
struct AllRays final : btCollisionWorld::RayResultCallback {
    btVector3 from, to;
    float length;
    uint32_t mask;
    bool triggers;
    std::vector<RaycastHit>& out;
    AllRays(const Cast& c, uint32_t m, bool t, std::vector<RaycastHit>& o)
        : from(c.from), to(c.to), length(c.length), mask(m), triggers(t), out(o) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return Accept(static_cast<const btCollisionObject*>(proxy->m_clientObject), mask, triggers);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        Collider* c = RayCollider(r.m_collisionObject, r.m_localShapeInfo);
        if (!c) return m_closestHitFraction;
        m_collisionObject = r.m_collisionObject;
        // A local normal needs only the object's rotation, not its position, because it is a
        // direction.
        btVector3 normal = normalInWorldSpace
                               ? r.m_hitNormalLocal
                               : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        RaycastHit hit;
        btVector3 point;
        // The result holds no point, so it is worked out from the fraction: on a 20 m ray,
        // fraction 0.25 gives a point and a distance 5 m from the origin.
        point.setInterpolate3(from, to, r.m_hitFraction);
        hit.point = FromBt(point);
        hit.normal = FromBt(normal.normalized());
        hit.distance = r.m_hitFraction * length;
        hit.collider = c;
        out.push_back(hit);
        return m_closestHitFraction;  // keep going: every hit counts
    }
};

// Compared with a distance, not with a fraction, so the tolerance is the same for short and long
// casts: 0.01 mm.
constexpr float kStartOverlap = 1e-5f;  // metres

// Collects the hits of a swept sphere. With nearestOnly, each stored hit shortens the sweep, yet
// farther hits found earlier stay in out, so the result still has to be sorted.
struct SweepAll final : btCollisionWorld::ConvexResultCallback {
    float length;
    uint32_t mask;
    bool triggers;
    bool nearestOnly;
    std::vector<RaycastHit>& out;
    SweepAll(float len, uint32_t m, bool t, bool nearest, std::vector<RaycastHit>& o)
        : length(len), mask(m), triggers(t), nearestOnly(nearest), out(o) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return Accept(static_cast<const btCollisionObject*>(proxy->m_clientObject), mask, triggers);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        // Bullet reports a collider the sphere starts in at distance 0; casts leave those out
        // (a character's probes start inside its own capsule).
        if (r.m_hitFraction * length < kStartOverlap) return m_closestHitFraction;
        const btCollisionWorld::LocalShapeInfo* info = r.m_localShapeInfo;
        int child = info && info->m_shapePart == -1 ? info->m_triangleIndex : -1;
        Collider* c = detail::ColliderOf(r.m_hitCollisionObject, child);
        if (!c) return m_closestHitFraction;
        btVector3 normal = normalInWorldSpace
                               ? r.m_hitNormalLocal
                               : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        RaycastHit hit;
        // Despite its name, m_hitPointLocal is in world space for a convex sweep, so it takes no
        // transform, unlike the normal.
        hit.point = FromBt(r.m_hitPointLocal);
        hit.normal = FromBt(normal.normalized());
        hit.distance = r.m_hitFraction * length;
        hit.collider = c;
        out.push_back(hit);
        // Bullet can now skip whatever lies beyond this hit. Without nearestOnly the fraction
        // stays at its start value, so farther colliders are still reported.
        if (nearestOnly) m_closestHitFraction = r.m_hitFraction;
        return m_closestHitFraction;
    }
};

// Gathers the colliders that touch the probe. Bullet calls it once per contact point, and out
// doubles as the list of colliders already seen, so it must start empty.
struct Overlap final : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* probe;
    uint32_t mask;
    bool triggers;
    std::vector<Collider*>& out;
    Overlap(const btCollisionObject* p, uint32_t m, bool t, std::vector<Collider*>& o)
        : probe(p), mask(m), triggers(t), out(o) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return Accept(static_cast<const btCollisionObject*>(proxy->m_clientObject), mask, triggers);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper* w1, int, int) override {
        // Contact points can be reported with a gap still between the shapes; a positive distance
        // means they do not touch.
        if (cp.getDistance() > 0) return 0;
        // Bullet may pass the probe on either side, so the other object is found by comparing with
        // it.
        const btCollisionObjectWrapper* other = w0->getCollisionObject() == probe ? w1 : w0;
        // The shape that is a collider's: a compound's child, or a mesh above its triangle.
        Collider* c = nullptr;
        for (const btCollisionObjectWrapper* w = other; w && !c; w = w->m_parent)
            c = static_cast<Collider*>(w->getCollisionShape()->getUserPointer());
        // No shape up the chain named a collider, so the object as a whole is asked, with no child
        // index.
        if (!c) c = detail::ColliderOf(other->getCollisionObject(), -1);
        if (c && std::find(out.begin(), out.end(), c) == out.end()) out.push_back(c);
        return 0;
    }
};

}  // namespace

// Only stores the value; Bullet is not touched here.
void PhysicsWorld::SetGravity(Vector3 g) {
    gravity_ = g;
}

void PhysicsWorld::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    if (!ValidLayer(layerA) || !ValidLayer(layerB)) return;
    // One row is enough to notice a change, since both rows are always written together. Setting a
    // pair to the state it already has leaves matrixVersion_ alone and so causes no refilter.
    uint32_t before = ignore_[layerA];
    if (ignore) {
        // Both rows are set to keep the matrix symmetric: ignoring layers 3 and 5 sets bit 5 in
        // ignore_[3] and bit 3 in ignore_[5].
        ignore_[layerA] |= 1u << layerB;
        ignore_[layerB] |= 1u << layerA;
    } else {
        ignore_[layerA] &= ~(1u << layerB);
        ignore_[layerB] &= ~(1u << layerA);
    }
    if (ignore_[layerA] != before) ++matrixVersion_;
}

bool PhysicsWorld::GetIgnoreLayerCollision(int layerA, int layerB) const {
    if (!ValidLayer(layerA) || !ValidLayer(layerB)) return false;
    // Either row would do, as the matrix is symmetric.
    return (ignore_[layerA] >> layerB) & 1u;
}

bool PhysicsWorld::HitsTriggers(QueryTriggerInteraction triggers) const {
    switch (triggers) {
        case QueryTriggerInteraction::Ignore:
            return false;
        case QueryTriggerInteraction::Collide:
            return true;
        case QueryTriggerInteraction::UseGlobal:
            break;
    }
    return queriesHitTriggers_;
}

// Fills hit only on success; on a miss the caller's value is left as it was.
bool PhysicsWorld::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance,
                           uint32_t layerMask, QueryTriggerInteraction triggers) {
    Cast c = MakeCast(origin, direction, maxDistance);
    if (!c.valid) return false;
    NearestRay cb(c.from, c.to, layerMask, HitsTriggers(triggers));
    detail::Access::World(*this).rayTest(c.from, c.to, cb);
    if (!cb.hasHit() || !cb.hitCollider) return false;
    hit.point = FromBt(cb.m_hitPointWorld);
    hit.normal = FromBt(cb.m_hitNormalWorld.normalized());
    hit.distance = cb.m_closestHitFraction * c.length;
    hit.collider = cb.hitCollider;
    return true;
}

bool PhysicsWorld::Raycast(Vector3 origin, Vector3 direction, float maxDistance, uint32_t layerMask,
                           QueryTriggerInteraction triggers) {
    // Runs the same nearest-hit search and discards the details.
    RaycastHit hit;
    return Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

int PhysicsWorld::RaycastNonAlloc(Vector3 origin, Vector3 direction, std::vector<RaycastHit>& results,
                                  float maxDistance, uint32_t layerMask, QueryTriggerInteraction triggers) {
    // Cleared before the cast is checked, so an invalid cast also leaves an empty list and no
    // stale hits.
    results.clear();
    Cast c = MakeCast(origin, direction, maxDistance);
    if (!c.valid) return 0;
    AllRays cb(c, layerMask, HitsTriggers(triggers), results);
    detail::Access::World(*this).rayTest(c.from, c.to, cb);
    KeepNearestPerCollider(results);
    return static_cast<int>(results.size());
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance,
                                                 uint32_t layerMask, QueryTriggerInteraction triggers) {
    std::vector<RaycastHit> hits;
    RaycastNonAlloc(origin, direction, hits, maxDistance, layerMask, triggers);
    return hits;
}

namespace {

// Shared by the sphere casts. Callers pass an empty out, because the clean-up at the end works on
// the whole vector. A zero, negative or NaN radius finds nothing.
void Sweep(btCollisionWorld& world, Vector3 origin, float radius, Vector3 direction, float maxDistance,
           uint32_t layerMask, bool triggers, bool nearestOnly, std::vector<RaycastHit>& out) {
    Cast c = MakeCast(origin, direction, maxDistance);
    if (!c.valid || !(radius > 0)) return;
    btSphereShape sphere(radius);
    SweepAll cb(c.length, layerMask, triggers, nearestOnly, out);
    // Both ends have the same rotation, so the sphere only slides.
    btTransform from(btQuaternion::getIdentity(), c.from), to(btQuaternion::getIdentity(), c.to);
    world.convexSweepTest(&sphere, from, to, cb);
    KeepNearestPerCollider(out);
}

}  // namespace

bool PhysicsWorld::SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit,
                              float maxDistance, uint32_t layerMask, QueryTriggerInteraction triggers) {
    // Uses the member buffer to keep its capacity between calls.
    std::vector<RaycastHit>& hits = sweepScratch_;
    hits.clear();
    Sweep(detail::Access::World(*this), origin, radius, direction, maxDistance, layerMask,
          HitsTriggers(triggers), true, hits);
    if (hits.empty()) return false;
    hit = hits.front();
    hits.clear();  // drop the weak references
    return true;
}

int PhysicsWorld::SphereCastNonAlloc(Vector3 origin, float radius, Vector3 direction,
                                     std::vector<RaycastHit>& results, float maxDistance, uint32_t layerMask,
                                     QueryTriggerInteraction triggers) {
    results.clear();
    Sweep(detail::Access::World(*this), origin, radius, direction, maxDistance, layerMask,
          HitsTriggers(triggers), false, results);
    return static_cast<int>(results.size());
}

std::vector<RaycastHit> PhysicsWorld::SphereCastAll(Vector3 origin, float radius, Vector3 direction,
                                                    float maxDistance, uint32_t layerMask,
                                                    QueryTriggerInteraction triggers) {
    std::vector<RaycastHit> hits;
    SphereCastNonAlloc(origin, radius, direction, hits, maxDistance, layerMask, triggers);
    return hits;
}

int PhysicsWorld::OverlapSphereNonAlloc(Vector3 position, float radius, std::vector<Collider*>& results,
                                        uint32_t layerMask, QueryTriggerInteraction triggers) {
    results.clear();
    // Negative and NaN radii find nothing, but zero is allowed: the next line raises it to 0.1 mm,
    // which makes it a point test.
    if (!(radius >= 0)) return 0;
    btSphereShape sphere(std::max(radius, 1e-4f));
    // The probe is never added to the world, so it needs no removal and may live on the stack with
    // its shape.
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(position)));
    Overlap cb(&probe, layerMask, HitsTriggers(triggers), results);
    detail::Access::World(*this).contactTest(&probe, cb);
    return static_cast<int>(results.size());
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(Vector3 position, float radius, uint32_t layerMask,
                                                   QueryTriggerInteraction triggers) {
    std::vector<Collider*> out;
    OverlapSphereNonAlloc(position, radius, out, layerMask, triggers);
    return out;
}

}  // namespace tw
