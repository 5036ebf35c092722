#pragma once
#include "engine/base/Math.h"
#include "engine/render/Rect.h"
#include "engine/scene/Component.h"

namespace tw {

/// Base of the UI elements that draw something (Image, Text). Its rectangle is
/// the object's RectTransform. A graphic with `raycastTarget` takes pointer
/// hits over that rectangle: the event system finds the topmost one under a
/// pointer and sends the event to the nearest handler on its object or above.
class Graphic : public Component {
public:
    /// Tint of the graphic, multiplied with its picture; alpha fades it.
    Color color = Color::White();
    /// Whether the graphic takes pointer hits (a purely decorative graphic need not).
    bool raycastTarget = true;

    /// Whether a pointer at `screenPoint` (pixels) hits the graphic, given its
    /// rectangle on the screen. The whole rectangle by default.
    [[nodiscard]] virtual bool IsRaycastHit(Vector2 screenPoint, const Rect& screenRect) const {
        return screenRect.Contains(screenPoint);
    }

protected:
    Graphic() = default;
};

}  // namespace tw
