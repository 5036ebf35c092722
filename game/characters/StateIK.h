#pragma once
#include "engine/base/Ref.h"
#include "engine/scene/Component.h"

namespace tw {
class Transform;
namespace ik {
class FullBodyIK;
}
}  // namespace tw

namespace game {

class NPCActionTrigger;

/// Ties a character's hands and a sequence to the visibility of an object
/// (a cup, a steering wheel): while this component's object is shown the
/// hands are pulled onto the targets and the sequence restarts from its first
/// step; hiding it releases the hands (weights 0, targets kept) and ends the
/// action. Place it on an object at or below the character when Body is unset.
class StateIK final : public tw::Component {
public:
    /// Target for the right hand; unset leaves the right hand's effector alone.
    tw::Ref<tw::Transform> RightHand;
    /// Target for the left hand; unset leaves the left hand's effector alone.
    tw::Ref<tw::Transform> LeftHand;
    /// Sequence restarted on enable and ended on disable; optional.
    tw::Ref<NPCActionTrigger> actionTrigger;
    /// The character's solver; found on this object or up its parents when unset.
    tw::Ref<tw::ik::FullBodyIK> Body;

    void OnEnable() override;
    void OnDisable() override;

private:
    /// Hands on (weights 1) or off (weights 0) for each hand whose target is set.
    void SetIk(bool status);
};

}  // namespace game
