#include "engine/ui/Button.h"

#include "engine/reflect/TypeBuilder.h"

namespace tw {

void Button::OnPointerClick(PointerEventData&) {
    if (IsInteractable()) onClick.Invoke();
}

TW_REGISTER_COMPONENT(Button, tw::Selectable) { t.Field("onClick", &Button::onClick); }

}  // namespace tw
