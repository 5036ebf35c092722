#pragma once
#include "engine/scene/Component.h"

namespace game {

/// Hides its object 2.5 s after it starts.
class SetFalse final : public tw::Component {
public:
    void Start() override;

    static constexpr double kDelay = 2.5;

private:
    void SetFalseFun();
};

}  // namespace game
