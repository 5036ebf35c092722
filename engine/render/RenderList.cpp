/*
 * Turns the scenes into the lists a renderer draws from: visible items, shadow casters and local
 * lights. Build empties the lists, lets a Collector walk the object trees and append to them, then
 * sorts the visible items. LightsFor afterwards picks the strongest lights for one item, as
 * indices into the light list, so they hold only until the next Clear or Build. Items point at
 * meshes, materials and components without owning them, so these must outlive the list's use.
 */
#include "engine/render/RenderList.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <iterator>
#include <utility>

#include "engine/geometry/Mesh.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace tw {

namespace {

// Works for the length of one Build: its references lead to the list's own vectors and to a matrix
// local to that call.
struct Collector {
    const glm::mat4& viewProj;
    Vector3 eye;
    Vector3 forward;
    std::vector<RenderItem>& items;
    std::vector<RenderItem>& casters;
    std::vector<RenderLight>& lights;
    int& culled;

    void Add(RenderItem& it, bool visible) {
        // Depth is measured along the view direction, not as the distance from the eye. Both it
        // and `order` are set anew on each call, so a caller may add the same item repeatedly.
        it.depth = glm::dot(it.center - eye, forward);
        // Each stored item raises the sum, so later ones get higher numbers, though with gaps:
        // after a visible caster numbered 0 comes 2.
        it.order = static_cast<uint32_t>(items.size() + casters.size());
        // Casters are kept before the view test, because an object out of view can still throw a
        // shadow into it.
        if (it.castShadows) casters.push_back(it);
        if (!visible) return;
        if (RenderList::SphereInFrustum(viewProj, it.center, it.radius)) {
            items.push_back(it);
        } else {
            ++culled;
        }
    }

    void Walk(const SceneObject& o) {
        // An inactive object ends the walk for its whole subtree, whereas a disabled component is
        // skipped alone and the children are still visited.
        if (!o.activeInHierarchy()) return;
        const MeshFilter* filter = nullptr;
        for (const auto& c : o.Components())
            if (auto* f = dynamic_cast<const MeshFilter*>(c.get())) {
                filter = f;
                break;
            }
        for (const auto& c : o.Components()) {
            if (!c->enabled()) continue;
            if (auto* mr = dynamic_cast<const MeshRenderer*>(c.get())) {
                AddMesh(o, *mr, filter);
            } else if (auto* sr = dynamic_cast<const SpriteRenderer*>(c.get())) {
                AddSprite(o, *sr);
            } else if (auto* ps = dynamic_cast<const ParticleSystem*>(c.get())) {
                AddParticles(*ps);
            } else if (auto* l = dynamic_cast<const Light*>(c.get())) {
                AddLight(o, *l);
            }
        }
        for (const auto& child : o.Children()) Walk(*child);
    }

    static glm::mat4 ModelOf(const Transform& t) {
        // Read from right to left: scale, then rotate, then move.
        return glm::translate(glm::mat4(1), t.position()) * glm::mat4_cast(t.rotation()) *
               glm::scale(glm::mat4(1), t.lossyScale());
    }

    void AddMesh(const SceneObject& o, const MeshRenderer& mr, const MeshFilter* filter) {
        if (!filter || !filter->mesh || filter->mesh->indices.empty()) return;
        const Mesh& mesh = *filter->mesh;
        const Transform& t = o.GetTransform();
        RenderItem it;
        it.kind = RenderItem::Kind::Mesh;
        it.mesh = &mesh;
        it.renderer = &mr;
        it.model = ModelOf(t);
        const Bounds& b = mesh.CachedBounds();
        // Mirrored objects have negative scales, which must not shrink the radius. The largest
        // axis is used for all three: a 2 x 2 x 2 box scaled by (1, 3, 1) gets about 1.73 * 3 =
        // 5.2, never too small for the stretch.
        const Vector3 s = glm::abs(t.lossyScale());
        it.center = Vector3(it.model * glm::vec4(b.Center(), 1));
        it.radius = glm::length(b.Size() * 0.5f) * std::max({s.x, s.y, s.z});
        it.castShadows = mr.shadowCastingMode != ShadowCastingMode::Off;
        it.twoSidedShadows = mr.shadowCastingMode == ShadowCastingMode::TwoSided;
        it.receiveShadows = mr.receiveShadows;
        const bool visible = mr.shadowCastingMode != ShadowCastingMode::ShadowsOnly;
        // Without materials the mesh is still added once, with `material` left at its default.
        if (mr.materials.empty()) {
            Add(it, visible);
            return;
        }
        // One draw per material; only the first throws the shadow.
        bool first = true;
        for (const auto& m : mr.materials) {
            it.material = m.get();
            Add(it, visible);
            if (first) it.castShadows = false;
            first = false;
        }
    }

