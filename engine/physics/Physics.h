#pragma once
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/base/Math.h"
#include "engine/physics/QueryTriggerInteraction.h"
#include "engine/physics/RaycastHit.h"
#include "engine/scene/Layers.h"

namespace tw {

class Collider;
class PhysicsWorld;

/// Physics settings and queries against the current PhysicsWorld (without one,
/// queries find nothing). Settings are process-wide and may be set before any
/// world exists. Queries see colliders as of the last physics step (or the last
/// SyncTransforms): moving an object and casting against it in the same frame
/// needs SyncTransforms first. Main thread only; trigger hooks may query (the
/// step has finished when they run).
///
/// Layer masks have bit n set for layer n. Casts default to
/// Layers::DefaultRaycastLayers() (all but "Ignore Raycast"); overlap tests to
/// every layer. A ray or sphere cast never reports a collider it starts inside
/// (so a character's ground ray and headroom probe do not find its own capsule).
class Physics {
public:
    /// Longest cast, metres: "unlimited" casts are clamped to this.
    static constexpr float kMaxCastDistance = 10000.0f;
    static constexpr uint32_t kAllLayers = 0xffffffffu;
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    // Settings.
    /// World gravity, metres per second squared (default (0, -9.81, 0)).
    [[nodiscard]] static Vector3 gravity();
    static void SetGravity(Vector3 g);
    /// Whether queries report triggers under QueryTriggerInteraction::UseGlobal.
    /// Default true, as the common engines have it.
    [[nodiscard]] static bool queriesHitTriggers();
    static void SetQueriesHitTriggers(bool hit);
    /// Collision matrix: with `ignore`, colliders on layers a and b pass through
    /// each other and never trigger each other. Applies from the next step.
    static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    [[nodiscard]] static bool GetIgnoreLayerCollision(int layerA, int layerB);
    /// Restores the default settings (gravity, trigger queries, an all-colliding matrix).
    static void ResetSettings();
    /// Brings the current world up to date with the scene now (moved objects,
    /// changed shapes) so that queries see it.
    static void SyncTransforms();

    // Ray casts. `direction` need not be unit length; a zero direction hits nothing.
    /// Nearest hit along the ray, if any.
    static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance = kInfinity,
                        uint32_t layerMask = Layers::DefaultRaycastLayers(),
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// Whether the ray hits anything.
    static bool Raycast(Vector3 origin, Vector3 direction, float maxDistance = kInfinity,
                        uint32_t layerMask = Layers::DefaultRaycastLayers(),
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// Every collider along the ray, once each at its nearest hit, nearest first.
    [[nodiscard]] static std::vector<RaycastHit> RaycastAll(
        Vector3 origin, Vector3 direction, float maxDistance = kInfinity,
        uint32_t layerMask = Layers::DefaultRaycastLayers(),
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// As RaycastAll into `results` (cleared first; its capacity is reused). Returns the count.
    static int RaycastNonAlloc(Vector3 origin, Vector3 direction, std::vector<RaycastHit>& results,
                               float maxDistance = kInfinity, uint32_t layerMask = Layers::DefaultRaycastLayers(),
                               QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// The same in a given world, current or not (for actions inside that world's step).
    static int RaycastNonAlloc(PhysicsWorld& world, Vector3 origin, Vector3 direction,
                               std::vector<RaycastHit>& results, float maxDistance = kInfinity,
                               uint32_t layerMask = Layers::DefaultRaycastLayers(),
                               QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    // Sphere casts: a sphere of `radius` swept from `origin` along `direction`.
    /// Nearest hit of the swept sphere, if any.
    static bool SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit,
                           float maxDistance = kInfinity, uint32_t layerMask = Layers::DefaultRaycastLayers(),
                           QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// Every collider the swept sphere touches, once each, nearest first.
    [[nodiscard]] static std::vector<RaycastHit> SphereCastAll(
        Vector3 origin, float radius, Vector3 direction, float maxDistance = kInfinity,
        uint32_t layerMask = Layers::DefaultRaycastLayers(),
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    /// As SphereCastAll into `results` (cleared first; its capacity is reused). Returns the count.
    static int SphereCastNonAlloc(Vector3 origin, float radius, Vector3 direction, std::vector<RaycastHit>& results,
                                  float maxDistance = kInfinity, uint32_t layerMask = Layers::DefaultRaycastLayers(),
                                  QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    /// Colliders overlapping a sphere (world space), each once. The pointers are
    /// valid until objects are next destroyed or disabled.
    [[nodiscard]] static std::vector<Collider*> OverlapSphere(
        Vector3 position, float radius, uint32_t layerMask = kAllLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    /// As OverlapSphere into `results` (cleared first; its capacity is reused). Returns the count.
    static int OverlapSphereNonAlloc(Vector3 position, float radius, std::vector<Collider*>& results,
                                     uint32_t layerMask = kAllLayers,
                                     QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    /// Whether a query with this choice reports triggers.
    [[nodiscard]] static bool HitsTriggers(QueryTriggerInteraction triggers);
    /// Counts matrix changes, so worlds know to refilter.
    [[nodiscard]] static uint32_t MatrixVersion();
};

}  // namespace tw
