#pragma once
#include <memory>

#include "engine/anim/HumanoidRig.h"
#include "engine/scene/Component.h"

namespace tw {

class Mesh;

/// Makes a family member's skeleton from parameters when its object wakes:
/// the preset's proportions (Father, Mother, Son, Daughter), a height in
/// metres when above 0, and the clothing containers (Hair, Shirt, Pant, Shoes
/// with three items each, the first shown). A character that already has a
/// "Hips" child keeps its bones. Put it before the Animator in the component
/// list so the animator binds the bones it makes.
class Humanoid : public Component {
public:
    HumanoidPreset preset = HumanoidPreset::Father;
    float height = 0;

    /// The description the builder used (valid after Awake).
    [[nodiscard]] const HumanoidRig& Rig() const { return rig_; }
    /// The skinned body made for the rig (see HumanoidMesh); null before Awake
    /// or when the rig's values are faulty.
    [[nodiscard]] const std::shared_ptr<Mesh>& BodyMesh() const { return mesh_; }
    void Awake() override;

private:
    HumanoidRig rig_;
    std::shared_ptr<Mesh> mesh_;
};

}  // namespace tw
