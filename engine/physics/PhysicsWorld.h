#pragma once
// PhysicsWorld.cpp holds the world's life, its step and its sync with the
// scene; PhysicsWorldQueries.cpp its settings and queries.
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "engine/base/Math.h"
#include "engine/base/Ray.h"
#include "engine/physics/QueryTriggerInteraction.h"
#include "engine/physics/RaycastHit.h"
#include "engine/scene/EngineSystem.h"
#include "engine/scene/LayerMask.h"
#include "engine/scene/Layers.h"

namespace tw {

class Collider;
class Rigidbody;
namespace detail {
struct WorldState;
struct Access;
}

/// An engine's physics, on Bullet (stage Physics): its settings, its step and
/// its queries. Game code reaches it as `GetEngine().Get<PhysicsWorld>()`.
///
/// Each fixed step, after the components' FixedUpdate, it brings Bullet up to
/// date with the scene (moved static and trigger colliders, kinematic bodies,
/// teleported dynamic bodies, changed shapes and settings), steps the
/// simulation by the fixed step, writes dynamic bodies back to their
/// transforms, then calls OnTriggerEnter / OnTriggerExit on the enabled
/// components of both objects of every trigger overlap that began or ended in
/// the step. Colliders and bodies join as they are enabled; those enabled
/// before the world was added join when it is.
///
/// Queries see colliders as of the last physics step (or the last
/// SyncTransforms): moving an object and casting against it in the same frame
/// needs SyncTransforms first. Main thread only; trigger hooks may query (the
/// step has finished when they run).
///
/// Layer masks have bit n set for layer n. Casts default to
/// Layers::DefaultRaycastLayers() (all but "Ignore Raycast"); overlap tests to
/// every layer. A ray or sphere cast never reports a collider it starts inside
/// (so a character's ground ray and headroom probe do not find its own capsule).
class PhysicsWorld final : public EngineSystem {
public:
    static constexpr FrameStage kStage = FrameStage::Physics;

    PhysicsWorld();
    /// Releases every Bullet object (bodies' actions first).
    ~PhysicsWorld() override;

    void OnAdded() override;
    void FixedStep(float dt) override;

    /// Counts of what takes part (for tests and diagnostics).
    [[nodiscard]] int BodyCount() const;
    [[nodiscard]] int ColliderCount() const;

    /// Longest cast, metres: "unlimited" casts are clamped to this.
    static constexpr float kMaxCastDistance = 10000.0f;
    static constexpr uint32_t kAllLayers = 0xffffffffu;
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    // Settings.
    /// World gravity, metres per second squared (default (0, -9.81, 0)).
    [[nodiscard]] Vector3 gravity() const { return gravity_; }
    void SetGravity(Vector3 g);
    /// Whether queries report triggers under QueryTriggerInteraction::UseGlobal.
    /// Default true, as the common engines have it.
    [[nodiscard]] bool queriesHitTriggers() const { return queriesHitTriggers_; }
    void SetQueriesHitTriggers(bool hit) { queriesHitTriggers_ = hit; }
    /// Collision matrix: with `ignore`, colliders on layers a and b pass through
    /// each other and never trigger each other. Applies from the next step.
    void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    [[nodiscard]] bool GetIgnoreLayerCollision(int layerA, int layerB) const;
    /// Brings the world up to date with the scene now (moved objects, changed
    /// shapes) so that queries see it (what the start of a step does).
    void SyncTransforms();

    // Ray casts. `direction` need not be unit length; a zero direction hits nothing.
    /// Nearest hit along the ray, if any.
    bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance = kInfinity,
                 uint32_t layerMask = Layers::DefaultRaycastLayers(),
                 QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// Nearest hit along `ray` (a camera's ray through a screen point, say) on
    /// the layers of `mask`.
    bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, LayerMask mask,
                 QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal) {
        return Raycast(ray.origin, ray.direction, hit, maxDistance, mask.value, triggers);
    }
    /// Whether the ray hits anything.
    bool Raycast(Vector3 origin, Vector3 direction, float maxDistance = kInfinity,
                 uint32_t layerMask = Layers::DefaultRaycastLayers(),
                 QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// Every collider along the ray, once each at its nearest hit, nearest first.
    [[nodiscard]] std::vector<RaycastHit> RaycastAll(
        Vector3 origin, Vector3 direction, float maxDistance = kInfinity,
        uint32_t layerMask = Layers::DefaultRaycastLayers(),
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// As RaycastAll into `results` (cleared first; its capacity is reused). Returns the count.
    int RaycastNonAlloc(Vector3 origin, Vector3 direction, std::vector<RaycastHit>& results,
                        float maxDistance = kInfinity, uint32_t layerMask = Layers::DefaultRaycastLayers(),
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    // Sphere casts: a sphere of `radius` swept from `origin` along `direction`.
    /// Nearest hit of the swept sphere, if any.
    bool SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit,
                    float maxDistance = kInfinity, uint32_t layerMask = Layers::DefaultRaycastLayers(),
                    QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// Every collider the swept sphere touches, once each, nearest first.
    [[nodiscard]] std::vector<RaycastHit> SphereCastAll(
        Vector3 origin, float radius, Vector3 direction, float maxDistance = kInfinity,
        uint32_t layerMask = Layers::DefaultRaycastLayers(),
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    /// As SphereCastAll into `results` (cleared first; its capacity is reused). Returns the count.
    int SphereCastNonAlloc(Vector3 origin, float radius, Vector3 direction, std::vector<RaycastHit>& results,
                           float maxDistance = kInfinity, uint32_t layerMask = Layers::DefaultRaycastLayers(),
                           QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    /// Colliders overlapping a sphere (world space), each once. The pointers are
    /// valid until objects are next destroyed or disabled.
    [[nodiscard]] std::vector<Collider*> OverlapSphere(
        Vector3 position, float radius, uint32_t layerMask = kAllLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    /// As OverlapSphere into `results` (cleared first; its capacity is reused). Returns the count.
    int OverlapSphereNonAlloc(Vector3 position, float radius, std::vector<Collider*>& results,
                              uint32_t layerMask = kAllLayers,
                              QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    /// Whether a query with this choice reports triggers.
    [[nodiscard]] bool HitsTriggers(QueryTriggerInteraction triggers) const;
    /// Counts changes to the collision matrix (so the step knows to refilter).
    [[nodiscard]] uint32_t MatrixVersion() const { return matrixVersion_; }

private:
    friend class Collider;
    friend class Rigidbody;
    friend struct detail::Access;

    void AddCollider(Collider& c);
    void RemoveCollider(Collider& c);
    void AddBody(Rigidbody& rb);
    void RemoveBody(Rigidbody& rb);

    std::unique_ptr<detail::WorldState> w_;
    Vector3 gravity_{0, -9.81f, 0};
    bool queriesHitTriggers_ = true;
    uint32_t ignore_[Layers::kCount] = {};  // bit b of ignore_[a]: layers a and b do not collide
    uint32_t matrixVersion_ = 0;            // counts matrix changes, so the world knows to refilter
    std::vector<RaycastHit> sweepScratch_;  // reused by SphereCast, so a per-step probe allocates nothing
};

}  // namespace tw
