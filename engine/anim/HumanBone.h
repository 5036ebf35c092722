#pragma once
#include <cstddef>
#include <string_view>

namespace tw {

class SceneObject;
class Transform;

/// The bones of the engine's humanoid rigs. Clips key their rotations by these;
/// the rig builder names the bone objects after them ("LeftUpperArm").
enum class HumanBone : int {
    Hips,
    Spine,
    Chest,
    Neck,
    Head,
    LeftShoulder,
    LeftUpperArm,
    LeftLowerArm,
    LeftHand,
    RightShoulder,
    RightUpperArm,
    RightLowerArm,
    RightHand,
    LeftUpperLeg,
    LeftLowerLeg,
    LeftFoot,
    RightUpperLeg,
    RightLowerLeg,
    RightFoot,
    Count
};

constexpr size_t kHumanBoneCount = static_cast<size_t>(HumanBone::Count);

/// The bone's name ("LeftUpperArm").
[[nodiscard]] const char* HumanBoneName(HumanBone bone);
/// The bone with that name; false when there is none.
[[nodiscard]] bool ParseHumanBone(std::string_view name, HumanBone& bone);
/// The bone's parent bone; Hips has none (returns Count).
[[nodiscard]] HumanBone HumanBoneParent(HumanBone bone);
/// The bone object of a character: the one its Animator has bound, else the
/// first object below `character` named after the bone. Null when there is none.
[[nodiscard]] Transform* FindHumanBone(const SceneObject& character, HumanBone bone);

}  // namespace tw
