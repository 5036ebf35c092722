/*
 * Keeps a number inside a range and shows it through the anchors of a fill and a handle. Presses,
 * drags, stepped moves and the setters all reach Set, which normalizes the value, drops it if
 * unchanged, updates the anchors and then may invoke onValueChanged. Until Awake sets woken_, Set
 * only stores the raw number, so the range and the value may arrive in any order. minValue_ may be
 * above maxValue_: Normalize sorts the ends, while the 0..1 mapping still runs from minValue_ to
 * maxValue_.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/RectTransform.h"

namespace tw {

float Slider::Normalize(float v) const {
    const float lo = std::min(minValue_, maxValue_), hi = std::max(minValue_, maxValue_);
    // std::clamp lets NaN through, and NaN never equals value_, so Set would report a change each
    // time.
    if (std::isnan(v)) v = lo;
    v = std::clamp(v, lo, hi);
    if (wholeNumbers_) {
        // The nearest whole number within the range; a range without one keeps v.
        const float first = std::ceil(lo), last = std::floor(hi);
        // In 0.5..3.7 the whole numbers are 1..3, so 3.6 rounds to 4 and is clamped to 3. In
        // 0.2..0.8 first is 1 and last is 0, so v stays.
        if (first <= last) v = std::clamp(std::round(v), first, last);
    }
    return v;
}

float Slider::value() const { return woken_ ? value_ : Normalize(value_); }

void Slider::Set(float v, bool notify) {
    if (!woken_) {
        value_ = v;
        return;
    }
    const float nv = Normalize(v);
    // Compares the normalized value: setting 5 on a 0..1 slider already at 1 raises no event.
    if (nv == value_) return;
    value_ = nv;
    // Comes before the event, so listeners find the anchors already moved.
    UpdateVisuals();
    if (notify) onValueChanged.Invoke();
}

void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

float Slider::normalizedValue() const {
    if (minValue_ == maxValue_) return 0;
    // Also holds for a reversed range: from 10 to 0, the value 7.5 gives -2.5 / -10 = 0.25.
    return math::Clamp01((value() - minValue_) / (maxValue_ - minValue_));
}

void Slider::SetNormalizedValue(float t) { SetValue(minValue_ + (maxValue_ - minValue_) * math::Clamp01(t)); }

void Slider::SetMinValue(float v) {
    minValue_ = v;
    Set(value_, true);
}

void Slider::SetMaxValue(float v) {
    maxValue_ = v;
    // Fits the stored value to the new range: lowering the maximum to 5 turns 8 into 5 and invokes
    // the event. Raising it later does not bring 8 back.
    Set(value_, true);
}

void Slider::SetWholeNumbers(bool on) {
    wholeNumbers_ = on;
    Set(value_, true);
}

void Slider::Awake() {
    woken_ = true;
    // Assigned directly rather than through Set, which would invoke the event, or skip the visuals
    // if the value were unchanged.
    value_ = Normalize(value_);
    UpdateVisuals();
}

void Slider::UpdateVisuals() {
    float t = normalizedValue();
    const bool reversed = direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    const int axis = direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft ? 0 : 1;
    if (reversed) t = 1 - t;
    if (RectTransform* fill = fillRect.Get()) {
        // RightToLeft at 0.3 gives t = 0.7: the fill spans 0.7..1 and the handle sits at 0.7.
        fill->anchorMin[axis] = reversed ? t : 0;
        fill->anchorMax[axis] = reversed ? 1 : t;
    }
    if (RectTransform* handle = handleRect.Get()) {
        handle->anchorMin[axis] = t;
        handle->anchorMax[axis] = t;
    }
}

void Slider::OnPointerDown(PointerEventData& eventData) {
    Selectable::OnPointerDown(eventData);
    SetFromPointer(eventData.position);
}

void Slider::OnDrag(PointerEventData& eventData) { SetFromPointer(eventData.position); }

bool Slider::OnMove(Vector2 move) {
    const bool horizontal = direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft;
    const float along = horizontal ? move.x : move.y;
    if (along == 0) return false;  // across the slider: the next control
    // Returning true uses up the move, so the selection stays on this slider.
    if (!IsInteractable()) return true;
    const bool reversed = direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    float step = std::abs(maxValue_ - minValue_) / 10;
    // A whole range 0..3 gives a step of 0.3, which Normalize would round back to the old value;
    // at least 1 keeps it moving.
    if (wholeNumbers_) step = std::max(1.0f, std::round(step));
    // Towards the end the move points at, whichever end is the minimum.
    const float sign = (along > 0) != reversed ? 1.0f : -1.0f;
    // The last factor handles a reversed range: from 10 to 0, left to right, a move right adds -1.
    SetValue(value() + sign * step * (maxValue_ >= minValue_ ? 1.0f : -1.0f));
    return true;
}

void Slider::SetFromPointer(Vector2 screenPosition) {
    if (!IsInteractable()) return;
    // The track is the rectangle the handle (or the fill) moves in.
    const SceneObject* track = nullptr;
    if (RectTransform* h = handleRect.Get()) track = h->GetSceneObject().GetParent();
    if (!track)
        if (RectTransform* f = fillRect.Get()) track = f->GetSceneObject().GetParent();
    if (!track) track = &GetSceneObject();
    const Rect r = RectTransform::FrameOf(*track).ScreenRect();
    const int axis = direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft ? 0 : 1;
    const float extent = axis == 0 ? r.width : r.height;
    if (extent <= 0) return;
    // A track starting at 100 and 200 wide puts a pointer at 150 at 0.25, or 0.75 when reversed.
    // SetNormalizedValue clamps pointers beyond the track.
    float t = (axis == 0 ? screenPosition.x - r.x : screenPosition.y - r.y) / extent;
    if (direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom) t = 1 - t;
    SetNormalizedValue(t);
}

TW_REGISTER_ENUM(SliderDirection) {
    e.Value("LeftToRight", SliderDirection::LeftToRight);
    e.Value("RightToLeft", SliderDirection::RightToLeft);
    e.Value("BottomToTop", SliderDirection::BottomToTop);
    e.Value("TopToBottom", SliderDirection::TopToBottom);
}

TW_REGISTER_COMPONENT(Slider, tw::Selectable) {
    t.Property<float>("minValue", &Slider::minValue, &Slider::SetMinValue);
    t.Property<float>("maxValue", &Slider::maxValue, &Slider::SetMaxValue);
    t.Property<bool>("wholeNumbers", &Slider::wholeNumbers, &Slider::SetWholeNumbers);
    t.Property<float>("value", &Slider::value, &Slider::SetValue);
    t.Field("onValueChanged", &Slider::onValueChanged);
    t.Field("fillRect", &Slider::fillRect);
    t.Field("handleRect", &Slider::handleRect);
    t.Field("direction", &Slider::direction);
    t.Op1("SetValue", &Slider::SetValue);
}

}  // namespace tw
