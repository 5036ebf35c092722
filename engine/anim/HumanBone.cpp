/*
 * Names the humanoid bones, gives their parents and finds their objects under a character. Both
 * searches work down from the character along the parent table: FindHumanBone asks the Animator
 * first and then follows one bone's chain, while FindSkeleton fills a whole array. A missing bone
 * does not end a search, which goes on from the nearest ancestor found.
 */
#include "engine/anim/HumanBone.h"

#include "engine/anim/Animator.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace tw {
namespace {

constexpr const char* kNames[kHumanBoneCount] = {
    "Hips",          "Spine",         "Chest",        "Neck",          "Head",
    "LeftShoulder",  "LeftUpperArm",  "LeftLowerArm", "LeftHand",      "RightShoulder",
    "RightUpperArm", "RightLowerArm", "RightHand",    "LeftUpperLeg",  "LeftLowerLeg",
    "LeftFoot",      "RightUpperLeg", "RightLowerLeg", "RightFoot",
};

// Indexed by HumanBone, like kNames, so a new bone needs an entry at the same place in both. Each
// parent has a smaller number than its child, which FindSkeleton relies on, and Count marks the
// root.
constexpr HumanBone kParents[kHumanBoneCount] = {
    HumanBone::Count,         HumanBone::Hips,          HumanBone::Spine,        HumanBone::Chest,
    HumanBone::Neck,          HumanBone::Chest,         HumanBone::LeftShoulder, HumanBone::LeftUpperArm,
    HumanBone::LeftLowerArm,  HumanBone::Chest,         HumanBone::RightShoulder, HumanBone::RightUpperArm,
    HumanBone::RightLowerArm, HumanBone::Hips,          HumanBone::LeftUpperLeg, HumanBone::LeftLowerLeg,
    HumanBone::Hips,          HumanBone::RightUpperLeg, HumanBone::RightLowerLeg,
};

// A bone below the object it hangs from: a child of that name, else the
// first descendant.
SceneObject* FindBelow(const SceneObject& from, const char* name) {
    for (const auto& child : from.Children())
        if (!child->IsBeingDestroyed() && child->GetName() == name) return child.get();
    return from.FindDescendant(name);
}

}  // namespace

Transform* FindHumanBone(const SceneObject& character, HumanBone bone) {
    if (const Animator* a = character.GetComponent<Animator>())
        if (Transform* t = a->GetBoneTransform(bone)) return t;
    if (static_cast<size_t>(bone) >= kHumanBoneCount) return nullptr;
    // The chain from the hips down to the bone, each looked for below the last found.
    HumanBone chain[kHumanBoneCount];
    // Filled from the bone upwards and read back from the end. For LeftHand it holds LeftHand,
    // LeftLowerArm, LeftUpperArm, LeftShoulder, Chest, Spine and Hips, so depth is 7 and the walk
    // starts at Hips, chain[6].
    size_t depth = 0;
    for (HumanBone b = bone; b != HumanBone::Count; b = HumanBoneParent(b)) chain[depth++] = b;
    const SceneObject* from = &character;
    SceneObject* found = nullptr;
    while (depth > 0) {
        found = FindBelow(*from, HumanBoneName(chain[--depth]));
        // A missing link leaves the starting point where it was, and found is set anew each round,
        // so the final result depends on the bone asked for, not on gaps above it.
        if (found) from = found;
    }
    return found ? &found->GetTransform() : nullptr;
}

void FindSkeleton(const SceneObject& character, SceneObject* (&bones)[kHumanBoneCount]) {
    // Bones in enum order: every parent comes before its children.
    for (size_t i = 0; i < kHumanBoneCount; ++i) {
        const SceneObject* from = &character;
        // Ancestors' entries were set in earlier rounds, so the caller need not clear the array.
        for (HumanBone p = HumanBoneParent(static_cast<HumanBone>(i)); p != HumanBone::Count; p = HumanBoneParent(p))
            if (SceneObject* parent = bones[static_cast<size_t>(p)]) {
                from = parent;
                break;
            }
        bones[i] = FindBelow(*from, kNames[i]);
    }
}

const char* HumanBoneName(HumanBone bone) {
    auto i = static_cast<size_t>(bone);
    return i < kHumanBoneCount ? kNames[i] : "";
}

bool ParseHumanBone(std::string_view name, HumanBone& bone) {
    for (size_t i = 0; i < kHumanBoneCount; ++i)
        if (name == kNames[i]) {
            bone = static_cast<HumanBone>(i);
            return true;
        }
    return false;
}

HumanBone HumanBoneParent(HumanBone bone) {
    auto i = static_cast<size_t>(bone);
    return i < kHumanBoneCount ? kParents[i] : HumanBone::Count;
}

}  // namespace tw
