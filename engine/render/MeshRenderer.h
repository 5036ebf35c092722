#pragma once
#include <memory>
#include <vector>

#include "engine/render/Material.h"
#include "engine/scene/Component.h"

namespace tw {

/// Whether a renderer throws a shadow: Off, On (from its front faces), TwoSided
/// (from both sides, for open shapes such as planes) or ShadowsOnly (the shadow
/// is drawn, the renderer itself is not).
enum class ShadowCastingMode { Off, On, TwoSided, ShadowsOnly };

/// Draws the mesh of the object's MeshFilter with its materials. Materials are
/// shared assets: changing one (its colour, its main texture) changes every
/// renderer that holds it. Each material draws the whole mesh, in order (a
/// second material is an extra pass over the first). In content:
/// { "type": "MeshRenderer", "materials": ["asset:materials/wood"], "shadowCastingMode": "On" }.
class MeshRenderer : public Component {
public:
    std::vector<std::shared_ptr<Material>> materials;
    ShadowCastingMode shadowCastingMode = ShadowCastingMode::On;
    /// Whether shadows fall on it.
    bool receiveShadows = true;

    /// The first material, or null.
    [[nodiscard]] const std::shared_ptr<Material>& material() const;
    /// The first material's main texture, or null: what scripts and tests read
    /// to see a texture swapped on a shared material.
    [[nodiscard]] std::shared_ptr<Texture> mainTexture() const;
    /// Makes `m` the first material (adding a slot when there is none).
    void SetMaterial(std::shared_ptr<Material> m);
};

}  // namespace tw
