#pragma once
#include <memory>
#include "engine/base/Ref.h"
#include "engine/scene/Component.h"
#include "engine/ui/IDropHandler.h"
#include "engine/ui/IPointerEnterHandler.h"
#include "engine/ui/IPointerExitHandler.h"

namespace tw {
class Image;
class Sprite;
class SceneObject;
}  // namespace tw

namespace game {

class PuzzleManager;

/// A drop zone of the picture puzzle. It waits for one piece (`target`):
/// while a piece is dragged over it, its glow (the image on its first child,
/// switched on and off through the image's enabled flag) lights white for
/// its own piece and red for any other; dropping its own piece snaps it onto
/// the glow, upright at full size, and counts it with the manager. With the
/// glow shows its mark (the image on the glow's first child, when it has
/// one): `rightSprite` for its own piece, `wrongSprite` for another, so the
/// answer reads by its icon as well as by its colour.
class Droper final : public tw::Component,
                     public tw::IDropHandler,
                     public tw::IPointerEnterHandler,
                     public tw::IPointerExitHandler {
public:
    tw::Ref<PuzzleManager> manager;
    /// The piece this zone waits for; none once it is placed.
    tw::Ref<tw::SceneObject> target;
    /// The hover highlight and snap anchor: the image on the first child.
    tw::Ref<tw::Image> glow;
    /// The right-or-wrong icon shown with the glow: the image on the glow's first child.
    tw::Ref<tw::Image> mark;
    std::shared_ptr<tw::Sprite> rightSprite;
    std::shared_ptr<tw::Sprite> wrongSprite;

    void SetTarget(tw::SceneObject* obj);

    void Start() override;
    void OnDrop(tw::PointerEventData& eventData) override;
    void OnPointerEnter(tw::PointerEventData& eventData) override;
    void OnPointerExit(tw::PointerEventData& eventData) override;

private:
    // The three conditions under which hovering changes the glow.
    [[nodiscard]] bool Hovering(const tw::PointerEventData& eventData) const;
    void ShowGlow(bool on);
};

}  // namespace game
