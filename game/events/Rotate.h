#pragma once
#include "engine/base/Math.h"
#include "engine/scene/Component.h"

namespace game {

/// Turns its object 100 degrees a second about the vertical axis, starting
/// from the orientation it has when it starts.
class Rotate final : public tw::Component {
public:
    /// World Euler angles, degrees; taken from the object when it starts.
    tw::Vector3 angle{0, 0, 0};

    void Start() override;
    void Update() override;

    static constexpr float kDegreesPerSecond = 100;
};

}  // namespace game
