/*
 * Gives access to a renderer's first material and that material's texture, and registers the
 * renderer's fields and the names of its shadow modes.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/reflect/TypeBuilder.h"

namespace tw {

const std::shared_ptr<Material>& MeshRenderer::material() const {
    // The function returns a reference, so the empty case needs a null pointer that outlives the
    // call.
    static const std::shared_ptr<Material> none;
    return materials.empty() ? none : materials.front();
}

void MeshRenderer::SetMaterial(std::shared_ptr<Material> m) {
    if (materials.empty()) {
        materials.push_back(std::move(m));
    } else {
        // Later entries, the extra passes, stay as they are.
        materials.front() = std::move(m);
    }
}

TW_REGISTER_ENUM(ShadowCastingMode) {
    e.Value("Off", ShadowCastingMode::Off);
    e.Value("On", ShadowCastingMode::On);
    e.Value("TwoSided", ShadowCastingMode::TwoSided);
    e.Value("ShadowsOnly", ShadowCastingMode::ShadowsOnly);
}

std::shared_ptr<Texture> MeshRenderer::mainTexture() const {
    // The null test covers both an empty list and a null first entry.
    const std::shared_ptr<Material>& m = material();
    return m ? m->mainTexture : nullptr;
}

TW_REGISTER_COMPONENT(MeshRenderer, tw::Component) {
    t.Field("materials", &MeshRenderer::materials);
    t.Field("shadowCastingMode", &MeshRenderer::shadowCastingMode);
    t.Field("receiveShadows", &MeshRenderer::receiveShadows);
    t.ReadOnly<std::shared_ptr<Texture>>("mainTexture", &MeshRenderer::mainTexture);
}

}  // namespace tw
