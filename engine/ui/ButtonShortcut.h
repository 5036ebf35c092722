#pragma once
#include <string>

#include "engine/scene/Component.h"

namespace tw {

/// Lets a virtual button (E or a pad's A is "Action") press the Button on
/// the same object, as a click on it would, and only where a click could
/// land: the button shown, interactable and not covered at its centre (a
/// pause menu over it takes the press instead); not when the same press
/// submits the control the UI's navigation has selected (a pad's A is also
/// "Submit"), nor while a text field has the keyboard.
class ButtonShortcut final : public Component {
public:
    /// The virtual button's name (Input::GetButton).
    std::string button = "Action";

    void Update() override;
};

}  // namespace tw
