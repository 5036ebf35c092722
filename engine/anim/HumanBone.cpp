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

constexpr HumanBone kParents[kHumanBoneCount] = {
    HumanBone::Count,         HumanBone::Hips,          HumanBone::Spine,        HumanBone::Chest,
    HumanBone::Neck,          HumanBone::Chest,         HumanBone::LeftShoulder, HumanBone::LeftUpperArm,
    HumanBone::LeftLowerArm,  HumanBone::Chest,         HumanBone::RightShoulder, HumanBone::RightUpperArm,
    HumanBone::RightLowerArm, HumanBone::Hips,          HumanBone::LeftUpperLeg, HumanBone::LeftLowerLeg,
    HumanBone::Hips,          HumanBone::RightUpperLeg, HumanBone::RightLowerLeg,
};

SceneObject* FindNamed(const SceneObject& root, std::string_view name) {
    for (const auto& child : root.Children()) {
        if (child->GetName() == name) return child.get();
        if (SceneObject* found = FindNamed(*child, name)) return found;
    }
    return nullptr;
}

}  // namespace

Transform* FindHumanBone(const SceneObject& character, HumanBone bone) {
    if (const Animator* a = character.GetComponent<Animator>())
        if (Transform* t = a->GetBoneTransform(bone)) return t;
    SceneObject* o = FindNamed(character, HumanBoneName(bone));
    return o ? &o->GetTransform() : nullptr;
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
