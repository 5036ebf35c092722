#include "engine/render/SkinnedMeshRenderer.h"

#include "engine/anim/HumanBone.h"
#include "engine/anim/Humanoid.h"
#include "engine/anim/HumanoidMesh.h"
#include "engine/base/Log.h"
#include "engine/geometry/Mesh.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/SceneObject.h"

namespace tw {
bool SkinnedMeshRenderer::Bind() {
    SceneObject& self = GetSceneObject();
    auto* humanoid = self.GetComponent<Humanoid>();
    auto* filter = self.GetComponent<MeshFilter>();
    const char* missing = !humanoid ? "Humanoid" : (!filter ? "MeshFilter" : nullptr);
    if (!missing && !self.GetComponent<MeshRenderer>()) missing = "MeshRenderer";
    if (missing || !humanoid->BodyMesh()) {
        if (!reported_)
            Log::Error(std::string("SkinnedMeshRenderer on ") + self.Path() + " needs a " +
                           (missing ? missing : "Humanoid with a valid body") + " on the same object",
                       this);
        reported_ = true;
        return false;
    }
    source_ = humanoid->BodyMesh();
    // The drawn copy: the same triangles, colours and texture coordinates; positions
    // and normals are rewritten each frame.
    skinned_ = std::make_shared<Mesh>();
    skinned_->positions = source_->positions;
    skinned_->normals = source_->normals;
    skinned_->uvs = source_->uvs;
    skinned_->colors = source_->colors;
    skinned_->indices = source_->indices;
    if (skinned_->normals.size() != skinned_->positions.size()) skinned_->RecalculateNormals();
    filter->mesh = skinned_;
    bones_.assign(kHumanBoneCount, Ref<Transform>());
    bindPositions_.assign(kHumanBoneCount, Vector3(0));
    for (size_t b = 0; b < kHumanBoneCount; ++b) {
        auto bone = static_cast<HumanBone>(b);
        if (SceneObject* o = self.FindDescendant(HumanBoneName(bone))) bones_[b] = &o->GetTransform();
        bindPositions_[b] = HumanoidMesh::BindWorldPosition(humanoid->Rig(), bone);
    }
    return true;
}

void SkinnedMeshRenderer::Start() { Bind(); }

void SkinnedMeshRenderer::LateUpdate() {
    if (!skinned_ || !source_) return;
    // Each bone's motion from the bind pose, in the character's own space:
    // character^-1 * bone world * translate(-bind position).
    const Transform& root = GetTransform();
    Quaternion rootInv = glm::conjugate(root.rotation());
    Vector3 rootPos = root.position();
    Vector3 rootScale = root.lossyScale();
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
        motion[b].offset = toLocal(t->position());
        motion[b].moved = true;
    }
    const std::vector<Vector3>& positions = source_->positions;
    const std::vector<Vector3>& normals = source_->normals;
    const Mesh::BlendShape* body = bodyShape != 0 && !source_->blendShapes.empty() ? &source_->blendShapes[0] : nullptr;
    for (size_t i = 0; i < positions.size(); ++i) {
        Vector3 p = positions[i];
        if (body) p += body->deltaPositions[i] * bodyShape;
        size_t b = i < source_->boneIndices.size() ? source_->boneIndices[i].x : 0;
        if (b >= kHumanBoneCount || !motion[b].moved) {
            skinned_->positions[i] = p;
            continue;
        }
        skinned_->positions[i] = motion[b].rotation * (p - bindPositions_[b]) + motion[b].offset;
        if (i < normals.size()) skinned_->normals[i] = motion[b].rotation * normals[i];
    }
    skinned_->Touch();
}

TW_REGISTER_COMPONENT(SkinnedMeshRenderer, tw::Component) {
    t.Field("bodyShape", &SkinnedMeshRenderer::bodyShape);
}

}  // namespace tw
