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

/// Draws a code-made character's skinned body: each frame, after animation, it
/// bends the Humanoid's body mesh onto the current pose of its bones (and the
/// body shape, blend shape 0, by `bodyShape`) into a mesh of its own, which the
/// object's MeshFilter holds and its MeshRenderer draws with its materials.
/// Needs a Humanoid, a MeshFilter and a MeshRenderer on the same object (the
/// character's root); a missing one is reported once and nothing is drawn.
class SkinnedMeshRenderer final : public Component {
public:
    /// Weight of blend shape 0, the body shape (0 slim as built, 1 fuller).
    float bodyShape = 0;

    void Start() override;
    void LateUpdate() override;

    /// The bent mesh (null until the component has started).
    [[nodiscard]] const std::shared_ptr<Mesh>& SkinnedMesh() const { return skinned_; }

private:
    bool Bind();

    std::shared_ptr<Mesh> source_;
    std::shared_ptr<Mesh> skinned_;
    std::vector<Ref<Transform>> bones_;   // by HumanBone number
    std::vector<Vector3> bindPositions_;  // bone positions in the character's space, bind pose
    bool reported_ = false;
};

}  // namespace tw
