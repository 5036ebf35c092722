/*
 * Ties a collider's enabled time to its membership in a physics world and checks shape sizes for
 * the derived colliders. OnEnable hands it to the engine's world; state_ then links it to that
 * world and its body, until OnDisable or the destructor takes it out.
 */
#include "engine/physics/Collider.h"

#include <fmt/format.h>

#include <cmath>

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/detail/PhysicsState.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/Engine.h"

namespace tw {

TW_REGISTER_COMPONENT(Collider, tw::Component) { t.Field("isTrigger", &Collider::isTrigger); }

Collider::Collider() = default;

// Zero passes; NaN fails the comparison and is reported like a negative length.
std::string Collider::CheckLength(const float& length) {
    if (length >= 0) return {};
    return fmt::format("a length must not be negative, not {}: the physics uses {}", length, -length);
}

std::string Collider::CheckSize(const Vector3& size) {
    if (size.x >= 0 && size.y >= 0 && size.z >= 0) return {};
    return fmt::format("a size must not be negative, not [{}, {}, {}]: the physics uses [{}, {}, {}]", size.x,
                       size.y, size.z, std::fabs(size.x), std::fabs(size.y), std::fabs(size.z));
}

Collider::~Collider() {
    // Normally gone with OnDisable; this covers a collider freed without one.
    if (state_ && state_->world) state_->world->RemoveCollider(*this);
}

// Null both outside a world and for a static collider, which has state but no body.
Rigidbody* Collider::attachedRigidbody() const { return state_ && state_->body ? state_->body->rb : nullptr; }

bool Collider::IsInWorld() const { return state_ != nullptr; }

void Collider::OnEnable() {
    // Without a physics world in the engine a collider takes part in nothing.
    if (PhysicsWorld* world = GetEngine().Find<PhysicsWorld>()) world->AddCollider(*this);
}

void Collider::OnDisable() {
    // Uses the world it joined, not a new engine lookup, so removal reaches the right one.
    if (state_ && state_->world) state_->world->RemoveCollider(*this);
}

}  // namespace tw
