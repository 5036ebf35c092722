/*
 * Moves a content rectangle by screen-pixel deltas and pulls it back so that it covers the
 * viewport. Drags, SetNormalizedPosition and the per-frame Clamp end in MoveContent, which applies
 * the delta, measures the overshoot that results and corrects it in the same call. Both rectangles
 * are compared in screen space, so content and viewport need not share a parent. While enabled,
 * the component is listed with the UiSystem; OnEnable and OnDisable must pass the same slot_.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <vector>

#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace tw {

namespace {

// Per axis: how far the content must move so that it covers the viewport
// (or, when smaller, rests at the start: left on x, top on y).
float AxisOvershoot(float cMin, float cMax, float vMin, float vMax, bool startIsMin) {
    // Equal sizes also end here. On y, content 20..70 in viewport 0..200 gives 200 - 70 = 130, so
    // the top edges meet.
    if (cMax - cMin <= vMax - vMin) return startIsMin ? vMin - cMin : vMax - cMax;
    // Content longer than the viewport can leave a gap at one end only. With viewport 0..100,
    // content 20..220 returns -20.
    if (cMin > vMin) return vMin - cMin;
    if (cMax < vMax) return vMax - cMax;
    return 0;
}

}  // namespace

RectTransform* ScrollRect::Viewport() const {
    if (RectTransform* v = viewport.Get()) return v;
    return GetSceneObject().GetComponent<RectTransform>();
}

Vector2 ScrollRect::Overshoot() const {
    RectTransform* c = content.Get();
    RectTransform* v = Viewport();
    if (!c || !v) return {0, 0};
    const Rect cr = c->GetScreenRect(), vr = v->GetScreenRect();
    Vector2 d{0, 0};
    if (horizontal) d.x = AxisOvershoot(cr.xMin(), cr.xMax(), vr.xMin(), vr.xMax(), true);
    if (vertical) d.y = AxisOvershoot(cr.yMin(), cr.yMax(), vr.yMin(), vr.yMax(), false);
    return d;
}

void ScrollRect::MoveContent(Vector2 screenDelta) {
    RectTransform* c = content.Get();
    if (!c) return;
    if (!horizontal) screenDelta.x = 0;
    if (!vertical) screenDelta.y = 0;
    const Vector2 before = c->anchoredPosition;
    c->SetScreenPosition(c->screenPosition() + screenDelta);
    // Must follow the move, because it reads the content's current screen rectangle.
    const Vector2 fix = Overshoot();
    if (fix != Vector2{0, 0}) c->SetScreenPosition(c->screenPosition() + fix);
    // A push against an end that the correction undoes exactly leaves both positions equal, so no
    // event is raised.
    if (c->anchoredPosition != before) onValueChanged.Invoke();
}

void ScrollRect::Clamp() {
    // A list laid out by a group is arranged first, so the clamp sees its real size.
    if (RectTransform* c = content.Get())
        if (auto* group = c->GetSceneObject().GetComponent<HorizontalLayoutGroup>(); group && group->isActiveAndEnabled())
            group->Arrange();
    // The zero delta moves nothing itself but still runs the overshoot correction.
    MoveContent({0, 0});
}

Vector2 ScrollRect::normalizedPosition() const {
    RectTransform* c = content.Get();
    RectTransform* v = Viewport();
    if (!c || !v) return {0, 0};
    const Rect cr = c->GetScreenRect(), vr = v->GetScreenRect();
    Vector2 n{0, 0};
    // Viewport 0..100 and content -50..250 give 50 / 200 = 0.25. The size test keeps the divisor
    // above zero.
    if (horizontal && cr.width > vr.width) n.x = math::Clamp01((vr.xMin() - cr.xMin()) / (cr.width - vr.width));
    if (vertical && cr.height > vr.height) n.y = math::Clamp01((vr.yMin() - cr.yMin()) / (cr.height - vr.height));
    return n;
}

void ScrollRect::SetNormalizedPosition(Vector2 n) {
    RectTransform* c = content.Get();
    RectTransform* v = Viewport();
    if (!c || !v) return;
    const Rect cr = c->GetScreenRect(), vr = v->GetScreenRect();
    Vector2 d{0, 0};
    // The inverse of normalizedPosition: 0.25 with content 300 wide and viewport 0..100 puts the
    // left edge at -50. MoveContent drops the delta of a disabled axis.
    if (cr.width > vr.width) d.x = (vr.xMin() - math::Clamp01(n.x) * (cr.width - vr.width)) - cr.xMin();
    if (cr.height > vr.height) d.y = (vr.yMin() - math::Clamp01(n.y) * (cr.height - vr.height)) - cr.yMin();
    MoveContent(d);
}

// Starting from pressPosition lets the first OnDrag include the distance covered since that point.
void ScrollRect::OnBeginDrag(PointerEventData& e) { lastPointer_ = e.pressPosition; }

void ScrollRect::OnDrag(PointerEventData& e) {
    const Vector2 delta = e.position - lastPointer_;
    lastPointer_ = e.position;
    MoveContent(delta);
}

void ScrollRect::OnEndDrag(PointerEventData&) {}

void ScrollRect::LateUpdate() { Clamp(); }

void ScrollRect::OnEnable() {
    UiSystem* ui = GetEngine().Find<UiSystem>();
    TW_ASSERT(ui, "A ScrollRect was enabled in an engine without a UiSystem (add one at start-up)");
    if (ui) ui->ScrollRects().Add(this, slot_);
}

void ScrollRect::OnDisable() {
    // A missing UiSystem is accepted here without an assert, as there is then no list to leave.
    if (UiSystem* ui = GetEngine().Find<UiSystem>()) ui->ScrollRects().Remove(this, slot_);
}

TW_REGISTER_COMPONENT(ScrollRect, tw::Component) {
    t.Field("content", &ScrollRect::content);
    t.Field("viewport", &ScrollRect::viewport);
    t.Field("horizontal", &ScrollRect::horizontal);
    t.Field("vertical", &ScrollRect::vertical);
    t.Field("onValueChanged", &ScrollRect::onValueChanged);
}

}  // namespace tw
