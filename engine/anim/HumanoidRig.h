#pragma once
#include <string>
#include <vector>

#include "engine/anim/HumanBone.h"
#include "engine/base/Math.h"

namespace tw {

class SceneObject;
class Transform;

/// The family members the rig builder knows by name.
enum class HumanoidPreset { Father, Mother, Son, Daughter };

/// Proportions of a code-made humanoid, in metres. The look is toy-like:
/// large heads and hands that read on a phone screen. Bind pose: standing,
/// arms hanging at the sides, every bone's local rotation the identity, so
/// a clip's rotation is the bone's local rotation as it is.
struct HumanoidRig {
    float height = 1.8f;          ///< top of the head above the soles
    float headRatio = 0.16f;      ///< head height as a share of the height
    float legRatio = 0.46f;       ///< hip joint height as a share of the height
    float shoulderWidth = 0.42f;  ///< between the shoulder joints
    float hipWidth = 0.2f;        ///< between the hip joints
    float armRatio = 0.38f;       ///< shoulder to wrist, as a share of the height
    float handLength = 0.19f;     ///< wrist to finger tips
    float footHeight = 0.07f;     ///< ankle above the sole
    Color skin{0.96f, 0.78f, 0.64f, 1};
    Color shirt{0.36f, 0.62f, 0.86f, 1};     ///< torso and upper arms
    Color trousers{0.3f, 0.32f, 0.45f, 1};   ///< hips and legs
    Color shoes{0.45f, 0.28f, 0.2f, 1};

    /// One category of clothing ("Shirt") with its items: the builder makes a
    /// container object of that name under the character with one child per
    /// item, only the first one active, so a shop or wardrobe can show one at
    /// a time. A category the character already has as a child of its own
    /// (brought by content, with its items) is left to it.
    struct Clothing {
        std::string category;
        std::vector<std::string> items;
        HumanBone attachTo = HumanBone::Hips;
    };
    std::vector<Clothing> clothing;

    /// The proportions and default wardrobe of a family member.
    [[nodiscard]] static HumanoidRig Preset(HumanoidPreset preset);

    /// Empty when the values make a body (positive lengths, ratios that fit), else what is wrong.
    [[nodiscard]] std::string Validate() const;

    /// Where bone `bone` sits relative to its parent bone (Hips: relative to the character).
    [[nodiscard]] Vector3 BindPosition(HumanBone bone) const;

    /// Makes the bone objects (named after HumanBone) under `character` and
    /// the clothing containers. A character that already has a "Hips" child
    /// keeps its skeleton and gets nothing new. Returns false (building
    /// nothing, `error` set) when Validate fails.
    bool Build(SceneObject& character, std::string* error = nullptr) const;
};

}  // namespace tw
