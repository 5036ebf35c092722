#pragma once
#include "engine/base/Math.h"
#include "engine/base/Ref.h"
#include "engine/scene/Component.h"
#include "engine/ui/IPointerDownHandler.h"
#include "engine/ui/IPointerEnterHandler.h"
#include "engine/ui/IPointerExitHandler.h"
#include "engine/ui/IPointerUpHandler.h"

namespace tw {

class EventSystem;
class Graphic;

/// Whether a control takes the focus of a pad or the arrow keys.
enum class NavigationMode {
    Automatic,  ///< reachable by moving the selection (the nearest in the direction moved)
    None,       ///< never selected (the HUD's on-screen stick and buttons, which have shortcuts)
};

/// Base of the UI controls a player works (Button, Slider). It follows the
/// pointer over it (hovered, pressed) and tints its target graphic by state:
/// the renderer multiplies the graphic's colour by CurrentTint(). A control
/// that is not interactable, by its own switch or through a CanvasGroup above
/// it, takes no input and shows the disabled tint. The EventSystem's
/// selection (a pad's or the arrow keys' focus) shows the highlighted tint
/// and an outline the UI renderer draws around the control.
class Selectable : public Component,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public IPointerDownHandler,
                   public IPointerUpHandler {
public:
    bool interactable = true;
    Color normalColor = Color::White();
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    /// The graphic the tint applies to; unset: the Graphic on the control's own object.
    Ref<Graphic> targetGraphic;
    /// Whether a pad or the arrow keys may select the control.
    NavigationMode navigation = NavigationMode::Automatic;
    /// Takes the focus first when a pad starts navigating its panel (else the
    /// topmost-leftmost control does): a panel's chosen first selection.
    bool selectFirst = false;

    /// Its own switch and every CanvasGroup above it allow input.
    [[nodiscard]] bool IsInteractable() const;
    [[nodiscard]] bool isHovered() const { return hovered_; }
    [[nodiscard]] bool isPressed() const { return pressed_; }
    /// The EventSystem's selection, with its focus shown.
    [[nodiscard]] bool isSelected() const { return selected_; }
    /// The tint for the current state: disabled, pressed, highlighted (also
    /// when selected) or normal.
    [[nodiscard]] Color CurrentTint() const;
    /// targetGraphic, or the Graphic on the control's own object, or null.
    [[nodiscard]] Graphic* TargetGraphic() const;

    void OnPointerEnter(PointerEventData& eventData) override;
    void OnPointerExit(PointerEventData& eventData) override;
    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;
    void OnDisable() override;

    /// A move of the selection while this control is selected (a unit step
    /// right, left, up or down on the screen). True when the control used it
    /// itself (a slider steps its value along its own axis); false lets the
    /// selection move to the nearest control in that direction.
    virtual bool OnMove(Vector2 direction);

private:
    friend class EventSystem;  // sets selected_

    bool hovered_ = false;
    bool pressed_ = false;
    bool selected_ = false;
};

}  // namespace tw
