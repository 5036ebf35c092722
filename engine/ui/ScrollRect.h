#pragma once
#include "engine/base/EnabledSet.h"
#include "engine/base/Math.h"
#include "engine/base/Ref.h"
#include "engine/events/EventList.h"
#include "engine/scene/Component.h"
#include "engine/ui/IBeginDragHandler.h"
#include "engine/ui/IDragHandler.h"
#include "engine/ui/IEndDragHandler.h"

namespace tw {

class RectTransform;

/// A scroll view: dragging over it moves `content` within `viewport` along
/// the enabled axes, and the content is kept inside: it cannot be dragged (or
/// placed through its anchoredPosition) past its ends. Along an axis where the
/// content is smaller than the viewport, it rests at the start (left, top).
/// So setting the content's anchoredPosition far beyond an end, such as
/// (50000, 0), brings a horizontal list back to its start.
///
/// The position is settled after every drag step, in LateUpdate, and once
/// more just before the UI is drawn (by the UiSystem), so a position set at any time
/// before drawing, even on a scroll view shown in the same frame, is drawn
/// already clamped. Buttons inside the
/// list still take clicks; a press that turns into a drag scrolls instead.
/// Put a RectMask2D on the viewport to hide what is scrolled out of it.
class ScrollRect : public Component, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
public:
    Ref<RectTransform> content;
    /// The visible window; unset: the scroll view's own rectangle.
    Ref<RectTransform> viewport;
    bool horizontal = true;
    bool vertical = true;
    /// Invoked whenever the content moves.
    EventList onValueChanged;

    /// Scroll position per axis, 0..1 (0: left, bottom; 1: right, top); 0 on
    /// an axis that does not scroll.
    [[nodiscard]] Vector2 normalizedPosition() const;
    void SetNormalizedPosition(Vector2 position);
    /// Moves the content back inside the viewport (what LateUpdate does).
    void Clamp();

    void OnBeginDrag(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnEndDrag(PointerEventData& eventData) override;
    void LateUpdate() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    EnabledSlot slot_;  // place among the UI system's scroll views
    [[nodiscard]] RectTransform* Viewport() const;
    // Screen-pixel move that brings the content inside the viewport.
    [[nodiscard]] Vector2 Overshoot() const;
    void MoveContent(Vector2 screenDelta);

    Vector2 lastPointer_{0, 0};
};

}  // namespace tw
