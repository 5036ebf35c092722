/*
 * Lends one shared button to one component at a time. AssignEvents shows the button and installs a
 * listener that leads to Events; a tap then runs the lists, unbinds the listener and hides the
 * button, so the next step has to call AssignEvents again.
 */
#include "game/events/ButtonEventsAssign.h"

#include "engine/base/Log.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/core/UIManager.h"
#include "game/events/ConditionalTriggerEvents.h"

using namespace tw;

namespace game {

void ButtonEventsAssign::AssignEvents() {
    tw::Button* button = Button.Get();
    if (!button) {
        Log::Error("Button Not Assigned", this);
        return;
    }
    button->GetSceneObject().SetActive(true);
    // The button is shared: without this, a step bound earlier and never tapped would run together
    // with this one.
    button->onClick.RemoveAllListeners();
    // The listener holds a Ref and checks it at the tap, since the button may outlive this
    // component.
    Ref<ButtonEventsAssign> self(this);
    button->onClick.AddListener([self] {
        if (ButtonEventsAssign* b = self.Get()) b->Events();
    });
    if (Sprite == ButtonSpriteType::None) return;
    UIManager* ui = UIManager::Instance(GetEngine());
    size_t index = static_cast<size_t>(Sprite);
    auto* image = button->GetSceneObject().GetComponent<Image>();
    // Reached with the button already shown and bound, so a missing icon costs the picture and not
    // the step. With three sprites in the list, index 3 is refused.
    if (!ui || !image || index >= ui->ActionButtonSprite.size()) {
        Log::Warning("The action button's icon " + std::to_string(index) + " is not in the HUD's ActionButtonSprite list",
                     this);
        return;
    }
    image->sprite = ui->ActionButtonSprite[index];
}

void ButtonEventsAssign::Events() {
    OnButtonClick.Invoke();
    // Read at the tap, so a hook added or removed after AssignEvents, even by the list just fired,
    // still counts.
    if (ConditionalTriggerEvents* hook = ConditionalEvents.Get()) hook->OnTriggerEvent.Invoke();
    if (tw::Button* button = Button.Get()) {
        button->onClick.RemoveAllListeners();
        button->GetSceneObject().SetActive(false);
    }
}

void ButtonEventsAssign::AddConditionalEvent(ConditionalTriggerEvents* events) { ConditionalEvents = events; }
void ButtonEventsAssign::RemoveConditionalEvent() { ConditionalEvents = nullptr; }

TW_REGISTER_COMPONENT(ButtonEventsAssign, tw::Component) {
    t.Field("Button", &ButtonEventsAssign::Button);
    t.Field("Sprite", &ButtonEventsAssign::Sprite);
    t.Field("OnButtonClick", &ButtonEventsAssign::OnButtonClick);
    t.Field("ConditionalEvents", &ButtonEventsAssign::ConditionalEvents);
    t.Op("AssignEvents", &ButtonEventsAssign::AssignEvents);
    t.Op("Events", &ButtonEventsAssign::Events);
    t.Op1("AddConditionalEvent", &ButtonEventsAssign::AddConditionalEvent);
    t.Op("RemoveConditionalEvent", &ButtonEventsAssign::RemoveConditionalEvent);
}

}  // namespace game