    void AddSprite(const SceneObject& o, const SpriteRenderer& sr) {
        if (!sr.sprite || !sr.sprite->GetTexture()) return;
        Vector2 lo, hi;
        sr.LocalRect(lo, hi);
        const Transform& t = o.GetTransform();
        RenderItem it;
        it.kind = RenderItem::Kind::Sprite;
        it.sprite = &sr;
        it.model = ModelOf(t);
        const Vector3 s = glm::abs(t.lossyScale());
        // The sprite's rectangle lies in the local plane z = 0, so its middle is transformed from
        // there.
        it.center = Vector3(it.model * glm::vec4((lo + hi) * 0.5f, 0, 1));
        it.radius = glm::length(hi - lo) * 0.5f * std::max({s.x, s.y, s.z});
        Add(it, true);
    }

    void AddLight(const SceneObject& o, const Light& l) {
        // Directional lights stay out of this list, which is ranked and culled by position and
        // range.
        if (l.lightType == LightType::Directional) return;
        const Vector3 color = Vector3{l.color.r, l.color.g, l.color.b} * l.intensity;
        const float strength = std::max({color.x, color.y, color.z});
        // Written as a negated test so that a NaN strength or range is dropped as well.
        if (!(strength > 0) || !(l.range > 0)) return;
        const Transform& t = o.GetTransform();
        // The light's reach is tested, not its position: a lamp behind the camera may light what
        // is in view.
        if (!RenderList::SphereInFrustum(viewProj, t.position(), l.range)) return;
        RenderLight r;
        r.position = t.position();
        r.direction = math::Normalize(t.forward());
        r.color = color;
        r.range = l.range;
        r.strength = strength;
        if (l.lightType == LightType::Spot) {
            // The clamp keeps the half angle below 90 degrees. A spotAngle of 60 gives cosOuter =
            // cos 30 = 0.866 and cosInner = cos 22.5 = 0.924, so the edge softens over the outer
            // quarter.
            const float half = std::clamp(l.spotAngle, 1.f, 179.f) * 0.5f * math::kDeg2Rad;
            r.cosOuter = std::cos(half);
            r.cosInner = std::cos(half * 0.75f);
        }
        lights.push_back(r);
    }

    void AddParticles(const ParticleSystem& ps) {
        // front() below needs at least one particle.
        if (ps.particles().empty()) return;
        Vector3 lo = ps.particles().front().position, hi = lo;
        for (const auto& p : ps.particles()) {
            lo = glm::min(lo, p.position);
            hi = glm::max(hi, p.position);
        }
        RenderItem it;
        it.kind = RenderItem::Kind::Particles;
        it.particles = &ps;
        it.center = (lo + hi) * 0.5f;
        // The box spans particle centres only, so startSize pads it for their extent; a lone
        // particle would otherwise have radius 0.
        it.radius = glm::length(hi - lo) * 0.5f + ps.startSize;
        Add(it, true);
    }
};

bool Blended(const RenderItem& it) { return it.kind != RenderItem::Kind::Mesh; }

// The six planes of the clip volume, read off the rows of the matrix, facing in.
void FrustumPlanes(const glm::mat4& m, glm::vec4 (&planes)[6]) {
    // glm indexes by column first, so m[c][r] gathers a row. Clip space keeps -w <= x <= w, hence
    // row3 + row0 is at least 0 inside the left plane and row3 - row0 inside the right; y and z
    // follow alike.
    const glm::vec4 row0{m[0][0], m[1][0], m[2][0], m[3][0]};
    const glm::vec4 row1{m[0][1], m[1][1], m[2][1], m[3][1]};
    const glm::vec4 row2{m[0][2], m[1][2], m[2][2], m[3][2]};
    const glm::vec4 row3{m[0][3], m[1][3], m[2][3], m[3][3]};
    planes[0] = row3 + row0, planes[1] = row3 - row0, planes[2] = row3 + row1;
    planes[3] = row3 - row1, planes[4] = row3 + row2, planes[5] = row3 - row2;
}

// True unless the sphere lies wholly outside one of the frustum's planes and,
// when `sweep` is given, also runs on away from it along that direction.
bool SweptSphereInFrustum(const glm::mat4& m, Vector3 c, float r, const Vector3* sweep) {
    glm::vec4 planes[6];
    FrustumPlanes(m, planes);
    for (const glm::vec4& p : planes) {
        const float len = glm::length(glm::vec3(p));
        // A plane with no normal, as an infinite far plane gives, can exclude nothing and would
        // divide by zero.
        if (len <= 0) continue;
        // The planes are not unit length, so the distance is divided by `len`; the sweep needs
        // only its sign. A sphere of radius 2 lying 5 outside fails (-5 < -2) unless the sweep
        // heads back towards the inside. Spheres near a corner may pass while out of view, which
        // costs a draw but loses nothing.
        if ((glm::dot(glm::vec3(p), c) + p.w) / len < -r && (!sweep || glm::dot(glm::vec3(p), *sweep) <= 0))
            return false;
    }
    return true;
}

}  // namespace

bool RenderList::SphereInFrustum(const glm::mat4& m, Vector3 c, float r) {
    return SweptSphereInFrustum(m, c, r, nullptr);
}

