#pragma once
#include "engine/scene/Component.h"

namespace game {

/// Destroys its object 7 s after it starts.
class DestroyThis final : public tw::Component {
public:
    void Start() override;

    static constexpr double kDelay = 7;
};

}  // namespace game
