/*
 * Bends a character's body or garment on the CPU by moving each vertex rigidly with one bone. Bind
 * runs at Start: it finds the humanoid, copies its source mesh into a private one, and records the
 * bones with their bind positions. LateUpdate then recomputes the private mesh from the untouched
 * source, so errors never build up from frame to frame. Without a successful Bind, LateUpdate does
 * nothing.
 */
#include "engine/render/SkinnedMeshRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Garment.h"
#include "engine/anim/HumanBone.h"
#include "engine/anim/Humanoid.h"
#include "engine/anim/HumanoidMesh.h"
#include "engine/base/Log.h"
#include "engine/geometry/Mesh.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/Engine.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/SceneObject.h"

namespace tw {
float SkinnedMeshRenderer::GetBlendShapeWeight(int index) const {
    return index >= 0 && static_cast<size_t>(index) < blendShapeWeights.size() ? blendShapeWeights[index] : 0.0f;
}

void SkinnedMeshRenderer::SetBlendShapeWeight(int index, float weight) {
    // Limits how far an index can grow the vector below: setting index 5 on an empty one makes six
    // entries, the first five 0.
    constexpr int kMaxShapes = 100;
    if (index < 0 || index >= kMaxShapes || !std::isfinite(weight)) {
        Log::Warning("SkinnedMeshRenderer on " + GetSceneObject().Path() + ": no blend shape " +
                         std::to_string(index) + " (or a weight that is not a number) to set; ignored",
                     this);
        return;
    }
    if (static_cast<size_t>(index) >= blendShapeWeights.size()) blendShapeWeights.resize(index + 1, 0.0f);
    blendShapeWeights[index] = weight;
}

bool SkinnedMeshRenderer::Bind() {
    SceneObject& self = GetSceneObject();
    auto* garment = self.GetComponent<Garment>();
    Humanoid* humanoid = garment ? garment->Wearer() : self.GetComponent<Humanoid>();
    auto* filter = self.GetComponent<MeshFilter>();
    // Checked in order, so the message names only the first part found missing.
    const char* missing = !humanoid ? (garment ? "Humanoid above it" : "Humanoid") : (!filter ? "MeshFilter" : nullptr);
    if (!missing && !self.GetComponent<MeshRenderer>()) missing = "MeshRenderer";
    std::shared_ptr<Mesh> source = missing ? nullptr : (garment ? garment->GetMesh() : humanoid->BodyMesh());
    if (missing || !source) {
        if (!reported_)
            Log::Error(std::string("SkinnedMeshRenderer on ") + self.Path() + " needs a " +
                           (missing ? missing : "Humanoid with a valid body") +
                           (missing && garment ? "" : " on the same object"),
                       this);
        reported_ = true;
        return false;
    }
    source_ = std::move(source);
    // Stays unset on a body's own renderer; LateUpdate takes a set body_ to mean that this is a
    // garment.
    if (garment) body_ = humanoid->GetSceneObject().GetComponent<SkinnedMeshRenderer>();
    // The drawn copy: the same triangles, colours and texture coordinates; positions
    // and normals are rewritten each frame.
    skinned_ = std::make_shared<Mesh>();
    // Copying also gives the arrays their full size, as LateUpdate writes into them by index.
    skinned_->positions = source_->positions;
    skinned_->normals = source_->normals;
    skinned_->uvs = source_->uvs;
    skinned_->colors = source_->colors;
    skinned_->indices = source_->indices;
    if (skinned_->normals.size() != skinned_->positions.size()) skinned_->RecalculateNormals();
    filter->mesh = skinned_;
    bones_.assign(kHumanBoneCount, Ref<Transform>());
    bindPositions_.assign(kHumanBoneCount, Vector3(0));
    SceneObject* skeleton[kHumanBoneCount] = {};
    // Searched from the humanoid's object even for a garment, so clothes and body share one
    // skeleton and one set of bind positions. A bone that is not found leaves its reference empty.
    FindSkeleton(humanoid->GetSceneObject(), skeleton);
    for (size_t b = 0; b < kHumanBoneCount; ++b) {
        auto bone = static_cast<HumanBone>(b);
        if (skeleton[b]) bones_[b] = &skeleton[b]->GetTransform();
        bindPositions_[b] = HumanoidMesh::BindWorldPosition(humanoid->Rig(), bone);
    }
    return true;
}

void SkinnedMeshRenderer::Start() { Bind(); }

void SkinnedMeshRenderer::LateUpdate() {
    // Bind is not retried here, so a component that failed at Start stays idle.
    if (!skinned_ || !source_) return;
    // Bending the mesh is for the eye alone: nothing else reads it.
    if (const RenderSystem* render = GetEngine().Find<RenderSystem>(); render && !render->WantsFrames()) return;
    // Each bone's motion from the bind pose, in this object's space (the
    // character's own, for the body): self^-1 * bone world * translate(-bind position).
    const Transform& root = GetTransform();
    // The conjugate equals the inverse only for a unit quaternion, so the root's rotation has to
    // be normalised.
    Quaternion rootInv = glm::conjugate(root.rotation());
    Vector3 rootPos = root.position();
    Vector3 rootScale = root.lossyScale();
    // Undoes the root's position, then rotation, then scale. With no rotation, a root at x = 10
    // and scale 2, world x = 14 gives 4 / 2 = 2. An axis scaled to zero yields 0 instead of a
    // division by zero.
    auto toLocal = [&](Vector3 world) {
        Vector3 v = rootInv * (world - rootPos);
        return Vector3(rootScale.x != 0 ? v.x / rootScale.x : 0, rootScale.y != 0 ? v.y / rootScale.y : 0,
                       rootScale.z != 0 ? v.z / rootScale.z : 0);
    };
    struct BoneMotion {
        Quaternion rotation{1, 0, 0, 0};
        Vector3 offset{0, 0, 0};  // local = rotation * (v - bind) + offset
        bool moved = false;
    };
    BoneMotion motion[kHumanBoneCount];
    for (size_t b = 0; b < kHumanBoneCount; ++b) {
        Transform* t = bones_[b].Get();
        if (!t) continue;
        motion[b].rotation = glm::normalize(rootInv * t->rotation());
        // The bone's current position in this object's space, which is where a vertex lying
        // exactly on the bind position ends up. A bone's own scale is not taken into account.
        motion[b].offset = toLocal(t->position());
        motion[b].moved = true;
    }
    const std::vector<Vector3>& positions = source_->positions;
    const std::vector<Vector3>& normals = source_->normals;
    // A garment takes the body's shape from its wearer, and is drawn only
    // while the body is (a character hidden in a car hides its clothes too).
    if (SkinnedMeshRenderer* body = body_.Get()) {
        // Must come before the shape count below is taken, since setting the weight can lengthen
        // blendShapeWeights.
        const float w = body->GetBlendShapeWeight(0);
        if (w != GetBlendShapeWeight(0)) SetBlendShapeWeight(0, w);
        auto* bodyRenderer = body->GetSceneObject().GetComponent<MeshRenderer>();
        auto* own = GetSceneObject().GetComponent<MeshRenderer>();
        if (bodyRenderer && own && own->enabled() != bodyRenderer->enabled()) own->SetEnabled(bodyRenderer->enabled());
    }
    // Weights beyond the source's shapes are ignored, and shapes without a weight add nothing.
    const size_t shapes = std::min(blendShapeWeights.size(), source_->blendShapes.size());
    for (size_t i = 0; i < positions.size(); ++i) {
        Vector3 p = positions[i];
        // Deltas are added in the bind pose, before the bone's rotation, so they turn with the
        // limb.
        for (size_t s = 0; s < shapes; ++s)
            if (blendShapeWeights[s] != 0) p += source_->blendShapes[s].deltaPositions[i] * blendShapeWeights[s];
        // Only the first bone index counts; nothing is blended between bones. A vertex without an
        // entry follows bone 0.
        size_t b = i < source_->boneIndices.size() ? source_->boneIndices[i].x : 0;
        // With no bone to follow, the vertex keeps its bind-pose place, blend shapes included.
        if (b >= kHumanBoneCount || !motion[b].moved) {
            skinned_->positions[i] = p;
            continue;
        }
        // Takes the vertex relative to the bone's bind position, turns it, and puts it at the
        // bone's present place. With bind (0, 1, 0), vertex (0, 1.5, 0), a quarter turn about +z
        // and offset (0, 1.2, 0), the arm (0, 0.5, 0) becomes (-0.5, 0, 0) and the result is
        // (-0.5, 1.2, 0).
        skinned_->positions[i] = motion[b].rotation * (p - bindPositions_[b]) + motion[b].offset;
        if (i < normals.size()) skinned_->normals[i] = motion[b].rotation * normals[i];
    }
    skinned_->Touch();
}

TW_REGISTER_COMPONENT(SkinnedMeshRenderer, tw::Component) {
    // Only the weights are registered; the meshes, bones and bind positions are rebuilt by Bind.
    t.Field("blendShapeWeights", &SkinnedMeshRenderer::blendShapeWeights);
}

}  // namespace tw
