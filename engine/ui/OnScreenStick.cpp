/*
 * Turns a held pointer into two virtual axes and an optional run button in the Input feed.
 * Pressing and dragging go through Follow, which measures the offset from the rectangle's centre,
 * writes the feed and moves the handle. Lifting and disabling go through Release, which undoes
 * this once per hold.
 */
#include "engine/ui/OnScreenStick.h"

#include <cmath>

#include "engine/input/Input.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/RectTransform.h"

namespace tw {

void OnScreenStick::OnPointerDown(PointerEventData& eventData) {
    // Taken only when nothing is held; otherwise a second press would store the dragged handle as
    // its rest position.
    if (RectTransform* h = handle.Get(); h && !held_) handleRest_ = h->anchoredPosition;
    held_ = true;
    Follow(eventData.position);
}

void OnScreenStick::OnDrag(PointerEventData& eventData) {
    if (held_) Follow(eventData.position);
}

void OnScreenStick::OnPointerUp(PointerEventData&) { Release(); }

void OnScreenStick::OnDisable() { Release(); }

void OnScreenStick::Follow(Vector2 screenPoint) {
    auto* rect = GetSceneObject().GetComponent<RectTransform>();
    if (!rect) return;
    Vector2 offset = screenPoint - rect->GetScreenRect().center();
    Vector2 v = radius > 0 ? offset / radius : Vector2(0);
    float length = std::sqrt(v.x * v.x + v.y * v.y);
    // With radius 100, an offset of (120, 160) gives (1.2, 1.6) of length 2, which becomes (0.6,
    // 0.8).
    if (length > 1) v /= length;
    value_ = v;
    InputFeed& feed = GetEngine().Get<Input>().Feed();
    feed.SetAxis(horizontalAxis, v.x);
    feed.SetAxis(verticalAxis, v.y);
    // length still has its value from before the clamp, so it is capped here.
    bool run = !runButton.empty() && std::min(length, 1.0f) >= runThreshold;
    if (run != running_) feed.SetButton(runButton, run);
    running_ = run;
    if (RectTransform* h = handle.Get()) {
        // Canvas units and pixels differ by the canvas scale; the handle moves in proportion.
        Rect screen = rect->GetScreenRect();
        // A stick 200 units wide that covers 400 pixels gives 0.5, so a 100-pixel deflection moves
        // the handle 50 units.
        float scale = rect->sizeDelta.x > 0 && screen.width > 0 ? rect->sizeDelta.x / screen.width : 1.0f;
        h->anchoredPosition = handleRest_ + v * radius * scale;
    }
}

void OnScreenStick::Release() {
    if (!held_) return;
    held_ = false;
    value_ = {0, 0};
    InputFeed& feed = GetEngine().Get<Input>().Feed();
    // Release feeds NaN, which differs from the 0 that Follow feeds for a finger held at the
    // centre.
    feed.SetAxis(horizontalAxis, std::nanf(""));
    feed.SetAxis(verticalAxis, std::nanf(""));
    if (running_) feed.SetButton(runButton, false);
    running_ = false;
    if (RectTransform* h = handle.Get()) h->anchoredPosition = handleRest_;
}

TW_REGISTER_COMPONENT(OnScreenStick, tw::Component) {
    t.Field("horizontalAxis", &OnScreenStick::horizontalAxis);
    t.Field("verticalAxis", &OnScreenStick::verticalAxis);
    t.Field("runButton", &OnScreenStick::runButton);
    t.Field("radius", &OnScreenStick::radius);
    t.Field("runThreshold", &OnScreenStick::runThreshold);
    t.Field("handle", &OnScreenStick::handle);
}

}  // namespace tw
