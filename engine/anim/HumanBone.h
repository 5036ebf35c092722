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
/// The bone objects of `character`'s skeleton by HumanBone number, found along
/// the skeleton: "Hips" below the character, every other bone below its parent
/// bone (a child of that name first, else the first descendant). Objects
/// elsewhere under the character that share a bone's name, such as a shop's
/// "Head" view point beside the skeleton, are never taken for bones. A bone
/// not found is null; its children are looked for below the nearest bone
/// above it that was found (or the character).
void FindSkeleton(const SceneObject& character, SceneObject* (&bones)[kHumanBoneCount]);
/// The bone object of a character: the one its Animator has bound, else the
/// one FindSkeleton finds. Null when there is none.
[[nodiscard]] Transform* FindHumanBone(const SceneObject& character, HumanBone bone);

}  // namespace tw
