#pragma once
#include <memory>
#include <vector>

#include "engine/base/Math.h"
#include "engine/base/Ref.h"
#include "engine/scene/Component.h"

namespace tw {

class Mesh;
class Transform;
class Humanoid;

/// Draws a code-made character's skinned body, or a garment it wears: each
/// frame, after animation, it bends its source mesh onto the current pose of
/// the character's bones (and its blend shapes by their weights) into a mesh
/// of its own, which the object's MeshFilter holds and its MeshRenderer draws
/// with its materials.
///
/// The source is the body of the Humanoid on the same object (the
/// character's root), or the mesh of a Garment on the same object, worn by
/// the nearest Humanoid above it. A garment follows the body: its blend
/// shape 0 takes the weight the character's own renderer gives the body, and
/// its MeshRenderer is on exactly while the body's is. Needs a MeshFilter and a MeshRenderer on the same object and a
/// Humanoid with a body; what is missing is reported once and nothing is drawn.
class SkinnedMeshRenderer final : public Component {
public:
    /// Weight of each blend shape by index (missing entries weigh 0). The
    /// body's shape 0, "Body", goes from slim as built (0) to fuller (1).
    std::vector<float> blendShapeWeights;

    /// The weight of blend shape `index` (0 when none was given).
    [[nodiscard]] float GetBlendShapeWeight(int index) const;
    /// Sets the weight of blend shape `index` (0 to 99; others are ignored with a warning).
    void SetBlendShapeWeight(int index, float weight);

    void Start() override;
    void LateUpdate() override;

    /// The bent mesh (null until the component has started).
    [[nodiscard]] const std::shared_ptr<Mesh>& SkinnedMesh() const { return skinned_; }

private:
    bool Bind();

    std::shared_ptr<Mesh> source_;
    std::shared_ptr<Mesh> skinned_;
    Ref<SkinnedMeshRenderer> body_;       // a garment's: the wearer's own renderer
    std::vector<Ref<Transform>> bones_;   // by HumanBone number
    std::vector<Vector3> bindPositions_;  // bone positions in the character's space, bind pose
    bool reported_ = false;
};

}  // namespace tw
