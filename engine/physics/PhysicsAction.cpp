/*
 * Keeps an action and its body's list of actions pointing at each other, and turns the body
 * entering or leaving a world into one OnAttach or OnDetach call, with world_ as the sign of being
 * attached.
 */
#include "engine/physics/PhysicsAction.h"

#include <algorithm>

#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/PhysicsState.h"

namespace tw {

PhysicsAction::~PhysicsAction() {
    // The derived class has detached (see the class comment); only the link is left.
    if (Rigidbody* rb = body_.Get()) std::erase(rb->actions_, this);
}

void PhysicsAction::Bind(Rigidbody* body) {
    if (body == body_.Get()) return;
    Detach();
    if (Rigidbody* old = body_.Get()) std::erase(old->actions_, this);
    body_ = body;
    if (!body) return;
    body->actions_.push_back(this);
    if (detail::BodyState* state = detail::Access::State(*body).get(); state && state->inWorld)
        Attach(*state->world, *state->body);
}

void PhysicsAction::Reattach() {
    if (!world_) return;
    // Detach clears both members, so the world and the body are held here for the Attach that
    // follows.
    PhysicsWorld& world = *world_;
    btRigidBody& body = *bulletBody_;
    Detach();
    Attach(world, body);
}

void PhysicsAction::Attach(PhysicsWorld& world, btRigidBody& body) {
    if (world_) return;
    world_ = &world;
    bulletBody_ = &body;
    OnAttach(detail::Access::World(world), body);
}

void PhysicsAction::Detach() {
    if (!world_) return;
    btDynamicsWorld& world = detail::Access::World(*world_);
    btRigidBody& body = *bulletBody_;
    // Both pointers are cleared before OnDetach runs, so IsAttached is already false inside it and
    // a nested Detach returns at once.
    world_ = nullptr;
    bulletBody_ = nullptr;
    OnDetach(world, body);
}

void PhysicsAction::BodyGone() {
    Detach();
    body_ = nullptr;
}

}  // namespace tw
