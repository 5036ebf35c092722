/*
 * Runs a blink along a row of sprites as overlapping coroutines: each wave colours one sprite per
 * step and starts its opposite from index 0 on reaching NextRound.
 */
#include "game/events/Trail.h"

#include "engine/reflect/TypeBuilder.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/SceneObject.h"

using namespace tw;

namespace game {

void Trail::Start() {
    std::vector<SpriteRenderer*> sprites;
    GetSceneObject().GetComponentsInChildren(sprites);
    Pair.assign(sprites.begin(), sprites.end());
    StartRoutine(Wave(Speed, true));
}

// The step stays fixed for a wave's life, so a changed Speed reaches only later waves. With 0.5 s
// and NextRound 8, the next wave starts 4 s in.
Routine Trail::Wave(float step, bool blanking) {
    for (size_t i = 0; i < Pair.size(); ++i) {
        // The wave behind starts at this sprite, with the speed of the moment.
        if (static_cast<long long>(i) == NextRound) StartRoutine(Wave(Speed, !blanking));
        if (SpriteRenderer* sprite = Pair[i].Get()) sprite->color = blanking ? Alpha : MainColor;
        co_await Wait(step);
    }
}

TW_REGISTER_COMPONENT(Trail, tw::Component) {
    t.Field("Pair", &Trail::Pair);
    t.Field("MainColor", &Trail::MainColor);
    t.Field("Alpha", &Trail::Alpha);
    t.Field("Speed", &Trail::Speed);
    t.Field("NextRound", &Trail::NextRound);
}

}  // namespace game
