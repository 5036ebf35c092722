#include "engine/anim/AnimationSystem.h"

#include "engine/anim/Animator.h"
#include "engine/anim/ik/FootGrounder.h"
#include "engine/anim/ik/FullBodyIK.h"
#include "engine/anim/ik/PhysicsGroundProbe.h"

namespace tw {

AnimationSystem::AnimationSystem() = default;

void AnimationSystem::OnAdded() {
    defaultProbe_ = ik::PhysicsGroundProbe::Make(GetEngine());
}

void AnimationSystem::SetDefaultGroundProbe(ik::GroundProbe probe) {
    defaultProbe_ = probe ? std::move(probe) : ik::PhysicsGroundProbe::Make(GetEngine());
}

void AnimationSystem::Animate(float dt) {
    // By index, to the size each pass began with: a callback may enable more (they join the end).
    for (size_t i = 0, n = animators_.size(); i < n; ++i)
        if (Animator* a = animators_[i]) a->Evaluate(dt);
    for (size_t i = 0, n = grounders_.size(); i < n; ++i)
        if (ik::FootGrounder* g = grounders_[i]) g->Solve();
    for (size_t i = 0, n = solvers_.size(); i < n; ++i)
        if (ik::FullBodyIK* s = solvers_[i]) s->Solve();
    animators_.Compact();
    grounders_.Compact();
    solvers_.Compact();
}

}  // namespace tw
