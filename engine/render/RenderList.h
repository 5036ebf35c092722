#pragma once
#include <algorithm>
#include <cstdint>
#include <glm/mat4x4.hpp>
#include <span>
#include <vector>

#include "engine/base/Math.h"
#include "engine/render/RenderLight.h"

namespace tw {

class Camera;
class Engine;
class Material;
class Mesh;
class MeshRenderer;
class ParticleSystem;
class SpriteRenderer;

/// One draw of a frame: what a renderer submits. The pointers are valid for the
/// frame the list was built in only.
struct RenderItem {
    enum class Kind { Mesh, Sprite, Particles };
    Kind kind = Kind::Mesh;
    const Mesh* mesh = nullptr;              ///< Kind::Mesh
    const Material* material = nullptr;      ///< Kind::Mesh; null: the default lit white
    const MeshRenderer* renderer = nullptr;  ///< Kind::Mesh
    const SpriteRenderer* sprite = nullptr;  ///< Kind::Sprite
    const ParticleSystem* particles = nullptr;  ///< Kind::Particles
    glm::mat4 model{1};      ///< local to world
    Vector3 center{0, 0, 0};  ///< world bounding sphere
    float radius = 0;
    float depth = 0;          ///< metres along the camera's view direction
    bool castShadows = false;
    bool twoSidedShadows = false;
    bool receiveShadows = true;
    uint32_t order = 0;       ///< collection order, the last sort key
};

/// What a camera sees this frame, in drawing order: opaque meshes grouped by
/// material (fewest state changes), nearest first within a material by the
/// far side of their bounds (fewest hidden pixels shaded: large floors come
/// after what stands on them), then blended sprites and particles farthest
/// first. Renderers outside the view frustum are left out
/// (and counted). Shadow casters are listed apart, as a shadow can fall into
/// view from outside it. So are the point and spot lights whose reach touches
/// the view; LightsFor picks the few that shade one draw. Build reuses the
/// lists' storage, so a steady scene allocates nothing per frame.
class RenderList {
public:
    /// Collects the enabled renderers on active objects of the engine's active
    /// and persistent scenes as `camera` sees them (aspect from Screen).
    void Build(const Camera& camera, Engine& engine);
    void Clear();

    [[nodiscard]] const std::vector<RenderItem>& Items() const { return items_; }
    [[nodiscard]] const std::vector<RenderItem>& ShadowCasters() const { return casters_; }
    /// Enabled point and spot lights of some intensity on active objects whose
    /// range reaches into the view, in scene order.
    [[nodiscard]] const std::vector<RenderLight>& Lights() const { return lights_; }
    /// Fills `out` with the indices (into Lights) of the lights that reach
    /// `item`'s bounding sphere, those that light it most first (brightness at
    /// the sphere's nearest point, then at its centre; a spot light only when
    /// its cone meets the sphere), and returns how many it wrote: at most
    /// out.size(). Split a large surface (a road, a lawn) into pieces so that
    /// each piece gets the lamps beside it.
    [[nodiscard]] int LightsFor(const RenderItem& item, std::span<uint16_t> out) const;
    /// Renderers skipped this frame because they were outside the view.
    [[nodiscard]] int culledCount() const { return culled_; }
    /// Leaves out the items for which `hidden` is true (the rest keep their
    /// order) and returns how many; for a renderer that finds more it need
    /// not draw, such as those hidden behind others.
    template <class Hidden>
    int RemoveItems(Hidden&& hidden) {
        const auto end = std::remove_if(items_.begin(), items_.end(), hidden);
        const int removed = static_cast<int>(items_.end() - end);
        items_.erase(end, items_.end());
        return removed;
    }

    /// True when a world sphere touches the frustum of the view-projection `viewProj`.
    [[nodiscard]] static bool SphereInFrustum(const glm::mat4& viewProj, Vector3 center, float radius);
    /// True when a world sphere's shadow, cast along `lightDir` (where the light
    /// travels), may fall inside the frustum of `viewProj`: the sphere swept
    /// along that direction is not wholly outside any one of its planes. A
    /// shadow caster for which this is false darkens nothing in view.
    [[nodiscard]] static bool ShadowMayFallIn(const glm::mat4& viewProj, Vector3 center, float radius, Vector3 lightDir);

private:
    std::vector<RenderItem> items_;
    std::vector<RenderItem> casters_;
    std::vector<RenderLight> lights_;
    int culled_ = 0;
};

}  // namespace tw
