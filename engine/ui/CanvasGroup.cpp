/*
 * Computes the group state that applies to an object: Resolve climbs from the object through its
 * parents, while Combine takes a parent's finished state one level down. Both must follow the same
 * rules, so that Combine on the parent's Resolve result agrees with Resolve on the object.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/SceneObject.h"

namespace tw {

CanvasGroup::State CanvasGroup::Resolve(const SceneObject& object) {
    State s;
    for (const SceneObject* o = &object; o; o = o->GetParent()) {
        bool stop = false;
        for (const auto& c : o->Components()) {
            auto* g = dynamic_cast<CanvasGroup*>(c.get());
            if (!g || !g->enabled()) continue;
            s.alpha *= g->alpha;
            s.interactable = s.interactable && g->interactable;
            s.blocksRaycasts = s.blocksRaycasts && g->blocksRaycasts;
            // Only noted here, since later groups on this same object must still count.
            stop = stop || g->ignoreParentGroups;
        }
        if (stop) break;
    }
    return s;
}

CanvasGroup::State CanvasGroup::Combine(const State& parent, const SceneObject& object) {
    // As in Resolve: a group that ignores its parents drops what is above its
    // object, while every group on the object itself still counts.
    State s = parent;
    // The reset needs its own pass: with parent alpha 0.5 and groups of 0.8 and 0.5 here, the
    // second ignoring parents, the result is 0.4; resetting while multiplying would lose the 0.8.
    for (const auto& c : object.Components()) {
        auto* g = dynamic_cast<CanvasGroup*>(c.get());
        if (g && g->enabled() && g->ignoreParentGroups) s = State{};
    }
    for (const auto& c : object.Components()) {
        auto* g = dynamic_cast<CanvasGroup*>(c.get());
        if (!g || !g->enabled()) continue;
        s.alpha *= g->alpha;
        s.interactable = s.interactable && g->interactable;
        s.blocksRaycasts = s.blocksRaycasts && g->blocksRaycasts;
    }
    return s;
}

TW_REGISTER_COMPONENT(CanvasGroup, tw::Component) {
    t.Field("alpha", &CanvasGroup::alpha);
    t.Field("interactable", &CanvasGroup::interactable);
    t.Field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
    t.Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
}

}  // namespace tw
