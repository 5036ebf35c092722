#include "engine/render/RenderList.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/geometry/Mesh.h"
#include "engine/render/Camera.h"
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

struct Collector {
    const glm::mat4& viewProj;
    Vector3 eye;
    Vector3 forward;
    std::vector<RenderItem>& items;
    std::vector<RenderItem>& casters;
    int& culled;

    void Add(RenderItem& it, bool visible) {
        it.depth = glm::dot(it.center - eye, forward);
        it.order = static_cast<uint32_t>(items.size() + casters.size());
        if (it.castShadows) casters.push_back(it);
        if (!visible) return;
        if (RenderList::SphereInFrustum(viewProj, it.center, it.radius)) {
            items.push_back(it);
        } else {
            ++culled;
        }
    }

    void Walk(const SceneObject& o) {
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
            }
        }
        for (const auto& child : o.Children()) Walk(*child);
    }

    static glm::mat4 ModelOf(const Transform& t) {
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
        const Vector3 s = glm::abs(t.lossyScale());
        it.center = Vector3(it.model * glm::vec4(b.Center(), 1));
        it.radius = glm::length(b.Size() * 0.5f) * std::max({s.x, s.y, s.z});
        it.castShadows = mr.shadowCastingMode != ShadowCastingMode::Off;
        it.twoSidedShadows = mr.shadowCastingMode == ShadowCastingMode::TwoSided;
        it.receiveShadows = mr.receiveShadows;
        const bool visible = mr.shadowCastingMode != ShadowCastingMode::ShadowsOnly;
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
        it.center = Vector3(it.model * glm::vec4((lo + hi) * 0.5f, 0, 1));
        it.radius = glm::length(hi - lo) * 0.5f * std::max({s.x, s.y, s.z});
        Add(it, true);
    }

    void AddParticles(const ParticleSystem& ps) {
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
        it.radius = glm::length(hi - lo) * 0.5f + ps.startSize;
        Add(it, true);
    }
};

bool Blended(const RenderItem& it) { return it.kind != RenderItem::Kind::Mesh; }

}  // namespace

bool RenderList::SphereInFrustum(const glm::mat4& m, Vector3 c, float r) {
    // The six planes of the clip volume, read off the rows of the matrix.
    const glm::vec4 row0{m[0][0], m[1][0], m[2][0], m[3][0]};
    const glm::vec4 row1{m[0][1], m[1][1], m[2][1], m[3][1]};
    const glm::vec4 row2{m[0][2], m[1][2], m[2][2], m[3][2]};
    const glm::vec4 row3{m[0][3], m[1][3], m[2][3], m[3][3]};
    const glm::vec4 planes[6] = {row3 + row0, row3 - row0, row3 + row1, row3 - row1, row3 + row2, row3 - row2};
    for (const glm::vec4& p : planes) {
        const float len = glm::length(glm::vec3(p));
        if (len <= 0) continue;
        if ((glm::dot(glm::vec3(p), c) + p.w) / len < -r) return false;
    }
    return true;
}

void RenderList::Clear() {
    items_.clear();
    casters_.clear();
    culled_ = 0;
}

void RenderList::Build(const Camera& camera, Engine& engine) {
    Clear();
    const glm::mat4 viewProj = camera.ProjectionMatrix() * camera.ViewMatrix();
    const Transform& ct = camera.GetTransform();
    Collector col{viewProj, ct.position(), ct.forward(), items_, casters_, culled_};
    for (Scene* scene : {&engine.ActiveScene(), &engine.PersistentScene()})
        for (const auto& root : scene->Roots()) col.Walk(*root);

    // Opaque first, grouped by material and mesh; then blended, far to near.
    // Ties keep scene order, so frames do not flicker (std::sort does not allocate).
    std::sort(items_.begin(), items_.end(), [](const RenderItem& a, const RenderItem& b) {
        const bool ba = Blended(a), bb = Blended(b);
        if (ba != bb) return !ba;
        if (ba) return a.depth > b.depth;
        if (a.material != b.material) return std::less<const Material*>()(a.material, b.material);
        if (a.mesh != b.mesh) return std::less<const Mesh*>()(a.mesh, b.mesh);
        return a.order < b.order;
    });
}

}  // namespace tw
