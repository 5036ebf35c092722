#pragma once
#include "engine/base/Math.h"
#include "engine/base/Ref.h"

namespace tw {

class SceneObject;

/// One pointer (the mouse or a finger) as the event system tracks it, handed
/// to the pointer handlers. Positions are screen pixels, origin bottom-left.
struct PointerEventData {
    static constexpr int kMouse = -1;

    /// The mouse is -1; a finger has its touch id.
    int pointerId = kMouse;
    Vector2 position{0, 0};
    /// Movement since the previous frame, pixels.
    Vector2 delta{0, 0};
    /// Where the current press began.
    Vector2 pressPosition{0, 0};
    /// The object of the topmost graphic under the pointer, or unset.
    Ref<SceneObject> pointerCurrentRaycast;
    /// The object that took the current press (its down handler, or its click
    /// handler when it has no down handler); unset between presses.
    Ref<SceneObject> pointerPress;
    /// The innermost object the pointer is over and has entered.
    Ref<SceneObject> pointerEnter;
    /// The object whose drag handlers this press drives (the nearest enabled
    /// IDragHandler from the press upwards); unset when nothing can be dragged.
    Ref<SceneObject> pointerDrag;
    /// True while the button or finger is down.
    bool pressed = false;
    /// True while the current press, which began over a UI graphic, is held:
    /// the UI owns that pointer until it lifts, wherever it goes.
    bool pressedOverUI = false;
    /// True once the press has moved far enough to drag pointerDrag, until the release.
    bool dragging = false;
    /// Whether the release may still click (a press that turned into a drag does not).
    bool eligibleForClick = false;
};

}  // namespace tw
