/*
 * Derives world position, rotation and scale from local values by walking the parent chain at each
 * call. No world value is stored here, so a moved parent shows in its children at the next read.
 * The world setters go the other way, taking the parent's world values out before writing the
 * local fields.
 */
#include "engine/scene/Transform.h"

#include "engine/scene/SceneObject.h"

namespace tw {
namespace {
// An axis with zero scale yields 0 rather than infinity or NaN, since its original coordinate is
// lost.
Vector3 SafeDivide(Vector3 v, Vector3 s) {
    auto d = [](float a, float b) { return b != 0.0f ? a / b : 0.0f; };
    return {d(v.x, s.x), d(v.y, s.y), d(v.z, s.z)};
}
}  // namespace

Transform* Transform::parent() const {
    SceneObject* p = GetSceneObject().GetParent();
    return p ? &p->GetTransform() : nullptr;
}

// Recurses through the parent's TransformPoint, which itself walks the chain for rotation and
// scale, so deep hierarchies cost more than linearly.
Vector3 Transform::position() const {
    const Transform* p = parent();
    return p ? p->TransformPoint(localPosition_) : localPosition_;
}

Quaternion Transform::rotation() const {
    // Walk up the chain: world = root.local * ... * parent.local * local.
    Quaternion q = localRotation_;
    for (const SceneObject* o = GetSceneObject().GetParent(); o; o = o->GetParent())
        q = o->GetTransform().localRotation_ * q;
    return q;
}

Vector3 Transform::lossyScale() const {
    const Transform* p = parent();
    return p ? p->lossyScale() * localScale_ : localScale_;
}

// Scale, then rotation, then translation; InverseTransformPoint undoes them in reverse, so change
// both together.
Vector3 Transform::TransformPoint(Vector3 local) const {
    return position() + rotation() * (lossyScale() * local);
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    return SafeDivide(glm::inverse(rotation()) * (world - position()), lossyScale());
}

void Transform::SetPosition(Vector3 p) {
    const Transform* par = parent();
    localPosition_ = par ? par->InverseTransformPoint(p) : p;
}

void Transform::SetRotation(Quaternion q) {
    const Transform* par = parent();
    // Rotations are unit quaternions, so the conjugate is the inverse.
    localRotation_ = par ? glm::normalize(glm::conjugate(par->rotation()) * q) : q;
}

// Either order works: each setter depends on the parent alone.
void Transform::SetPositionAndRotation(Vector3 p, Quaternion q) {
    SetPosition(p);
    SetRotation(q);
}

void Transform::Rotate(Vector3 e, bool worldSpace) {
    if (worldSpace) {
        // local' = parent^-1 * turn * parent * local, with the parent's rotation read once.
        const Transform* par = parent();
        Quaternion turn = math::Euler(e);
        if (par) {
            Quaternion pr = par->rotation();
            turn = glm::conjugate(pr) * turn * pr;
        }
        localRotation_ = glm::normalize(turn * localRotation_);
    } else {
        // Multiplying on the right turns about the object's own axes; normalizing stops rounding
        // drift from building up.
        localRotation_ = glm::normalize(localRotation_ * math::Euler(e));
    }
}

void Transform::SetParent(Transform* p, bool worldPositionStays) {
    GetSceneObject().SetParent(p ? &p->GetSceneObject() : nullptr, worldPositionStays);
}

size_t Transform::childCount() const { return GetSceneObject().ChildCount(); }

Transform* Transform::GetChild(size_t index) const {
    SceneObject* c = GetSceneObject().GetChild(index);
    return c ? &c->GetTransform() : nullptr;
}

}  // namespace tw
