/*
 * Turns a handful of body proportions into a skeleton of scene objects. Preset fills in the
 * numbers for a family member, Validate checks them, and BindPosition derives each joint's offset
 * from its parent. Build ties these together: it validates first, then creates the bones and hangs
 * the clothing containers on them. The meshes are placed by the same offsets, so a change in
 * BindPosition moves skeleton and skin together.
 */
#include "engine/anim/HumanoidRig.h"

#include "engine/scene/SceneObject.h"

namespace tw {

// Starts from the struct's default values and changes just what differs, so a new default also
// reaches the presets that don't set that field.
HumanoidRig HumanoidRig::Preset(HumanoidPreset preset) {
    HumanoidRig r;
    switch (preset) {
        case HumanoidPreset::Father:
            r.height = 1.8f;
            r.shoulderWidth = 0.44f;
            r.skin = {0.93f, 0.74f, 0.6f, 1};
            break;
        case HumanoidPreset::Mother:
            r.height = 1.68f;
            r.shoulderWidth = 0.38f;
            r.hipWidth = 0.21f;
            r.handLength = 0.17f;
            r.skin = {0.97f, 0.8f, 0.68f, 1};
            r.shirt = {0.89f, 0.45f, 0.45f, 1};
            r.trousers = {0.36f, 0.3f, 0.4f, 1};
            break;
        case HumanoidPreset::Son:
        case HumanoidPreset::Daughter:
            // Children: bigger heads for their size, shorter legs.
            r.height = preset == HumanoidPreset::Son ? 1.2f : 1.1f;
            // With a 0.22 head and 0.42 legs the torso gets 1 - 0.42 - 0.22 - 0.066 (neck) = 0.294
            // of the height, against 0.332 with the default ratios.
            r.headRatio = 0.22f;
            r.legRatio = 0.42f;
            r.shoulderWidth = 0.28f;
            r.hipWidth = 0.15f;
            r.armRatio = 0.36f;
            r.handLength = 0.14f;
            r.footHeight = 0.05f;
            r.skin = {0.98f, 0.82f, 0.7f, 1};
            if (preset == HumanoidPreset::Son) {
                r.shirt = {0.45f, 0.75f, 0.4f, 1};
            } else {
                r.shirt = {0.98f, 0.78f, 0.3f, 1};
                r.trousers = {0.55f, 0.4f, 0.7f, 1};
            }
            break;
    }
    // Set after the switch, so all presets share one wardrobe. The first item of each list is the
    // one Build leaves active.
    r.clothing = {
        {"Hair", {"Hair0", "Hair1", "Hair2"}, HumanBone::Head},
        {"Shirt", {"Shirt0", "Shirt1", "Shirt2"}, HumanBone::Chest},
        {"Pant", {"Pant0", "Pant1", "Pant2"}, HumanBone::Hips},
        {"Shoes", {"Shoes0", "Shoes1", "Shoes2"}, HumanBone::Hips},
    };
    return r;
}

std::string HumanoidRig::Validate() const {
    // The tests are written as "not (in range)" so that NaN, which fails every comparison, is
    // rejected too. The first failing rule decides the message.
    if (!(height > 0.3f && height < 3.0f)) return "height must lie between 0.3 and 3 metres";
    if (!(headRatio > 0.05f && legRatio > 0.1f && headRatio + legRatio < 0.85f))
        return "headRatio and legRatio must be positive and leave room for a torso";
    if (!(shoulderWidth > 0 && hipWidth > 0 && armRatio > 0.1f && handLength > 0 && footHeight >= 0))
        return "widths, arm ratio and hand length must be positive";
    // Keeps the leg length in BindPosition, hip height minus foot height, above zero.
    if (footHeight >= height * legRatio) return "footHeight must be below the hips";
    return {};
}

Vector3 HumanoidRig::BindPosition(HumanBone bone) const {
    const float hip = height * legRatio;
    const float leg = hip - footHeight;
    const float head = height * headRatio;
    const float neck = head * 0.3f;
    // What remains between hips and neck joint. Default rig: 1.8 - 0.828 - 0.288 - 0.086 = 0.598.
    const float torso = height - hip - head - neck;
    const float upperArm = height * armRatio * 0.52f;
    const float lowerArm = height * armRatio * 0.48f;
    switch (bone) {
        case HumanBone::Hips: return {0, hip, 0};
        // Spine, Chest and Neck split the torso 0.3 + 0.35 + 0.35 = 1; a change to one share has
        // to be made up in another or the total height shifts.
        case HumanBone::Spine: return {0, torso * 0.3f, 0};
        case HumanBone::Chest: return {0, torso * 0.35f, 0};
        case HumanBone::Neck: return {0, torso * 0.35f, 0};
        case HumanBone::Head: return {0, neck, 0};
        case HumanBone::LeftShoulder: return {-shoulderWidth * 0.15f, torso * 0.25f, 0};
        case HumanBone::RightShoulder: return {shoulderWidth * 0.15f, torso * 0.25f, 0};
        // Together with the shoulder's 0.15 this makes 0.5 per side, so the arm joints end up
        // exactly `shoulderWidth` apart. Left is -X.
        case HumanBone::LeftUpperArm: return {-shoulderWidth * 0.35f, 0, 0};
        case HumanBone::RightUpperArm: return {shoulderWidth * 0.35f, 0, 0};
        case HumanBone::LeftLowerArm:
        case HumanBone::RightLowerArm: return {0, -upperArm, 0};
        case HumanBone::LeftHand:
        case HumanBone::RightHand: return {0, -lowerArm, 0};
        case HumanBone::LeftUpperLeg: return {-hipWidth * 0.5f, 0, 0};
        case HumanBone::RightUpperLeg: return {hipWidth * 0.5f, 0, 0};
        case HumanBone::LeftLowerLeg:
        case HumanBone::RightLowerLeg: return {0, -leg * 0.5f, 0};
        case HumanBone::LeftFoot:
        // Two halves of the leg below the hip leave the ankle at `footHeight` above the ground.
        case HumanBone::RightFoot: return {0, -leg * 0.5f, 0};
        case HumanBone::Count: break;
    }
    return {0, 0, 0};
}

bool HumanoidRig::Build(SceneObject& character, std::string* error) const {
    std::string fault = Validate();
    if (!fault.empty()) {
        // `error` is optional and is left untouched on success.
        if (error) *error = fault;
        return false;
    }
    // Makes a repeated call harmless, but also means that clothing added to the rig later is not
    // created.
    if (character.FindChild("Hips")) return true;

    // Bones in enum order: every parent comes before its children.
    SceneObject* bones[kHumanBoneCount] = {};
    for (size_t i = 0; i < kHumanBoneCount; ++i) {
        auto bone = static_cast<HumanBone>(i);
        HumanBone parent = HumanBoneParent(bone);
        SceneObject* owner = parent == HumanBone::Count ? &character : bones[static_cast<size_t>(parent)];
        bones[i] = owner->CreateChild(HumanBoneName(bone));
        bones[i]->GetTransform().SetLocalPosition(BindPosition(bone));
    }
    for (const Clothing& c : clothing) {
        // A character that brings its own container of a category (a shop's
        // items, say) keeps it.
        if (character.FindChild(c.category)) continue;
        auto at = static_cast<size_t>(c.attachTo);
        // An `attachTo` outside the bones, such as Count, puts the container directly under the
        // character.
        SceneObject* owner = at < kHumanBoneCount ? bones[at] : &character;
        SceneObject* container = owner->CreateChild(c.category);
        for (size_t k = 0; k < c.items.size(); ++k) container->CreateChild(c.items[k])->SetActive(k == 0);
    }
    return true;
}

}  // namespace tw
