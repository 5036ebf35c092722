/*
 * Walks the children with a running x that places each one and, at the end, gives the group's own
 * width.
 */
#include "engine/ui/HorizontalLayoutGroup.h"

#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/RectTransform.h"

namespace tw {

void HorizontalLayoutGroup::Arrange() {
    SceneObject& self = GetSceneObject();
    float x = paddingLeft;
    bool first = true;
    for (size_t i = 0; i < self.ChildCount(); ++i) {
        SceneObject* child = self.GetChild(i);
        if (!child->activeSelf()) continue;
        auto* r = child->GetComponent<RectTransform>();
        if (!r) continue;
        // Added only between placed children, so inactive ones and those without a RectTransform
        // leave no gap.
        if (!first) x += spacing;
        first = false;
        const float width = r->sizeDelta.x * child->GetTransform().localScale().x;
        // Both anchors meet at the parent's left edge, so x counts from there and sizeDelta.x is
        // the child's unscaled width.
        r->anchorMin = r->anchorMax = {0, 0.5f};
        r->pivot = {0, 0.5f};
        r->anchoredPosition = {x, 0};
        x += width;
    }
    x += paddingRight;
    if (!fitWidth) return;
    if (auto* own = self.GetComponent<RectTransform>()) {
        // The anchor box's share of the parent, plus sizeDelta, is the width.
        const float parentWidth = self.GetParent() ? RectTransform::FrameOf(*self.GetParent()).rect.width : 0;
        // A row of 500 in a parent 400 wide needs sizeDelta.x 100 with anchors 0 to 1, or 500 when
        // the anchors coincide.
        own->sizeDelta.x = x - parentWidth * (own->anchorMax.x - own->anchorMin.x);
    }
}

void HorizontalLayoutGroup::LateUpdate() { Arrange(); }

TW_REGISTER_COMPONENT(HorizontalLayoutGroup, tw::Component) {
    t.Field("spacing", &HorizontalLayoutGroup::spacing);
    t.Field("paddingLeft", &HorizontalLayoutGroup::paddingLeft);
    t.Field("paddingRight", &HorizontalLayoutGroup::paddingRight);
    t.Field("fitWidth", &HorizontalLayoutGroup::fitWidth);
    t.Op("Arrange", &HorizontalLayoutGroup::Arrange);
}

}  // namespace tw