bool RenderList::ShadowMayFallIn(const glm::mat4& m, Vector3 c, float r, Vector3 lightDir) {
    // `lightDir` is the way the light travels, since shadows run on along it. Its length does not
    // matter, and the sweep has no end.
    return SweptSphereInFrustum(m, c, r, &lightDir);
}

void RenderList::Clear() {
    items_.clear();
    casters_.clear();
    lights_.clear();
    culled_ = 0;
}

void RenderList::Build(const Camera& camera, Engine& engine) {
    // Must come first: the collector appends, and `order` is derived from the list sizes.
    Clear();
    const glm::mat4 viewProj = camera.ProjectionMatrix() * camera.ViewMatrix();
    const Transform& ct = camera.GetTransform();
    Collector col{viewProj, ct.position(), ct.forward(), items_, casters_, lights_, culled_};
    for (Scene* scene : {&engine.ActiveScene(), &engine.PersistentScene()})
        for (const auto& root : scene->Roots()) col.Walk(*root);

    // Opaque first, grouped by material, near to far within a material by the
    // far side of their bounds (so a floor or a lawn comes after what stands
    // on it, and the depth test spares the pixels they hide: most of the cost
    // on a software renderer), then by mesh; then blended, far to near. Ties
    // keep scene order, so frames do not flicker (std::sort does not allocate).
    std::sort(items_.begin(), items_.end(), [](const RenderItem& a, const RenderItem& b) {
        const bool ba = Blended(a), bb = Blended(b);
        if (ba != bb) return !ba;
        if (ba) return a.depth > b.depth;
        // std::less gives unrelated pointers a consistent order, which plain < does not promise.
        if (a.material != b.material) return std::less<const Material*>()(a.material, b.material);
        // A floor at depth 10 with radius 20 scores 30 and so follows a crate at depth 12 with
        // radius 1, which scores 13.
        if (a.depth + a.radius != b.depth + b.radius) return a.depth + a.radius < b.depth + b.radius;
        if (a.mesh != b.mesh) return std::less<const Mesh*>()(a.mesh, b.mesh);
        return a.order < b.order;
    });
}

int RenderList::LightsFor(const RenderItem& item, std::span<uint16_t> out) const {
    if (out.empty()) return 0;
    // Kept sorted brightest first; a brighter light pushes the dimmest out.
    // Lights inside a large draw's sphere all tie at its nearest point: the
    // brightness at its centre then decides.
    std::pair<float, float> kept[64];
    const size_t cap = std::min(out.size(), std::size(kept));
    size_t n = 0;
    // Indices are handed out as uint16_t, so lights past 65535 cannot be named and are not
    // considered.
    for (size_t i = 0; i < lights_.size() && i <= UINT16_MAX; ++i) {
        const RenderLight& l = lights_[i];
        const Vector3 toItem = item.center - l.position;
        const float dist = glm::length(toItem);
        const float nearest = std::max(0.f, dist - item.radius);
        if (nearest >= l.range) continue;
        // Point lights keep cosOuter at -2 and skip the cone test. Requiring dist > radius also
        // keeps the divisions by `dist` below away from zero.
        if (l.cosOuter > -1 && dist > item.radius) {
            // The cone meets the sphere when the angle to its centre, less the
            // angle the sphere spans, is within the cone's half angle.
            const float toCentre = std::acos(std::clamp(glm::dot(toItem / dist, l.direction), -1.f, 1.f));
            // With radius 1 at distance 2 the sphere spans 30 degrees, so a cone of half angle 30
            // reaches it up to 60 degrees off its axis.
            const float spans = std::asin(std::clamp(item.radius / dist, 0.f, 1.f));
            if (toCentre - spans > std::acos(l.cosOuter)) continue;
        }
        const float f = 1 - (nearest * nearest) / (l.range * l.range);
        // The centre may lie out of range even when the nearest point does not. Without the floor
        // at 0, a distance of 20 with range 10 would give -3, and squaring would make that a
        // bright 9.
        const float fc = std::max(0.f, 1 - (dist * dist) / (l.range * l.range));
        const std::pair<float, float> brightness{l.strength * f * f, l.strength * fc * fc};
        // The pairs compare by nearest point first, then centre. On a full tie the light found
        // earlier stays.
        if (n == cap && brightness <= kept[n - 1]) continue;
        // When full, the last slot is reused and its light drops out. With 9, 7, 5, 3 kept and 6
        // arriving, 5 moves down over 3 and 6 takes its place: 9, 7, 6, 5. `kept` and `out` must
        // shift together.
        size_t at = n < cap ? n++ : n - 1;
        while (at > 0 && kept[at - 1] < brightness) {
            kept[at] = kept[at - 1];
            out[at] = out[at - 1];
            --at;
        }
        kept[at] = brightness;
        out[at] = static_cast<uint16_t>(i);
    }
    return static_cast<int>(n);
}

}  // namespace tw
