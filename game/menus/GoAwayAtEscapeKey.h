#pragma once
#include "engine/scene/Component.h"

namespace game {

/// Hides its own object when the Escape key (the phone's back button) is
/// released, so a panel carrying it closes with the back key.
class GoAwayAtEscapeKey final : public tw::Component {
public:
    void Update() override;
};

}  // namespace game
