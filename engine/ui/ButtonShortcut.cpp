#include "engine/ui/ButtonShortcut.h"

#include "engine/input/Input.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/UiQueries.h"
#include "engine/ui/UiSystem.h"

namespace tw {

void ButtonShortcut::Update() {
    Engine& engine = GetEngine();
    if (!engine.Get<Input>().GetButtonDown(button)) return;
    // Keys typed into a text field are the field's (an "e" in an answer acts on nothing).
    if (const UiSystem* ui = engine.Find<UiSystem>(); ui && ui->Focused()) return;
    Button* target = GetSceneObject().GetComponent<Button>();
    if (!target || !target->IsInteractable()) return;
    // The same press submitting the UI's selection is the selection's.
    if (const EventSystem* events = engine.Find<EventSystem>();
        events && events->currentSelected() && engine.Get<Input>().GetButtonDown("Submit"))
        return;
    if (!ui::IsClickableAtCentre(engine, GetSceneObject())) return;
    PointerEventData data;
    target->OnPointerClick(data);
}

TW_REGISTER_COMPONENT(ButtonShortcut, tw::Component) { t.Field("button", &ButtonShortcut::button); }

}  // namespace tw
