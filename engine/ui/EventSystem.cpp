#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/input/Input.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/IBeginDragHandler.h"
#include "engine/ui/IDragHandler.h"
#include "engine/ui/IDropHandler.h"
#include "engine/ui/IEndDragHandler.h"
#include "engine/ui/IPointerClickHandler.h"
#include "engine/ui/IPointerDownHandler.h"
#include "engine/ui/IPointerEnterHandler.h"
#include "engine/ui/IPointerExitHandler.h"
#include "engine/ui/IPointerUpHandler.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiQueries.h"
#include "engine/ui/UiSystem.h"

namespace tw {

namespace {

// The nearest object, from `from` upwards, with an enabled handler of kind I.
template <class I>
SceneObject* FindHandler(SceneObject* from) {
    for (SceneObject* o = from; o; o = o->GetParent())
        for (const auto& c : o->Components())
            if (dynamic_cast<I*>(c.get()) && c->isActiveAndEnabled()) return o;
    return nullptr;
}

// Calls `fn` on every enabled handler of kind I on `object`. Handlers may
// change the scene, so the object and its component list are looked at afresh
// for each call.
template <class I, class F>
void Execute(SceneObject* object, bool onlyInteractable, const char* hook, F fn) {
    const Ref<SceneObject> ref(object);
    for (size_t i = 0;; ++i) {
        SceneObject* o = ref.Get();
        if (!o || i >= o->Components().size()) return;
        Component* c = o->Components()[i].get();
        I* handler = dynamic_cast<I*>(c);
        if (!handler || !c->isActiveAndEnabled()) continue;
        if (onlyInteractable)
            if (auto* s = dynamic_cast<Selectable*>(c); s && !s->IsInteractable()) continue;
        Engine::SafeCall(c, hook, [&] { fn(*handler); });
    }
}

// Whether a control centred at `a` comes before one at `b` in reading order:
// higher up, or as high (within a pixel) and further left.
bool ReadsBefore(Vector2 a, Vector2 b) { return a.y > b.y + 1 || (std::abs(a.y - b.y) <= 1 && a.x < b.x); }

bool Holds(const std::vector<Ref<SceneObject>>& list, const SceneObject* o) {
    return std::any_of(list.begin(), list.end(), [o](const Ref<SceneObject>& r) { return r.Get() == o; });
}

}  // namespace

EventSystem::EventSystem() { mouse_.data.pointerId = PointerEventData::kMouse; }

void EventSystem::BeginFrame() {
    const Input& input = GetEngine().Get<Input>();
    bool pointerUsed = false;

    // The mouse. A control hears that the pointer is over it before it is
    // pressed, and that a press ended before the pointer left it.
    Move(mouse_, input.mousePosition());
    pointerUsed = mouse_.data.delta != Vector2{0, 0} || input.GetMouseButtonDown(0) || input.GetMouseButtonDown(1) ||
                  input.GetMouseButtonDown(2);
    if (input.GetMouseButtonDown(0)) {
        UpdateHover(mouse_, mouse_.data.pointerCurrentRaycast.Get());
        Press(mouse_, mouse_.data.pointerCurrentRaycast.Get());
    } else {
        Drag(mouse_);
    }
    if (input.GetMouseButtonUp(0)) Release(mouse_, mouse_.data.pointerCurrentRaycast.Get(), true);
    UpdateHover(mouse_, mouse_.data.pointerCurrentRaycast.Get());

    // Touches: a finger exists from its first frame to its last.
    for (Pointer& p : touches_) p.seen = false;
    const int count = input.touchCount();
    for (int i = 0; i < count; ++i) {
        const Touch t = input.GetTouch(i);
        auto it = std::find_if(touches_.begin(), touches_.end(),
                               [&](const Pointer& p) { return p.data.pointerId == t.fingerId; });
        if (it == touches_.end()) {
            touches_.emplace_back();
            it = touches_.end() - 1;
            it->data.pointerId = t.fingerId;
            it->data.position = t.position;
        }
        Pointer& p = *it;
        p.seen = true;
        pointerUsed = pointerUsed || t.phase == TouchPhase::Began;
        Move(p, t.position);
        if (t.phase != TouchPhase::Began) Drag(p);
        SceneObject* hit = p.data.pointerCurrentRaycast.Get();
        switch (t.phase) {
            case TouchPhase::Began:
                UpdateHover(p, hit);
                Press(p, hit);
                break;
            case TouchPhase::Ended:
            case TouchPhase::Canceled:
                // A lifted finger is over nothing any more.
                Release(p, hit, t.phase == TouchPhase::Ended);
                UpdateHover(p, nullptr);
                p.seen = false;  // done with this finger
                break;
            case TouchPhase::Moved:
            case TouchPhase::Stationary:
                UpdateHover(p, hit);
                break;
        }
    }
    // Fingers that ended, or vanished without an end, are let go without a click.
    for (Pointer& p : touches_) {
        if (p.seen) continue;
        if (p.data.pressed) Release(p, nullptr, false);
        UpdateHover(p, nullptr);
    }
    touches_.erase(std::remove_if(touches_.begin(), touches_.end(), [](const Pointer& p) { return !p.seen; }),
                   touches_.end());

    Navigate(input, pointerUsed);
}

// Navigation -----------------------------------------------------------------

Selectable* EventSystem::currentSelected() const { return selected_.Get(); }

void EventSystem::SetSelected(Selectable* s) {
    if (Selectable* old = selected_.Get()) old->selected_ = false;
    selected_ = Ref<Selectable>(s);
    firstChosen_ = false;
    if (s) {
        s->selected_ = true;
        navigating_ = true;
    }
}

void EventSystem::Navigate(const Input& input, bool pointerUsed) {
    // The mouse or a finger takes over: the focus goes until a pad or a key comes back.
    if (pointerUsed && navigating_) {
        SetSelected(nullptr);
        navigating_ = false;
    }
    UiSystem* ui = GetEngine().Find<UiSystem>();
    if (!ui) return;
    if (InputField* field = ui->Focused()) {
        // A field being typed into has the keys; a pad, which cannot type,
        // ends the edit and goes on navigating.
        if (!input.padUsed()) {
            heldDirection_ = {0, 0};
            return;
        }
        field->DeactivateInputField();
    }
    const float x = input.GetAxis("NavigateX"), y = input.GetAxis("NavigateY");
    Vector2 direction{0, 0};
    if (std::max(std::abs(x), std::abs(y)) >= moveThreshold)
        direction = std::abs(x) >= std::abs(y) ? Vector2{x > 0 ? 1.0f : -1.0f, 0} : Vector2{0, y > 0 ? 1.0f : -1.0f};
    const bool submit = input.GetButtonDown("Submit");
    if (!navigating_) {
        if (direction == Vector2{0, 0} && !submit && !input.padUsed()) return;
        navigating_ = true;
    }

    CollectCandidates();
    // A control that greys out where it stands (a shop's chosen item) hands
    // the focus to its nearest neighbour; one that goes, or is covered by a
    // panel, to the first control of what is on top now.
    std::optional<Vector2> greyedAt;
    const SceneObject* greyedParent = nullptr;
    if (Selectable* current = selected_.Get();
        current && std::find(candidates_.begin(), candidates_.end(), current) == candidates_.end()) {
        if (current->isActiveAndEnabled() && !current->IsInteractable() &&
            ui::IsClickableAtCentre(GetEngine(), current->GetSceneObject())) {
            greyedAt = ui::ScreenCentre(current->GetSceneObject());
            greyedParent = current->GetSceneObject().GetParent();
        }
        SetSelected(nullptr);
    }
    const double now = GetEngine().GetTime().unscaledTime();
    if (!selected_.Get()) {
        // The first selection takes this frame's push and press; a push still
        // held moves on once it repeats.
        if (greyedAt) {
            SetSelected(NearestCandidate(*greyedAt, greyedParent));
        } else {
            if (Selectable* first = FirstCandidate()) SetSelected(first);
            firstChosen_ = true;
        }
        heldDirection_ = direction;
        nextRepeat_ = now + repeatDelay;
        return;
    }
    // Until the player moves it, the focus keeps to the panel's first control
    // as the panel settles (a level selection opening its levels after its
    // first frame).
    if (firstChosen_)
        if (Selectable* first = FirstCandidate(); first && first != selected_.Get()) {
            SetSelected(first);
            firstChosen_ = true;
        }
    if (direction != heldDirection_) {
        heldDirection_ = direction;
        if (direction != Vector2{0, 0}) {
            Step(direction);
            nextRepeat_ = now + repeatDelay;
        }
    } else if (direction != Vector2{0, 0} && now >= nextRepeat_) {
        Step(direction);
        nextRepeat_ = now + repeatRate;
    }
    if (Selectable* s = selected_.Get(); s && submit) {
        firstChosen_ = false;
        PointerEventData data;
        data.position = ui::ScreenCentre(s->GetSceneObject()).value_or(Vector2{0, 0});
        Execute<IPointerClickHandler>(&s->GetSceneObject(), true, "OnPointerClick",
                                      [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
    }
}

void EventSystem::CollectCandidates() {
    candidates_.clear();
    UiSystem* ui = GetEngine().Find<UiSystem>();
    if (!ui) return;
    // A copy: the hit tests below ask the UI system for the same list.
    const std::vector<Canvas*>& top = ui->CanvasesTopFirst();
    canvases_.assign(top.begin(), top.end());
    // The canvases of the highest sortingOrder that holds a control have the
    // focus: one layer, however many canvases make it up.
    for (size_t i = 0; i < canvases_.size(); ++i) {
        if (i > 0 && !candidates_.empty() && canvases_[i]->sortingOrder != canvases_[i - 1]->sortingOrder) return;
        Collect(canvases_[i]->GetSceneObject(), true);
    }
}

void EventSystem::Collect(const SceneObject& o, bool root) {
    if (!o.activeInHierarchy()) return;
    if (!root && o.GetEnabledComponent<Canvas>()) return;  // a canvas of its own, walked on its turn
    for (const auto& c : o.Components()) {
        auto* s = dynamic_cast<Selectable*>(c.get());
        if (s && s->enabled() && s->navigation == NavigationMode::Automatic && s->IsInteractable() &&
            ui::IsClickableAtCentre(GetEngine(), o))
            candidates_.push_back(s);
    }
    for (const auto& child : o.Children()) Collect(*child, false);
}

Selectable* EventSystem::FirstCandidate() const {
    const bool chosen = std::any_of(candidates_.begin(), candidates_.end(), [](Selectable* s) { return s->selectFirst; });
    Selectable* best = nullptr;
    Vector2 bestAt{0, 0};
    for (Selectable* s : candidates_) {
        if (chosen && !s->selectFirst) continue;
        const Vector2 at = ui::ScreenCentre(s->GetSceneObject()).value_or(Vector2{0, 0});
        if (!best || ReadsBefore(at, bestAt)) {
            best = s;
            bestAt = at;
        }
    }
    return best;
}

Selectable* EventSystem::NearestCandidate(Vector2 point, const SceneObject* parent) const {
    // Its siblings first (the other items of a list), then anything.
    const bool sibling = std::any_of(candidates_.begin(), candidates_.end(), [parent](Selectable* s) {
        return parent && s->GetSceneObject().GetParent() == parent;
    });
    Selectable* best = nullptr;
    float bestDistance = 0;
    Vector2 bestAt{0, 0};
    for (Selectable* s : candidates_) {
        if (sibling && s->GetSceneObject().GetParent() != parent) continue;
        const Vector2 at = ui::ScreenCentre(s->GetSceneObject()).value_or(point);
        const float d = glm::length(at - point);
        // Equally near (within a pixel): the first in reading order.
        const bool tie = best && std::abs(d - bestDistance) <= 1;
        if (!best || (tie ? ReadsBefore(at, bestAt) : d < bestDistance)) {
            best = s;
            bestDistance = d;
            bestAt = at;
        }
    }
    return best;
}

Selectable* EventSystem::NextInDirection(const Selectable& from, Vector2 direction) const {
    const RectTransform* fromRect = from.GetSceneObject().GetComponent<RectTransform>();
    if (!fromRect) return nullptr;
    const Rect r = fromRect->GetScreenRect();
    const Vector2 origin = r.center();
    const bool horizontal = direction.x != 0;
    // Three tiers, the first that has one wins: those in line (their rect
    // overlaps the selection's across the move: the same row or column),
    // those within 45 degrees of the move, those anywhere ahead. Within a
    // tier the nearest by the distance along the move plus four times the
    // distance across it, between rect centres.
    Selectable* best[3] = {nullptr, nullptr, nullptr};
    float bestScore[3] = {0, 0, 0};
    for (Selectable* s : candidates_) {
        if (s == &from) continue;
        const RectTransform* rt = s->GetSceneObject().GetComponent<RectTransform>();
        if (!rt) continue;
        const Rect other = rt->GetScreenRect();
        const Vector2 v = other.center() - origin;
        const float along = glm::dot(v, direction);
        if (along < 0.5f) continue;  // not that way
        const float across = std::abs(v.x * direction.y - v.y * direction.x);
        const bool inLine = horizontal ? other.yMin() < r.yMax() && other.yMax() > r.yMin()
                                       : other.xMin() < r.xMax() && other.xMax() > r.xMin();
        const float score = along + 4 * across;
        for (int k = inLine ? 0 : across <= along ? 1 : 2; k < 3; ++k)
            if (!best[k] || score < bestScore[k]) {
                best[k] = s;
                bestScore[k] = score;
            }
    }
    return best[0] ? best[0] : best[1] ? best[1] : best[2];
}

void EventSystem::Step(Vector2 direction) {
    Selectable* current = selected_.Get();
    if (!current) return;
    firstChosen_ = false;
    // One captured reference keeps the call within std::function's own
    // storage: a held stick steps ten times a second without allocating.
    struct Move {
        Selectable* control;
        Vector2 direction;
        bool used;
    } move{current, direction, false};
    Engine::SafeCall(current, "OnMove", [&move] { move.used = move.control->OnMove(move.direction); });
    if (move.used) return;
    if (Selectable* next = NextInDirection(*current, direction)) SetSelected(next);
}

void EventSystem::Move(Pointer& p, Vector2 position) {
    p.data.delta = position - p.data.position;
    p.data.position = position;
    p.data.pointerCurrentRaycast = Ref<SceneObject>(ui::TopmostAt(GetEngine(), position));
}

void EventSystem::UpdateHover(Pointer& p, SceneObject* hit) {
    if (hit == p.data.pointerEnter.Get() && (hit || p.hovered.empty())) return;
    chain_.clear();
    for (SceneObject* o = hit; o; o = o->GetParent()) chain_.emplace_back(o);
    // Leave what is no longer under the pointer (innermost first), then enter
    // what newly is; the objects both chains share hear nothing.
    for (const Ref<SceneObject>& r : p.hovered)
        if (SceneObject* o = r.Get(); o && !Holds(chain_, o))
            Execute<IPointerExitHandler>(o, false, "OnPointerExit",
                                         [&](IPointerExitHandler& h) { h.OnPointerExit(p.data); });
    for (const Ref<SceneObject>& r : chain_)
        if (SceneObject* o = r.Get(); o && !Holds(p.hovered, o))
            Execute<IPointerEnterHandler>(o, true, "OnPointerEnter",
                                          [&](IPointerEnterHandler& h) { h.OnPointerEnter(p.data); });
    p.hovered.assign(chain_.begin(), chain_.end());
    p.data.pointerEnter = Ref<SceneObject>(hit);
}

void EventSystem::Press(Pointer& p, SceneObject* hit) {
    p.data.pressed = true;
    p.data.pressedOverUI = hit != nullptr;
    p.data.pressPosition = p.data.position;
    SceneObject* target = hit ? FindHandler<IPointerDownHandler>(hit) : nullptr;
    if (target)
        Execute<IPointerDownHandler>(target, true, "OnPointerDown",
                                     [&](IPointerDownHandler& h) { h.OnPointerDown(p.data); });
    if (!target && hit) target = FindHandler<IPointerClickHandler>(hit);
    p.data.pointerPress = Ref<SceneObject>(target);
    p.data.eligibleForClick = true;
    p.data.dragging = false;
    p.data.pointerDrag = Ref<SceneObject>(hit ? FindHandler<IDragHandler>(hit) : nullptr);
}

void EventSystem::Drag(Pointer& p) {
    if (!p.data.pressed || !p.data.pointerDrag.Get()) return;
    if (!p.data.dragging) {
        const Vector2 moved = p.data.position - p.data.pressPosition;
        if (glm::dot(moved, moved) < dragThreshold * dragThreshold) return;
        p.data.dragging = true;
        p.data.eligibleForClick = false;
        Execute<IBeginDragHandler>(p.data.pointerDrag.Get(), true, "OnBeginDrag",
                                   [&](IBeginDragHandler& h) { h.OnBeginDrag(p.data); });
        // A press taken by something other than the dragged object (a button
        // inside a scroll list) is over: it hears its release now.
        const Ref<SceneObject> pressRef = p.data.pointerPress;
        if (SceneObject* press = pressRef.Get(); press && press != p.data.pointerDrag.Get()) {
            Execute<IPointerUpHandler>(press, false, "OnPointerUp",
                                       [&](IPointerUpHandler& h) { h.OnPointerUp(p.data); });
            p.data.pointerPress.Reset();
        }
    } else if (p.data.delta == Vector2{0, 0}) {
        return;
    }
    if (SceneObject* drag = p.data.pointerDrag.Get())
        Execute<IDragHandler>(drag, true, "OnDrag", [&](IDragHandler& h) { h.OnDrag(p.data); });
}

void EventSystem::Release(Pointer& p, SceneObject* hit, bool mayClick) {
    p.data.pressed = false;
    p.data.pressedOverUI = false;
    const Ref<SceneObject> pressRef = p.data.pointerPress;
    if (SceneObject* press = pressRef.Get())
        Execute<IPointerUpHandler>(press, false, "OnPointerUp", [&](IPointerUpHandler& h) { h.OnPointerUp(p.data); });
    SceneObject* press = pressRef.Get();
    if (mayClick && p.data.eligibleForClick && press && hit && FindHandler<IPointerClickHandler>(hit) == press)
        Execute<IPointerClickHandler>(press, true, "OnPointerClick",
                                      [&](IPointerClickHandler& h) { h.OnPointerClick(p.data); });
    p.data.pointerPress.Reset();
    p.data.eligibleForClick = false;

    // A drag ends with the drop on what lies under the pointer, then the
    // dragged object's end-drag (which the drop may have switched off).
    if (p.data.dragging) {
        SceneObject* under = p.data.pointerCurrentRaycast.Get();
        if (mayClick && under)
            if (SceneObject* zone = FindHandler<IDropHandler>(under))
                Execute<IDropHandler>(zone, true, "OnDrop", [&](IDropHandler& h) { h.OnDrop(p.data); });
        if (SceneObject* drag = p.data.pointerDrag.Get())
            Execute<IEndDragHandler>(drag, false, "OnEndDrag", [&](IEndDragHandler& h) { h.OnEndDrag(p.data); });
    }
    p.data.dragging = false;
    p.data.pointerDrag.Reset();
}

bool EventSystem::IsPointerOverUI(int pointerId) const {
    Engine& engine = GetEngine();
    const Input& input = engine.Get<Input>();
    if (pointerId == PointerEventData::kMouse) return ui::TopmostAt(engine, input.mousePosition()) != nullptr;
    const int count = input.touchCount();
    for (int i = 0; i < count; ++i) {
        const Touch t = input.GetTouch(i);
        if (t.fingerId == pointerId) return ui::TopmostAt(engine, t.position) != nullptr;
    }
    return false;
}

bool EventSystem::IsPointerUsedByUI(int pointerId) const {
    if (const PointerEventData* p = GetPointer(pointerId); p && p->pressedOverUI) return true;
    return IsPointerOverUI(pointerId);
}

const PointerEventData* EventSystem::GetPointer(int pointerId) const {
    if (pointerId == PointerEventData::kMouse) return &mouse_.data;
    for (const Pointer& p : touches_)
        if (p.data.pointerId == pointerId) return &p.data;
    return nullptr;
}

}  // namespace tw
