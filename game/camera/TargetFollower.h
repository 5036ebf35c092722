#pragma once
#include "engine/base/Ref.h"
#include "engine/scene/Component.h"
#include "game/camera/UpdateType.h"

namespace tw {
class Transform;
}

namespace game {

/// Base of the camera rigs that follow something (the player): holds what to
/// follow, finds the object tagged "Player" when nothing active is followed,
/// and runs FollowTarget on the occasion `m_UpdateType` names. Every occasion
/// (physics step, end of frame, ManualUpdate call) re-targets first.
class TargetFollower : public tw::Component {
public:
    /// What the rig follows; unset follows nothing.
    tw::Ref<tw::Transform> m_Target;
    /// Look for the "Player" object whenever there is no active target.
    bool m_AutoTargetPlayer = true;
    UpdateType m_UpdateType = UpdateType::PhysicsStep;

    /// The followed transform, or null.
    [[nodiscard]] tw::Transform* Target() const { return m_Target.Get(); }
    /// Follows `newTransform` from now on (null: nothing).
    virtual void SetTarget(tw::Transform* newTransform);
    /// Follows the active object tagged "Player", if there is one; otherwise leaves the target as it is.
    void FindAndTargetPlayer();
    /// Runs the follow step now with the frame time, when `m_UpdateType` is ManualUpdate.
    void ManualUpdate();

    void Start() override;
    void FixedUpdate() override;
    void LateUpdate() override;

protected:
    /// One follow step over `deltaTime` seconds; called only with a chance to follow.
    virtual void FollowTarget(float deltaTime) = 0;

private:
    void Retarget();
};

}  // namespace game
