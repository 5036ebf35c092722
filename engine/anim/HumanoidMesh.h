#pragma once
#include <memory>

#include "engine/anim/GarmentKind.h"
#include "engine/anim/HumanBone.h"
#include "engine/anim/HumanoidRig.h"
#include "engine/base/Math.h"

namespace tw {

class Mesh;

/// The visible body of a code-made humanoid: a toy-like skinned mesh of
/// rounded parts (a big head with eyes, torso, limbs, large hands, shoes),
/// in the character's space in the bind pose. Every vertex follows exactly
/// one bone (boneIndices.x is the HumanBone number, weight 1), so a renderer
/// skins it with each bone's current world matrix times the inverse of the
/// bone's bind matrix, which is a plain translation by -BindWorldPosition
/// (bind rotations are the identity). Blend shape 0, "Body", rounds the belly
/// and hips (weight 1: a fuller body). Vertex colours: skin, shirt, trousers,
/// shoes, eyes.
class HumanoidMesh {
public:
    /// Builds the mesh for `rig` (which must validate).
    [[nodiscard]] static std::shared_ptr<Mesh> Build(const HumanoidRig& rig);
    /// A garment for `rig` (see Garment for the kinds and styles): shells a
    /// little outside the body parts it covers, in the same space, with the
    /// same one-bone skinning and a blend shape 0 ("Body") that follows the
    /// body's. `color` tints the cloth, `trim` its details.
    [[nodiscard]] static std::shared_ptr<Mesh> BuildGarment(const HumanoidRig& rig, GarmentKind kind, int style,
                                                            Color color, Color trim);
    /// Where `bone` sits in the character's space in the bind pose.
    [[nodiscard]] static Vector3 BindWorldPosition(const HumanoidRig& rig, HumanBone bone);
};

}  // namespace tw
