#include "engine/ui/ButtonShortcut.h"

#include "engine/input/Input.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/UiQueries.h"

namespace tw {

void ButtonShortcut::Update() {
    Engine& engine = GetEngine();
    if (!engine.Get<Input>().GetButtonDown(button)) return;
    Button* target = GetSceneObject().GetComponent<Button>();
    if (!target || !target->IsInteractable()) return;
    auto centre = ui::ScreenCentre(GetSceneObject());
    if (!centre) return;
    // What a click at the centre would reach: this button or a part of it.
    for (SceneObject* top = ui::TopmostAt(engine, *centre); top; top = top->GetParent()) {
        if (top == &GetSceneObject()) {
            PointerEventData data;
            target->OnPointerClick(data);
            return;
        }
    }
}

TW_REGISTER_COMPONENT(ButtonShortcut, tw::Component) { t.Field("button", &ButtonShortcut::button); }

}  // namespace tw
