#pragma once
#include "engine/scene/Engine.h"

namespace tw {

/// The animation module's part of the frame (the Animate stage, after Update
/// and routines, before LateUpdate): evaluates every enabled Animator in the
/// order they were enabled (each reports its root motion through
/// OnAnimatorMove as it goes), then places the feet of every enabled
/// FootGrounder, then solves every enabled FullBodyIK. The application adds
/// one to its engine; tests make their own:
///
///   tw::Engine engine;
///   tw::AnimationSystem animation;
///   engine.AddSystem(&animation);
class AnimationSystem final : public EngineSystem {
public:
    AnimationSystem() = default;
    /// Leaves the current engine's systems if it is still registered there.
    ~AnimationSystem() override;
    AnimationSystem(const AnimationSystem&) = delete;
    AnimationSystem& operator=(const AnimationSystem&) = delete;

    void Animate(float dt) override;
};

}  // namespace tw
