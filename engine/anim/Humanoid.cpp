/*
 * Builds a character's skeleton and then its skinned body when the component wakes.
 */
#include "engine/anim/Humanoid.h"

#include "engine/anim/HumanoidMesh.h"
#include "engine/base/Log.h"
#include "engine/geometry/Mesh.h"
#include "engine/reflect/TypeBuilder.h"

namespace tw {

TW_REGISTER_ENUM(HumanoidPreset) {
    e.Value("Father", HumanoidPreset::Father);
    e.Value("Mother", HumanoidPreset::Mother);
    e.Value("Son", HumanoidPreset::Son);
    e.Value("Daughter", HumanoidPreset::Daughter);
}

TW_REGISTER_COMPONENT(Humanoid, tw::Component) {
    t.Field("preset", &Humanoid::preset);
    t.Field("height", &Humanoid::height);
}

void Humanoid::Awake() {
    rig_ = HumanoidRig::Preset(preset);
    // The preset replaces the whole rig, so the height override must come after it and before
    // Build.
    if (height > 0) rig_.height = height;
    std::string error;
    if (!rig_.Build(GetSceneObject(), &error)) {
        Log::Error("Humanoid: " + error + "; no skeleton was made", this);
        // mesh_ stays null here, which Garment::GetMesh takes as a sign to make nothing.
        return;
    }
    mesh_ = HumanoidMesh::Build(rig_);
}

}  // namespace tw
