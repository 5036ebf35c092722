#pragma once
#include "engine/base/Ref.h"

class btDynamicsWorld;
class btRigidBody;

namespace tw {

class Rigidbody;
class PhysicsWorld;

/// For code built on Bullet itself: something that takes part in the
/// simulation of one rigid body through Bullet's own interfaces (the car's
/// raycast vehicle is one). Bind it to a body. Whenever that body is in a
/// physics world, OnAttach has been called with the world's Bullet world and
/// the body's Bullet object; OnDetach is called before that object leaves the
/// world (the body disabled or destroyed, the world destroyed, the action
/// rebound), so nothing made in OnAttach outlives what it points at. A body
/// that enters a world again is attached again (with a new Bullet object).
///
/// A derived class must call Unbind() in its own destructor: OnDetach cannot
/// run once the derived part is gone.
class PhysicsAction {
public:
    PhysicsAction() = default;
    PhysicsAction(const PhysicsAction&) = delete;
    PhysicsAction& operator=(const PhysicsAction&) = delete;
    virtual ~PhysicsAction();

    /// Binds to `body` (null: unbinds), detaching from the previous one first.
    /// Attaches at once when the body is in a world.
    void Bind(Rigidbody* body);
    void Unbind() { Bind(nullptr); }
    /// Detaches and attaches again now, if attached (to rebuild what OnAttach made).
    void Reattach();

    /// The bound body, or null (also once it is destroyed).
    [[nodiscard]] Rigidbody* boundBody() const { return body_.Get(); }
    /// Whether OnAttach has run and OnDetach not since.
    [[nodiscard]] bool IsAttached() const { return world_ != nullptr; }
    /// The world the action is attached in, or null: the one to query from
    /// inside its step (it need not be the current one).
    [[nodiscard]] PhysicsWorld* attachedWorld() const { return world_; }

protected:
    /// The bound body is in `world` as `body`: add what acts on it.
    virtual void OnAttach(btDynamicsWorld& world, btRigidBody& body) = 0;
    /// `body` is about to leave `world`: remove and release what OnAttach added.
    virtual void OnDetach(btDynamicsWorld& world, btRigidBody& body) = 0;

private:
    friend class PhysicsWorld;
    friend class Rigidbody;
    void Attach(PhysicsWorld& world, btRigidBody& body);
    void Detach();
    /// The body is being destroyed: detach and forget it.
    void BodyGone();

    Ref<Rigidbody> body_;
    PhysicsWorld* world_ = nullptr;  // while attached
    btRigidBody* bulletBody_ = nullptr;
};

}  // namespace tw
