/*
 * Finds the UI graphic under a screen point by walking the object trees against drawing order and
 * stopping at the first hit. TopmostGraphicAt takes the canvases topmost first and hands each to
 * HitIn, which passes the layout frame and group state down its recursion. The object and click
 * queries build on that one result, so they agree on what covers what. No state is kept here
 * between calls.
 */
#include "engine/ui/UiQueries.h"

#include <vector>

#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace tw::ui {

namespace {

bool HasEnabledCanvas(const SceneObject& o) { return o.GetEnabledComponent<Canvas>() != nullptr; }
bool HasEnabledMask(const SceneObject& o) { return o.GetEnabledComponent<RectMask2D>() != nullptr; }

// Walks a canvas's tree in reverse drawing order (last child first, each
// subtree before its root), so the first hit is the topmost graphic.
Graphic* HitIn(const SceneObject& o, const RectTransform::Frame& parentFrame, const CanvasGroup::State& parentGroup,
               Vector2 point, const Canvas* root) {
    if (!o.activeInHierarchy()) return nullptr;
    RectTransform::Frame frame;
    if (root) {
        // A canvas root takes its frame from the canvas and ignores parentFrame, so the caller can
        // pass an empty one.
        frame = root->RootFrame();
    } else {
        if (HasEnabledCanvas(o)) return nullptr;  // a canvas of its own, walked separately
        const RectTransform* rt = o.GetComponent<RectTransform>();
        frame = rt ? rt->Resolve(parentFrame) : parentFrame;
    }
    const CanvasGroup::State group = CanvasGroup::Combine(parentGroup, o);
    const Rect screen = frame.ScreenRect();
    // Below a mask only what lies inside it can be hit.
    const bool innerClipped = HasEnabledMask(o) && !screen.Contains(point);
    // A mask outside the point rules out the children only; the graphics on the masking object
    // itself are still tested below.
    const auto& kids = o.Children();
    if (!innerClipped)
        for (size_t i = kids.size(); i-- > 0;)
            if (Graphic* g = HitIn(*kids[i], frame, group, point, nullptr)) return g;
    // Comes after the children because each of them combines its own group state from this one and
    // must get its turn first.
    if (!group.blocksRaycasts) return nullptr;
    for (const auto& c : o.Components()) {
        auto* g = dynamic_cast<Graphic*>(c.get());
        if (g && g->enabled() && g->raycastTarget && g->IsRaycastHit(point, screen)) return g;
    }
    return nullptr;
}

}  // namespace

std::optional<Vector2> ScreenCentre(const SceneObject& object) {
    const RectTransform* rt = object.GetComponent<RectTransform>();
    if (!rt) return std::nullopt;
    return rt->GetScreenRect().center();
}

Graphic* TopmostGraphicAt(Engine& engine, Vector2 point) {
    UiSystem* ui = engine.Find<UiSystem>();
    if (!ui) return nullptr;
    for (Canvas* c : ui->CanvasesTopFirst()) {
        const SceneObject& o = c->GetSceneObject();
        // The walk starts at the canvas object, so groups on its ancestors, as with a nested
        // canvas, have to be resolved beforehand.
        const CanvasGroup::State above = o.GetParent() ? CanvasGroup::Resolve(*o.GetParent()) : CanvasGroup::State{};
        if (Graphic* g = HitIn(o, {}, above, point, c)) return g;
    }
    return nullptr;
}

SceneObject* TopmostAt(Engine& engine, Vector2 point) {
    Graphic* g = TopmostGraphicAt(engine, point);
    return g ? &g->GetSceneObject() : nullptr;
}

bool IsClickableAtCentre(Engine& engine, const SceneObject& object) {
    if (!object.activeInHierarchy()) return false;
    const auto centre = ScreenCentre(object);
    if (!centre) return false;
    // Climbs from the hit towards the root, so a label hit inside a button counts as the button. A
    // hit on the object's parent or on a sibling does not count, since the climb never goes down.
    for (const SceneObject* top = TopmostAt(engine, *centre); top; top = top->GetParent())
        if (top == &object) return true;
    return false;
}

}  // namespace tw::ui
