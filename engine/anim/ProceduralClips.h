#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tw {

class AnimationClip;

/// The clips made by code for the humanoid rig (HumanBone rotations, hips
/// height and root motion): locomotion ("Idle", "Walk", "Run", "TurnLeft",
/// "TurnRight", "JumpUp", "Fall", "CrouchIdle", "CrouchWalk") and one loop per
/// character action, named as the actions are ("Thinking", "Shout", ...,
/// "MakingItem"). Controllers name them in a state's "clip".
class ProceduralClips {
public:
    /// The shared clip of that name, made on first use; null for an unknown name.
    [[nodiscard]] static std::shared_ptr<AnimationClip> Get(std::string_view name);
    /// A new clip of that name (not shared); null for an unknown name.
    [[nodiscard]] static std::shared_ptr<AnimationClip> Make(std::string_view name);
    /// Every name, locomotion first, then the actions in their numeric order.
    [[nodiscard]] static const std::vector<std::string>& Names();
    /// The names joined with ", " for messages.
    [[nodiscard]] static std::string NameList();
};

}  // namespace tw
