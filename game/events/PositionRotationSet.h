#pragma once
#include "engine/scene/Component.h"

namespace tw {
class Transform;
}

namespace game {

/// Puts its object exactly where a transform is, stopping its body first.
class PositionRotationSet final : public tw::Component {
public:
    /// Stops the object's rigid body (if any), then places the object at `t`'s world position and rotation.
    void SetPositionAndRotation(tw::Transform* t);
};

}  // namespace game
