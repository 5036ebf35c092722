#pragma once
#include "engine/scene/Component.h"

namespace game {

/// Hides its object as soon as it starts.
class disable_em final : public tw::Component {
public:
    void Start() override;
};

}  // namespace game
