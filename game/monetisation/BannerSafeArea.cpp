#include "game/monetisation/BannerSafeArea.h"

#include <algorithm>

#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/RectTransform.h"
#include "game/monetisation/AdOverlay.h"

using namespace tw;

namespace game {

namespace {

// A RectTransform's edges from its parent's anchor rectangle (canvas units),
// and back, keeping anchors and pivot.
Vector2 OffsetMin(const RectTransform& rt) { return rt.anchoredPosition - rt.sizeDelta * rt.pivot; }
Vector2 OffsetMax(const RectTransform& rt) { return rt.anchoredPosition + rt.sizeDelta * (Vector2(1) - rt.pivot); }

void SetVerticalOffsets(RectTransform& rt, float min, float max) {
    rt.sizeDelta.y = max - min;
    rt.anchoredPosition.y = min + rt.sizeDelta.y * rt.pivot.y;
}

}  // namespace

void BannerSafeArea::Start() {
    auto* rt = GetSceneObject().GetComponent<RectTransform>();
    if (!rt) return;
    baseOffsetMin_ = OffsetMin(*rt);
    baseOffsetMax_ = OffsetMax(*rt);
    baseAnchoredPosition_ = rt->anchoredPosition;
    started_ = true;
}

void BannerSafeArea::LateUpdate() {
    if (!started_) return;
    auto* rt = GetSceneObject().GetComponent<RectTransform>();
    if (!rt) return;
    AdOverlay::Insets pixels;
    if (const AdOverlay* overlay = AdOverlay::Instance(GetEngine())) pixels = overlay->BannerInsets();
    // Pixels to the parent's units.
    float scale = 1, parentHeight = 0;
    if (const SceneObject* parent = GetSceneObject().GetParent()) {
        const RectTransform::Frame frame = RectTransform::FrameOf(*parent);
        scale = frame.scale.y;
        parentHeight = frame.rect.height;
    }
    if (scale <= 0) return;
    const float top = pixels.top / scale, bottom = pixels.bottom / scale;
    if (top == top_ && bottom == bottom_) return;
    top_ = top;
    bottom_ = bottom;
    if (rt->anchorMin.y != rt->anchorMax.y) {
        SetVerticalOffsets(*rt, baseOffsetMin_.y + bottom, baseOffsetMax_.y - top);
    } else {
        // As far as it takes to clear the banner, and no farther: an element
        // already below it stays where it was laid out.
        const float h = rt->sizeDelta.y, anchor = rt->anchorMin.y, pivot = rt->pivot.y;
        const float fromTop = parentHeight * (1 - anchor) - (baseAnchoredPosition_.y + h * (1 - pivot));
        const float fromBottom = parentHeight * anchor + baseAnchoredPosition_.y - h * pivot;
        float shift = 0;
        if (anchor >= 0.5f) shift = wholeInset ? -top : -std::max(0.0f, top - fromTop);
        else shift = wholeInset ? bottom : std::max(0.0f, bottom - fromBottom);
        rt->anchoredPosition.y = baseAnchoredPosition_.y + shift;
    }
}

TW_REGISTER_COMPONENT(BannerSafeArea, tw::Component) { t.Field("wholeInset", &BannerSafeArea::wholeInset); }

}  // namespace game
