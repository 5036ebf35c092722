#include "engine/anim/AnimationSystem.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/anim/ik/FootGrounder.h"
#include "engine/anim/ik/FullBodyIK.h"

namespace tw {
namespace {

// Drops the gaps that components left when they were disabled during the pass.
template <class T>
void Compact(std::vector<T*>& live) {
    live.erase(std::remove(live.begin(), live.end(), nullptr), live.end());
    for (size_t i = 0; i < live.size(); ++i) live[i]->SetLiveIndex(static_cast<int>(i));
}

}  // namespace

AnimationSystem::~AnimationSystem() {
    if (Engine::HasCurrent()) Engine::Current().RemoveSystem(this);
}

void AnimationSystem::Animate(float dt) {
    // Indices, not iterators: a callback may enable more (they join the end).
    auto& animators = Animator::Live();
    for (size_t i = 0; i < animators.size(); ++i)
        if (Animator* a = animators[i]) a->Evaluate(dt);
    auto& grounders = ik::FootGrounder::Live();
    for (size_t i = 0; i < grounders.size(); ++i)
        if (ik::FootGrounder* g = grounders[i]) g->Solve();
    auto& solvers = ik::FullBodyIK::Live();
    for (size_t i = 0; i < solvers.size(); ++i)
        if (ik::FullBodyIK* s = solvers[i]) s->Solve();
    Compact(animators);
    Compact(grounders);
    Compact(solvers);
}

}  // namespace tw
