/*
 * Shows whether a dragged piece belongs to this zone and accepts only the one that does. The piece
 * hands itself over through SetTarget, entering and leaving pointers switch the glow, and OnDrop
 * places the piece, clears target and reports to PuzzleManager::Result. Hovering has no effect
 * until Start has found the manager.
 */
#include "game/tasks/Droper.h"

#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"
#include "game/tasks/Dragger.h"
#include "game/tasks/PuzzleManager.h"

using namespace tw;

namespace game {

void Droper::Start() {
    manager = PuzzleManager::Instance(GetEngine());
    if (SceneObject* first = GetSceneObject().GetChild(0)) {
        glow = first->GetComponent<Image>();
        if (SceneObject* icon = first->GetChild(0)) mark = icon->GetComponent<Image>();
    }
}

void Droper::SetTarget(SceneObject* obj) { target = obj; }

void Droper::ShowGlow(bool on) {
    if (Image* g = glow.Get()) g->SetEnabled(on);
    if (Image* m = mark.Get()) m->SetEnabled(on && m->sprite);  // no icon without its picture
}

bool Droper::Hovering(const PointerEventData& e) const {
    const PuzzleManager* m = manager.Get();
    return m && m->Draging && (e.dragging || target.IsSet()) && e.pointerDrag.IsSet();
}

void Droper::OnPointerEnter(PointerEventData& e) {
    if (!Hovering(e)) return;
    // A filled zone has no target, so a further piece dragged over it counts as foreign and gets
    // red.
    const bool own = e.pointerDrag.Get() == target.Get();
    if (Image* g = glow.Get()) g->color = own ? Color::White() : Color::Red();
    if (Image* m = mark.Get()) m->sprite = own ? rightSprite : wrongSprite;
    // Comes after the sprite is chosen, because ShowGlow keeps the mark off when it has no sprite.
    ShowGlow(true);
}

void Droper::OnPointerExit(PointerEventData& e) {
    if (Hovering(e)) ShowGlow(false);
}

void Droper::OnDrop(PointerEventData& e) {
    SceneObject* piece = e.pointerDrag.Get();
    // A foreign piece changes nothing here; Dragger::OnEndDrag takes it back to where its drag
    // began.
    if (!target.IsSet() || !piece || piece != target.Get()) return;
    auto* dragger = piece->GetComponent<Dragger>();
    auto* rect = piece->GetComponent<RectTransform>();
    Image* g = glow.Get();
    if (rect && g) {
        SceneObject* before = piece->GetParent();
        // Onto the glow, upright at full size; then back under its own parent,
        // keeping the place, turn and size it has on the screen.
        piece->SetParent(&g->GetSceneObject(), false);
        rect->anchoredPosition = {0, 0};
        piece->GetTransform().SetLocalRotation(Quaternion(1, 0, 0, 0));
        piece->GetTransform().SetLocalScale({1, 1, 1});
        // Both readings must be taken while the piece is still under the glow, since they are
        // written back after the second SetParent.
        const Rect onScreen = rect->GetScreenRect();
        const Quaternion turn = piece->GetTransform().rotation();
        // The parent recorded in Dragger::Start is preferred; the one it had at the drop serves
        // only when that is missing.
        SceneObject* home = dragger ? dragger->originalParent.Get() : nullptr;
        piece->SetParent(home ? home : before, true);
        piece->GetTransform().SetRotation(turn);
        rect->SetScreenRect(onScreen);
    }
    // Switched off directly, because once Draging is false Hovering fails and OnPointerExit would
    // leave the glow on.
    ShowGlow(false);
    target.Reset();
    // A placed piece stays put until PuzzleManager::StartPuzzle enables its Dragger again.
    if (dragger) dragger->SetEnabled(false);
    if (PuzzleManager* m = manager.Get()) {
        // Cleared before Result, which may invoke OnComplete, so its listeners find no drag in
        // progress.
        m->Draging = false;
        m->Result();
    }
}

TW_REGISTER_COMPONENT(Droper, tw::Component) {
    t.Field("manager", &Droper::manager);
    t.Field("target", &Droper::target);
    t.Field("glow", &Droper::glow);
    t.Field("mark", &Droper::mark);
    t.Field("rightSprite", &Droper::rightSprite);
    t.Field("wrongSprite", &Droper::wrongSprite);
    t.Op1("SetTarget", &Droper::SetTarget);
}

}  // namespace game
