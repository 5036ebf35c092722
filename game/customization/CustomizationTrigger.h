#pragma once
#include "engine/scene/Component.h"
#include "game/customization/CustomizableThings.h"

namespace game {

/// Opens the clothing shop on a category, in shop mode or owned-items mode:
/// the panel's category buttons and the scene's event lists call SetTrigger.
class CustomizationTrigger final : public tw::Component {
public:
    CustomizableThings Things = CustomizableThings::Hair;
    /// The mode: true opens on the owned items only.
    bool Purchased = false;

    void SetTrigger();
};

}  // namespace game
