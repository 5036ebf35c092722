/*
 * Moves a puzzle piece with the pointer and puts it back when a drag ends. Two positions are kept
 * apart: originalPos, recorded once in Start and used by ResetPiece for a new round, and
 * OriginalPosition, overwritten by each OnBeginDrag and restored by OnEndDrag. The manager's
 * Draging flag is raised for the length of a drag, and the Droper zones check it before they react
 * to a hover.
 */
#include "game/tasks/Dragger.h"

#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"
#include "game/tasks/Droper.h"
#include "game/tasks/PuzzleManager.h"

using namespace tw;

namespace game {

// Without a RectTransform this falls back to the transform's own x and y, whereas MoveTo then does
// nothing.
Vector2 Dragger::Position() const {
    const auto* rect = GetSceneObject().GetComponent<RectTransform>();
    return rect ? rect->screenPosition() : Vector2(GetTransform().position());
}

void Dragger::MoveTo(Vector2 screen) {
    if (auto* rect = GetSceneObject().GetComponent<RectTransform>()) rect->SetScreenPosition(screen);
}

void Dragger::Start() {
    OriginalPosition = Position();
    originalPos = Vector3(OriginalPosition, 0);
    defualtSize = GetTransform().localScale();
    originalParent = GetSceneObject().GetParent();
    canvasGroup = GetSceneObject().GetComponent<CanvasGroup>();
    manager = PuzzleManager::Instance(GetEngine());
}

void Dragger::OnEnable() {
    // Droper::OnDrop clears the zone's target and disables this component, so enabling the piece
    // again is what arms the zone for another round.
    if (Droper* zone = DropeZone.Get()) zone->SetTarget(&GetSceneObject());
}

void Dragger::ResetPiece() {
    // Both are zero until Start has recorded them; going on would shrink the piece to scale 0. A
    // piece that really started at (0, 0) with scale 1 still resets, because only one of the two
    // is zero.
    if (originalPos == Vector3(0) && defualtSize == Vector3(0)) return;
    MoveTo(Vector2(originalPos));
    GetTransform().SetLocalScale(defualtSize);
    if (CanvasGroup* group = canvasGroup.Get()) group->blocksRaycasts = true;
}

void Dragger::OnBeginDrag(PointerEventData&) {
    OriginalPosition = Position();
    if (CanvasGroup* group = canvasGroup.Get()) group->blocksRaycasts = false;
    if (PuzzleManager* m = manager.Get()) m->Draging = true;
}

void Dragger::OnDrag(PointerEventData& eventData) {
    MoveTo(eventData.position);
    GetSceneObject().SetAsLastSibling();
}

void Dragger::OnEndDrag(PointerEventData&) {
    MoveTo(OriginalPosition);
    if (PuzzleManager* m = manager.Get()) m->Draging = false;
    if (CanvasGroup* group = canvasGroup.Get()) group->blocksRaycasts = true;
}

TW_REGISTER_COMPONENT(Dragger, tw::Component) {
    t.Field("manager", &Dragger::manager);
    t.Field("OriginalPosition", &Dragger::OriginalPosition);
    t.Field("canvasGroup", &Dragger::canvasGroup);
    t.Field("DropeZone", &Dragger::DropeZone);
    t.Field("originalPos", &Dragger::originalPos);
    t.Field("defualtSize", &Dragger::defualtSize);
    t.Field("originalParent", &Dragger::originalParent);
    t.Op("ResetPiece", &Dragger::ResetPiece);
}

}  // namespace game
