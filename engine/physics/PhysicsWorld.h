#pragma once
#include <memory>

#include "engine/scene/Engine.h"

namespace tw {

class Collider;
class Rigidbody;
class Physics;
namespace detail {
struct WorldState;
struct Access;
}

/// The physics module's part of the frame, on Bullet. Each fixed step, after the
/// components' FixedUpdate: brings Bullet up to date with the scene (moved static
/// and trigger colliders, kinematic bodies, teleported dynamic bodies, changed
/// shapes and settings), steps the simulation by the fixed step, writes dynamic
/// bodies back to their transforms, then calls OnTriggerEnter / OnTriggerExit on
/// the enabled components of both objects of every trigger overlap that began or
/// ended in the step.
///
/// Registers itself with `engine` and picks up the colliders and bodies already
/// enabled there; later ones join as they are enabled. Destroy it before the
/// engine (it leaves the engine's systems and releases every Bullet object).
/// The world made last that still exists is the current one.
class PhysicsWorld final : public EngineSystem {
public:
    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    /// The current world, or null.
    [[nodiscard]] static PhysicsWorld* Current();

    void FixedStep(float dt) override;
    /// Scene -> physics now (what the start of a step does); see Physics::SyncTransforms.
    void SyncFromScene();

    /// Counts of what takes part (for tests and diagnostics).
    [[nodiscard]] int BodyCount() const;
    [[nodiscard]] int ColliderCount() const;

private:
    friend class Collider;
    friend class Rigidbody;
    friend class Physics;
    friend struct detail::Access;

    void AddCollider(Collider& c);
    void RemoveCollider(Collider& c);
    void AddBody(Rigidbody& rb);
    void RemoveBody(Rigidbody& rb);

    Engine* engine_;
    std::unique_ptr<detail::WorldState> w_;
};

}  // namespace tw
