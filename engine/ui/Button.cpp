#include "engine/ui/Button.h"

#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/Engine.h"
#include "engine/ui/UiSystem.h"

namespace tw {

void Button::OnPointerClick(PointerEventData&) {
    if (!IsInteractable()) return;
    // The system first: the click may leave the scene (or destroy the button).
    UiSystem* ui = GetEngine().Find<UiSystem>();
    if (ui && ui->onButtonClicked) ui->onButtonClicked();
    onClick.Invoke();
}

TW_REGISTER_COMPONENT(Button, tw::Selectable) { t.Field("onClick", &Button::onClick); }

}  // namespace tw
