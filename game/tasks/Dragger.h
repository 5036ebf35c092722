#pragma once
#include "engine/base/Math.h"
#include "engine/base/Ref.h"
#include "engine/scene/Component.h"
#include "engine/ui/IBeginDragHandler.h"
#include "engine/ui/IDragHandler.h"
#include "engine/ui/IEndDragHandler.h"

namespace tw {
class CanvasGroup;
class SceneObject;
}  // namespace tw

namespace game {

class PuzzleManager;
class Droper;

/// A piece of the picture puzzle: dragged with the mouse or a finger, it
/// follows the pointer above its siblings and lets the pointer through to the
/// zone below; dropped on its own zone (DropeZone) it is placed there and can
/// no longer be dragged, anywhere else it returns to where the drag began.
/// Needs a CanvasGroup and a RectTransform. "Position" is the piece's pivot on
/// the screen, in pixels.
class Dragger final : public tw::Component,
                      public tw::IBeginDragHandler,
                      public tw::IDragHandler,
                      public tw::IEndDragHandler {
public:
    tw::Ref<PuzzleManager> manager;
    /// Where the current drag began.
    tw::Vector2 OriginalPosition{0, 0};
    tw::Ref<tw::CanvasGroup> canvasGroup;
    /// The zone this piece belongs to.
    tw::Ref<Droper> DropeZone;
    /// The position and local scale when the piece first started, and its parent then.
    tw::Vector3 originalPos{0, 0, 0};
    tw::Vector3 defualtSize{0, 0, 0};
    tw::Ref<tw::SceneObject> originalParent;

    /// Back to the first recorded position and scale, blocking pointers again;
    /// nothing before the piece has started.
    void ResetPiece();

    void Start() override;
    void OnEnable() override;
    void OnBeginDrag(tw::PointerEventData& eventData) override;
    void OnDrag(tw::PointerEventData& eventData) override;
    void OnEndDrag(tw::PointerEventData& eventData) override;

private:
    [[nodiscard]] tw::Vector2 Position() const;
    void MoveTo(tw::Vector2 screen);
};

}  // namespace game
