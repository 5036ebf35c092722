/*
 * Resolves UI layout to screen pixels by climbing from an object to the nearest enabled canvas, or
 * to the root, and composing scale and offset level by level on the way back. FrameOf and
 * ParentFrameOf drive that recursion, and Resolve derives a child's frame from its parent's
 * through LocalRect. No frame is stored here, so the getters walk the chain on each call, while
 * the setters run the same formulas backwards to find anchoredPosition and sizeDelta.
 */
#include "engine/ui/RectTransform.h"

#include <cmath>

#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"

namespace tw {

namespace {

RectTransform::Frame WholeScreen(const SceneObject& object) {
    RectTransform::Frame f;
    const Screen& screen = object.GetEngine().GetScreen();
    f.rect = {0, 0, static_cast<float>(screen.width()), static_cast<float>(screen.height())};
    return f;
}

RectTransform::Frame ParentFrameOf(const SceneObject& object) {
    return object.GetParent() ? RectTransform::FrameOf(*object.GetParent()) : WholeScreen(object);
}

}  // namespace

Rect RectTransform::Frame::ToScreen(const Rect& local) const {
    Vector2 a = ToScreen(local.position());
    Vector2 b = ToScreen(local.position() + local.size());
    // A negative scale mirrors the element; its rectangle stays well formed.
    Vector2 lo = glm::min(a, b), hi = glm::max(a, b);
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

Vector2 RectTransform::Frame::ToLocal(Vector2 screen) const {
    // A zero scale has no inverse, so that axis gives 0 instead of a division by zero.
    return {scale.x != 0 ? (screen.x - offset.x) / scale.x : 0, scale.y != 0 ? (screen.y - offset.y) / scale.y : 0};
}

Rect RectTransform::LocalRect(const Rect& p) const {
    // In a parent spanning 0 to 800 with anchors 0 and 1, a sizeDelta of -40 gives a width of 760;
    // with pivot 0.5 and anchoredPosition 0 the element runs from 20 to 780.
    const Vector2 boxMin = p.position() + p.size() * anchorMin;
    const Vector2 boxMax = p.position() + p.size() * anchorMax;
    const Vector2 size = boxMax - boxMin + sizeDelta;
    const Vector2 pivotAt = boxMin + (boxMax - boxMin) * pivot + anchoredPosition;
    const Vector2 corner = pivotAt - size * pivot;
    return {corner.x, corner.y, size.x, size.y};
}

RectTransform::Frame RectTransform::Resolve(const Frame& parent) const {
    Frame f;
    f.rect = LocalRect(parent.rect);
    const Vector3 s3 = GetTransform().localScale();
    const Vector2 s{s3.x, s3.y};
    const Vector2 p = f.rect.position() + f.rect.size() * pivot;
    // Scaling about the pivot: local v maps to parent p + s * (v - p).
    f.scale = parent.scale * s;
    // With p = 100 and s = 2 under an unscaled parent the offset is -100: local 100 stays at 100,
    // and local 150 lands at 200.
    f.offset = parent.offset + parent.scale * (p - s * p);
    return f;
}

RectTransform::Frame RectTransform::FrameOf(const SceneObject& object) {
    // An enabled canvas ends the climb, even below another canvas, and a RectTransform on the same
    // object is then not resolved here. A disabled canvas is passed over.
    for (const auto& c : object.Components())
        if (auto* canvas = dynamic_cast<Canvas*>(c.get()))
            if (canvas->enabled()) return canvas->RootFrame();
    const Frame parent = ParentFrameOf(object);
    const RectTransform* rt = object.GetComponent<RectTransform>();
    return rt ? rt->Resolve(parent) : parent;
}

Rect RectTransform::GetScreenRect() const { return FrameOf(GetSceneObject()).ScreenRect(); }

Vector2 RectTransform::screenPosition() const {
    Frame f = FrameOf(GetSceneObject());
    return f.ToScreen(f.rect.position() + f.rect.size() * pivot);
}

void RectTransform::SetScreenPosition(Vector2 pixels) {
    const Frame parent = ParentFrameOf(GetSceneObject());
    if (parent.scale.x == 0 || parent.scale.y == 0) return;
    // The pivot is a fixed point of the element's own scaling, so it moves in
    // the parent's coordinates exactly as far as the screen move divided by the
    // parent's scale.
    anchoredPosition += (pixels - screenPosition()) / parent.scale;
}

void RectTransform::SetScreenRect(const Rect& screen) {
    const Frame parent = ParentFrameOf(GetSceneObject());
    const Vector3 s3 = GetTransform().localScale();
    const Vector2 scale = parent.scale * Vector2{s3.x, s3.y};
    if (scale.x == 0 || scale.y == 0) return;
    // A mirrored element has a negative scale but a positive size: 200 pixels at scale -2 are 100
    // units.
    const Vector2 size = screen.size() / glm::abs(scale);
    const Vector2 pivotScreen = screen.position() + screen.size() * pivot;
    // The element's own scale leaves its pivot in place, so the parent's frame alone maps it.
    const Vector2 pivotLocal = parent.ToLocal(pivotScreen);
    const Rect& p = parent.rect;
    const Vector2 boxMin = p.position() + p.size() * anchorMin;
    const Vector2 boxMax = p.position() + p.size() * anchorMax;
    // These two lines solve LocalRect for sizeDelta and anchoredPosition, so a change to its
    // formula must be matched here.
    sizeDelta = size - (boxMax - boxMin);
    anchoredPosition = pivotLocal - (boxMin + (boxMax - boxMin) * pivot);
}

TW_REGISTER_COMPONENT(RectTransform, tw::Component) {
    t.Field("anchorMin", &RectTransform::anchorMin);
    t.Field("anchorMax", &RectTransform::anchorMax);
    t.Field("pivot", &RectTransform::pivot);
    t.Field("anchoredPosition", &RectTransform::anchoredPosition);
    t.Field("sizeDelta", &RectTransform::sizeDelta);
}

}  // namespace tw
