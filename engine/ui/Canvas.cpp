/*
 * Works out how a canvas maps to the screen and keeps the canvas listed with the UiSystem while it
 * is enabled. RootFrame builds on ScaleFactor, and both read the engine's screen on each call, so
 * no stored size can go stale.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/Engine.h"
#include "engine/ui/UiSystem.h"

namespace tw {

float Canvas::ScaleFactor() const {
    const Screen& screen = GetEngine().GetScreen();
    const float w = static_cast<float>(screen.width()), h = static_cast<float>(screen.height());
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1;
    const float logW = std::log(w / referenceResolution.x);
    const float logH = std::log(h / referenceResolution.y);
    // Blending logarithms lets a doubled width and a halved height cancel out. At 3840x1080
    // against 1920x1080 with match 0.5 the factor is sqrt(2), about 1.41, not 1.5.
    return std::exp(logW + (logH - logW) * math::Clamp01(matchWidthOrHeight));
}

RectTransform::Frame Canvas::RootFrame() const {
    const float s = ScaleFactor();
    RectTransform::Frame f;
    const Screen& screen = GetEngine().GetScreen();
    f.rect = {0, 0, static_cast<float>(screen.width()) / s, static_cast<float>(screen.height()) / s};
    f.scale = {s, s};
    return f;
}

void Canvas::OnEnable() {
    UiSystem* ui = GetEngine().Find<UiSystem>();
    TW_ASSERT(
        ui, "A Canvas was enabled in an engine without a UiSystem: add one at start-up, or nothing draws it");
    if (ui) ui->Canvases().Add(this, slot_);
}

void Canvas::OnDisable() {
    // Without a UiSystem there is no list to leave.
    if (UiSystem* ui = GetEngine().Find<UiSystem>()) ui->Canvases().Remove(this, slot_);
}

TW_REGISTER_COMPONENT(Canvas, tw::Component) {
    t.Field("sortingOrder", &Canvas::sortingOrder);
    t.Field("referenceResolution", &Canvas::referenceResolution);
    t.Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
}

}  // namespace tw
