/*
 * Refits the element's vertical position, and its height when stretched, to the insets the
 * AdOverlay reports. Start records the laid-out values, and LateUpdate works from those rather
 * than from the current rect, so repeated fits do not add up and the layout returns when the
 * insets fall to zero.
 */
#include "game/monetisation/BannerSafeArea.h"

#include <algorithm>

#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Screen.h"
#include "engine/ui/RectTransform.h"
#include "game/monetisation/AdOverlay.h"

using namespace tw;

namespace game {

void BannerSafeArea::Start() {
    auto* rt = GetSceneObject().GetComponent<RectTransform>();
    if (!rt) return;
    baseY_ = rt->anchoredPosition.y;
    baseHeight_ = rt->sizeDelta.y;
    started_ = true;
}

void BannerSafeArea::LateUpdate() {
    // Without a RectTransform at Start there is no recorded layout to work from, so the element is
    // never moved.
    if (!started_) return;
    auto* rt = GetSceneObject().GetComponent<RectTransform>();
    if (!rt) return;
    AdOverlay::Insets pixels;
    if (const AdOverlay* overlay = AdOverlay::Instance(GetEngine())) pixels = overlay->BannerInsets();
    const Screen& screen = GetEngine().GetScreen();
    if (pixels.top == appliedTop_ && pixels.bottom == appliedBottom_ && screen.width() == appliedWidth_ &&
        screen.height() == appliedHeight_)
        return;
    // Pixels to the parent's units.
    float scale = 1, parentHeight = 0;
    if (const SceneObject* parent = GetSceneObject().GetParent()) {
        const RectTransform::Frame frame = RectTransform::FrameOf(*parent);
        scale = frame.scale.y;
        parentHeight = frame.rect.height;
    }
    // Leaves before the applied values are recorded, so the fit is tried again next frame.
    if (scale <= 0) return;
    appliedTop_ = pixels.top;
    appliedBottom_ = pixels.bottom;
    appliedWidth_ = screen.width();
    appliedHeight_ = screen.height();
    const float top = pixels.top / scale, bottom = pixels.bottom / scale;
    const float pivot = rt->pivot.y, anchor = rt->anchorMin.y;
    // For example, with base position 0, base height 0, pivot 0.5 and a top inset of 100, min is 0
    // and max is -100, giving height -100 and position -50.
    if (rt->anchorMin.y != rt->anchorMax.y) {
        // The edges from the parent's anchor rectangle, moved in; anchors and pivot kept.
        const float min = baseY_ - baseHeight_ * pivot + bottom, max = baseY_ + baseHeight_ * (1 - pivot) - top;
        rt->sizeDelta.y = max - min;
        rt->anchoredPosition.y = min + rt->sizeDelta.y * pivot;
    } else {
        // As far as it takes to clear the banner, and no farther: an element
        // already below it stays where it was laid out.
        const float fromTop = parentHeight * (1 - anchor) - (baseY_ + baseHeight_ * (1 - pivot));
        const float fromBottom = parentHeight * anchor + baseY_ - baseHeight_ * pivot;
        float shift = 0;
        // Anchors at 0.5 or above answer to the top inset, lower ones to the bottom. With anchor
        // and pivot 1, base position -20 and a top inset of 100, fromTop is 20, so the shift is
        // -80, or -100 with wholeInset.
        if (anchor >= 0.5f) shift = wholeInset ? -top : -std::max(0.0f, top - fromTop);
        else shift = wholeInset ? bottom : std::max(0.0f, bottom - fromBottom);
        rt->anchoredPosition.y = baseY_ + shift;
    }
}

TW_REGISTER_COMPONENT(BannerSafeArea, tw::Component) { t.Field("wholeInset", &BannerSafeArea::wholeInset); }

}  // namespace game
