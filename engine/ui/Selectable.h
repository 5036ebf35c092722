#pragma once
#include "engine/base/Math.h"
#include "engine/base/Ref.h"
#include "engine/scene/Component.h"
#include "engine/ui/IPointerDownHandler.h"
#include "engine/ui/IPointerEnterHandler.h"
#include "engine/ui/IPointerExitHandler.h"
#include "engine/ui/IPointerUpHandler.h"

namespace tw {

class Graphic;

/// Base of the UI controls a player works (Button, Slider). It follows the
/// pointer over it (hovered, pressed) and tints its target graphic by state:
/// the renderer multiplies the graphic's colour by CurrentTint(). A control
/// that is not interactable, by its own switch or through a CanvasGroup above
/// it, takes no input and shows the disabled tint.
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

    /// Its own switch and every CanvasGroup above it allow input.
    [[nodiscard]] bool IsInteractable() const;
    [[nodiscard]] bool isHovered() const { return hovered_; }
    [[nodiscard]] bool isPressed() const { return pressed_; }
    /// The tint for the current state: disabled, pressed, highlighted or normal.
    [[nodiscard]] Color CurrentTint() const;
    /// targetGraphic, or the Graphic on the control's own object, or null.
    [[nodiscard]] Graphic* TargetGraphic() const;

    void OnPointerEnter(PointerEventData& eventData) override;
    void OnPointerExit(PointerEventData& eventData) override;
    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;
    void OnDisable() override;

private:
    bool hovered_ = false;
    bool pressed_ = false;
};

}  // namespace tw
