#pragma once
#include <cstdint>

namespace game {

/// When a TargetFollower runs its follow step.
enum class UpdateType : int32_t {
    PhysicsStep = 0,   ///< each physics step, with the step's duration
    LateFrame = 1,     ///< at the end of each frame, after all per-frame work, with the frame time
    ManualUpdate = 2,  ///< only when TargetFollower::ManualUpdate is called, with the frame time
};

}  // namespace game
