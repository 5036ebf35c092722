#pragma once
#include "engine/scene/Component.h"

namespace tw {

class SceneObject;

/// Fades and switches a whole UI subtree: `alpha` multiplies the opacity of
/// every graphic below, `interactable` false makes every Selectable below
/// refuse input, `blocksRaycasts` false lets pointers pass through the
/// subtree's graphics to whatever lies beneath. Groups combine down the tree
/// (alphas multiply, switches must all be on) unless a group ignores its
/// parents. A disabled group component has no effect.
class CanvasGroup : public Component {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    /// True: this group starts afresh and the groups above it do not count.
    bool ignoreParentGroups = false;

    /// What the groups above an object (its own included) add up to.
    struct State {
        float alpha = 1;
        bool interactable = true;
        bool blocksRaycasts = true;
    };
    /// The combined state of the enabled groups on `object` and its parents.
    [[nodiscard]] static State Resolve(const SceneObject& object);
    /// `parent` combined with the enabled groups on `object` itself.
    [[nodiscard]] static State Combine(const State& parent, const SceneObject& object);
};

}  // namespace tw
