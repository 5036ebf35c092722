/*
 * Turns pointer presses into a virtual button in the Input feed; held_ ensures that a release is
 * sent only after a press.
 */
#include "engine/ui/OnScreenButton.h"

#include "engine/input/Input.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/Engine.h"

namespace tw {

void OnScreenButton::OnPointerDown(PointerEventData&) {
    if (held_ || button.empty()) return;
    held_ = true;
    GetEngine().Get<Input>().Feed().SetButton(button, true);
}

void OnScreenButton::OnPointerUp(PointerEventData&) {
    if (!held_) return;
    held_ = false;
    GetEngine().Get<Input>().Feed().SetButton(button, false);
}

void OnScreenButton::OnDisable() {
    // OnPointerUp does not read its event data, so an empty one serves here.
    PointerEventData none;
    OnPointerUp(none);
}

TW_REGISTER_COMPONENT(OnScreenButton, tw::Component) { t.Field("button", &OnScreenButton::button); }

}  // namespace tw
