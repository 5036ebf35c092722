#pragma once
#include "engine/base/Math.h"
#include "engine/scene/Component.h"

namespace game {

/// Turns its object about its own axes by `rotation` every physics step.
/// The angles are scaled once, when it starts, by the frame time of that
/// moment: a slow first frame makes it turn faster for the rest of its life.
class HeavyGangsterAutoRotate final : public tw::Component {
public:
    /// Euler angles, degrees: per second of the starting frame, then per physics step.
    tw::Vector3 rotation{0, 0, 0};

    void Start() override;
    void FixedUpdate() override;
};

}  // namespace game
