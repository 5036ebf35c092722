#pragma once
#include "engine/base/Ref.h"
#include "game/camera/TargetFollower.h"

namespace game {

/// A following rig of three levels: this object (heading), a pivot (pitch) and
/// the camera below the pivot. Finds the camera and its pivot when created.
class PivotBasedRigCamera : public TargetFollower {
public:
    /// The first camera's transform among this object's descendants (unset when there is none).
    tw::Ref<tw::Transform> m_Cam;
    /// The camera's parent.
    tw::Ref<tw::Transform> m_Pivot;

    void Awake() override;
};

}  // namespace game
