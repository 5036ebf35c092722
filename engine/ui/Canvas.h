#pragma once
#include <vector>

#include "engine/base/EnabledSet.h"
#include "engine/base/Math.h"
#include "engine/base/Ref.h"
#include "engine/scene/Component.h"
#include "engine/ui/RectTransform.h"

namespace tw {

/// The root of a UI tree, drawn over the 3D view (screen-space overlay).
/// Layouts are authored at `referenceResolution`; on another screen the
/// canvas scales by exp(lerp(log(w / refW), log(h / refH), matchWidthOrHeight)),
/// so its rectangle is the screen size divided by that factor: at match 0 the
/// canvas keeps the reference width, at 1 the reference height. Canvases with
/// a higher sortingOrder are drawn (and hit) over lower ones. A canvas below
/// another canvas is a root of its own, laid out over the whole screen.
class Canvas : public Component {
public:
    int sortingOrder = 0;
    /// Canvas units of the authored layout (pixels at that screen size).
    Vector2 referenceResolution{1920, 1080};
    /// 0: scale with the screen's width; 1: with its height; between: a blend.
    float matchWidthOrHeight = 0.5f;

    /// Screen pixels per canvas unit on its engine's screen.
    [[nodiscard]] float ScaleFactor() const;
    /// The canvas rectangle (origin 0, 0; the screen in canvas units) and its
    /// mapping to screen pixels.
    [[nodiscard]] RectTransform::Frame RootFrame() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    EnabledSlot slot_;  // place among the UI system's canvases
};

}  // namespace tw
