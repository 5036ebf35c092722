/*
 * Keeps the pointer and selection flags of a control and turns them into one tint. The pointer
 * handlers set hovered_ and pressed_, EventSystem has friend access to selected_, and CurrentTint
 * works the colour out anew on each call, so no stored tint has to be refreshed.
 */
#include "engine/ui/Selectable.h"

#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

namespace tw {

bool Selectable::IsInteractable() const {
    return interactable && CanvasGroup::Resolve(GetSceneObject()).interactable;
}

Color Selectable::CurrentTint() const {
    // The order of the tests is the precedence: a control both hovered and pressed shows
    // pressedColor.
    if (!IsInteractable()) return disabledColor;
    if (pressed_) return pressedColor;
    if (hovered_ || selected_) return highlightedColor;
    return normalColor;
}

Graphic* Selectable::TargetGraphic() const {
    if (Graphic* g = targetGraphic.Get()) return g;
    return GetSceneObject().GetComponent<Graphic>();
}

void Selectable::OnPointerEnter(PointerEventData&) { hovered_ = true; }
void Selectable::OnPointerExit(PointerEventData&) { hovered_ = false; }
// Recorded even when the control is not interactable; CurrentTint hides it behind disabledColor.
void Selectable::OnPointerDown(PointerEventData&) { pressed_ = true; }
void Selectable::OnPointerUp(PointerEventData&) { pressed_ = false; }

// Clears the flags so that a control enabled again does not start out highlighted or pressed from
// before.
void Selectable::OnDisable() {
    hovered_ = false;
    pressed_ = false;
    selected_ = false;
}

bool Selectable::OnMove(Vector2) { return false; }

TW_REGISTER_ENUM(NavigationMode) {
    e.Value("Automatic", NavigationMode::Automatic);
    e.Value("None", NavigationMode::None);
}

TW_REGISTER_COMPONENT(Selectable, tw::Component) {
    t.Field("interactable", &Selectable::interactable);
    t.Field("normalColor", &Selectable::normalColor);
    t.Field("highlightedColor", &Selectable::highlightedColor);
    t.Field("pressedColor", &Selectable::pressedColor);
    t.Field("disabledColor", &Selectable::disabledColor);
    t.Field("targetGraphic", &Selectable::targetGraphic);
    t.Field("navigation", &Selectable::navigation);
    t.Field("selectFirst", &Selectable::selectFirst);
    t.ReadOnly<bool>("selected", &Selectable::isSelected);  // scripts look at the focus
}

}  // namespace tw
