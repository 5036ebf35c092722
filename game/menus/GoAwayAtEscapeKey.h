#pragma once
#include "engine/scene/Component.h"

namespace game {

/// Hides its own object when the back key is released (the "Cancel" button:
/// Escape, the phone's back button, a pad's B), so a panel carrying it
/// closes with the back key.
class GoAwayAtEscapeKey final : public tw::Component {
public:
    void Update() override;
};

}  // namespace game
