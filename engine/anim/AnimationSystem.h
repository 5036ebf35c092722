#pragma once
#include "engine/anim/ik/GroundProbe.h"
#include "engine/base/EnabledSet.h"
#include "engine/scene/EngineSystem.h"

namespace tw {

class Animator;
namespace ik {
class FootGrounder;
class FullBodyIK;
}  // namespace ik

/// The animation module's system (stage Animation: after Update and routines,
/// before LateUpdate): evaluates every enabled Animator of its engine in the
/// order they were enabled (each reports its root motion through
/// OnAnimatorMove as it goes), then places the feet of every enabled
/// FootGrounder, then solves every enabled FullBodyIK. An engine with
/// animated characters needs one:
///
///   tw::Engine engine;
///   engine.AddSystem<tw::AnimationSystem>();
class AnimationSystem final : public EngineSystem {
public:
    static constexpr FrameStage kStage = FrameStage::Animation;

    AnimationSystem();

    void Animate(float dt) override;

    /// The enabled components it runs (they join and leave as they are enabled and disabled).
    [[nodiscard]] EnabledSet<Animator>& Animators() { return animators_; }
    [[nodiscard]] EnabledSet<ik::FootGrounder>& Grounders() { return grounders_; }
    [[nodiscard]] EnabledSet<ik::FullBodyIK>& Solvers() { return solvers_; }

    /// The ground of every foot grounder without a probe of its own: by
    /// default this engine's physics world (PhysicsGroundProbe); an empty
    /// probe puts that back.
    void SetDefaultGroundProbe(ik::GroundProbe probe);
    [[nodiscard]] const ik::GroundProbe& DefaultGroundProbe() const { return defaultProbe_; }

    void OnAdded() override;

private:
    EnabledSet<Animator> animators_;
    EnabledSet<ik::FootGrounder> grounders_;
    EnabledSet<ik::FullBodyIK> solvers_;
    ik::GroundProbe defaultProbe_;
};

}  // namespace tw
