#pragma once
#include "engine/base/Ref.h"
#include "engine/events/EventList.h"
#include "engine/ui/IDragHandler.h"
#include "engine/ui/Selectable.h"

namespace tw {

class RectTransform;

/// Which end of a slider is its minimum.
enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

/// A value between minValue and maxValue, shown as a bar (loading, volume).
/// The value is kept within the range (and whole when wholeNumbers); every
/// change of the value, also one caused by a new range, invokes
/// onValueChanged, and only a real change does. The starting value that a
/// scene or prefab file gives is taken quietly when the slider wakes. A press
/// on the slider moves the value to the pointer.
///
/// The bar's look follows the value through the RectTransforms it names: the
/// fill's anchors span from the minimum end to the value, the handle's anchors
/// sit at the value.
///
/// Selected by a pad or the arrow keys, a move along its own axis steps the
/// value by a tenth of the range (at least 1 with whole numbers), towards the
/// end the move points at; a move across it goes on to the next control.
class Slider : public Selectable, public IDragHandler {
public:
    EventList onValueChanged;
    /// The fill graphic's layout; its parent's rectangle is the track.
    Ref<RectTransform> fillRect;
    /// The handle's layout; its parent's rectangle is the track.
    Ref<RectTransform> handleRect;
    SliderDirection direction = SliderDirection::LeftToRight;

    [[nodiscard]] float value() const;
    /// Sets the value (clamped, rounded when whole) and invokes onValueChanged if it changed.
    void SetValue(float v);
    /// Sets the value without invoking onValueChanged.
    void SetValueWithoutNotify(float v);
    /// The value as 0..1 of the range (0 when the range is empty).
    [[nodiscard]] float normalizedValue() const;
    void SetNormalizedValue(float t);

    [[nodiscard]] float minValue() const { return minValue_; }
    void SetMinValue(float v);
    [[nodiscard]] float maxValue() const { return maxValue_; }
    void SetMaxValue(float v);
    [[nodiscard]] bool wholeNumbers() const { return wholeNumbers_; }
    void SetWholeNumbers(bool on);

    void Awake() override;
    /// A press on the slider, and every move of a drag that began on it, set
    /// the value under the pointer (while the slider is interactable).
    void OnPointerDown(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    bool OnMove(Vector2 move) override;

private:
    void SetFromPointer(Vector2 screenPosition);
    [[nodiscard]] float Normalize(float v) const;
    void Set(float v, bool notify);
    void UpdateVisuals();

    float minValue_ = 0;
    float maxValue_ = 1;
    bool wholeNumbers_ = false;
    float value_ = 0;
    // Before Awake (while content is read) values are stored as given and
    // settled quietly on waking, whatever order the fields came in.
    bool woken_ = false;
};

}  // namespace tw
