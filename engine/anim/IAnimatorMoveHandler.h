#pragma once

namespace tw {

/// Marks a component that takes its object's root motion itself. A component
/// that derives from this (besides Component) and overrides OnAnimatorMove
/// gets the call after its animator has evaluated, reads the frame's
/// Animator::deltaPosition / deltaRotation, and the animator then does not
/// move the object (not even while the handler is disabled: it gets no call
/// then, and the object stays where it is). Without such a component an animator with applyRootMotion
/// moves the object's transform itself.
class IAnimatorMoveHandler {
public:
    virtual ~IAnimatorMoveHandler() = default;
    /// The same hook as Component::OnAnimatorMove: one override serves both.
    virtual void OnAnimatorMove() = 0;
};

}  // namespace tw
