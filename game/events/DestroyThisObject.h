#pragma once
#include "engine/scene/Component.h"

namespace game {

/// Destroys its object 4 s after it starts.
class DestroyThisObject final : public tw::Component {
public:
    void Start() override;

    static constexpr double kDelay = 4;
};

}  // namespace game
