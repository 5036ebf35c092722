#pragma once
#include "engine/base/Ref.h"
#include "engine/scene/Component.h"

namespace tw {
class Button;
}

namespace game {

/// Fires a button's click handling from an event list, as if it had been
/// tapped, whether or not the button is shown or interactable.
class ButtonInvoker final : public tw::Component {
public:
    tw::Ref<tw::Button> Button;
    void OnClickInvokeButtton();
};

}  // namespace game
