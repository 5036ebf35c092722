#pragma once
#include "engine/base/Math.h"
#include "engine/render/Rect.h"
#include "engine/scene/Component.h"

namespace tw {

class SceneObject;

/// The layout of a UI element within its parent's rectangle, in canvas units
/// (+y up). The anchors mark a box within the parent (fractions, 0..1): equal
/// anchors pin the element to a point, different ones stretch it with the
/// parent. The element's size is the anchor box plus `sizeDelta`; `pivot`
/// (fractions of the element) sits `anchoredPosition` away from the pivot's
/// point in the anchor box. The local scale of the object's transform scales
/// the element, and everything inside it, about the pivot; rotation plays no
/// part in UI layout.
///
/// The parent chain resolves up to the Canvas, whose rectangle is the whole
/// screen in canvas units. An object in the chain without a RectTransform
/// takes its parent's rectangle (directly under a canvas: the whole canvas).
class RectTransform : public Component {
public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition{0, 0};
    Vector2 sizeDelta{100, 100};

    /// How an element's local coordinates (canvas units) map to screen pixels,
    /// with the element's rectangle in those coordinates:
    /// screen = offset + scale * local.
    struct Frame {
        Rect rect;
        Vector2 offset{0, 0};
        Vector2 scale{1, 1};
        /// A rectangle of these local coordinates in screen pixels.
        [[nodiscard]] Rect ToScreen(const Rect& local) const;
        [[nodiscard]] Rect ScreenRect() const { return ToScreen(rect); }
        [[nodiscard]] Vector2 ToScreen(Vector2 local) const { return offset + scale * local; }
        [[nodiscard]] Vector2 ToLocal(Vector2 screen) const;
    };

    /// This element's frame given its parent's.
    [[nodiscard]] Frame Resolve(const Frame& parent) const;
    /// The frame of any object: a canvas gives its own, an object without a
    /// RectTransform its parent's, an object outside every canvas resolves
    /// against the whole screen (scale 1).
    [[nodiscard]] static Frame FrameOf(const SceneObject& object);

    /// The element's rectangle in screen pixels (origin bottom-left).
    [[nodiscard]] Rect GetScreenRect() const;
    /// Where the pivot is on the screen, in pixels.
    [[nodiscard]] Vector2 screenPosition() const;
    /// Moves the element (through anchoredPosition) so that its pivot lands on
    /// `pixels`; a dragged piece follows the pointer this way.
    void SetScreenPosition(Vector2 pixels);
    /// Sets anchoredPosition and sizeDelta, keeping anchors, pivot and scale,
    /// so that the element covers `screen` (pixels). Used after re-parenting to
    /// keep an element where it was on the screen. Ignored while the element or
    /// a parent is scaled to zero.
    void SetScreenRect(const Rect& screen);

    /// The rectangle in the parent's coordinates before scaling (canvas units).
    [[nodiscard]] Rect LocalRect(const Rect& parentRect) const;
};

}  // namespace tw
