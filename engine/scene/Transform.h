#pragma once
#include "engine/base/Math.h"
#include "engine/scene/Component.h"

namespace tw {

/// Position, rotation and scale of a scene object, local to its parent; world
/// values are derived through the parent chain. Every scene object has exactly
/// one, made with it. World space is metres, left-handed, +Y up.
class Transform final : public Component {
public:
    [[nodiscard]] Vector3 localPosition() const { return localPosition_; }
    [[nodiscard]] Quaternion localRotation() const { return localRotation_; }
    [[nodiscard]] Vector3 localScale() const { return localScale_; }
    void SetLocalPosition(Vector3 p) { localPosition_ = p; }
    void SetLocalRotation(Quaternion q) { localRotation_ = q; }
    void SetLocalScale(Vector3 s) { localScale_ = s; }
    [[nodiscard]] Vector3 localEulerAngles() const { return math::EulerAngles(localRotation_); }
    void SetLocalEulerAngles(Vector3 e) { localRotation_ = math::Euler(e); }

    [[nodiscard]] Vector3 position() const;
    [[nodiscard]] Quaternion rotation() const;
    [[nodiscard]] Vector3 lossyScale() const;
    [[nodiscard]] Vector3 eulerAngles() const { return math::EulerAngles(rotation()); }
    void SetPosition(Vector3 p);
    void SetRotation(Quaternion q);
    void SetEulerAngles(Vector3 e) { SetRotation(math::Euler(e)); }
    void SetPositionAndRotation(Vector3 p, Quaternion q);

    [[nodiscard]] Vector3 forward() const { return rotation() * math::Forward(); }
    [[nodiscard]] Vector3 right() const { return rotation() * math::Right(); }
    [[nodiscard]] Vector3 up() const { return rotation() * math::Up(); }

    [[nodiscard]] Vector3 TransformPoint(Vector3 local) const;
    [[nodiscard]] Vector3 InverseTransformPoint(Vector3 world) const;
    [[nodiscard]] Vector3 TransformDirection(Vector3 local) const { return rotation() * local; }
    [[nodiscard]] Vector3 InverseTransformDirection(Vector3 world) const {
        return glm::inverse(rotation()) * world;
    }
    /// Turns by Euler angles (degrees) about the object's own axes, or the world's.
    void Rotate(Vector3 eulerDegrees, bool worldSpace = false);

    /// The parent's transform, or null at the top of the scene.
    [[nodiscard]] Transform* parent() const;
    /// Re-parents the object; with `worldPositionStays` it keeps its world pose.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    [[nodiscard]] size_t childCount() const;
    [[nodiscard]] Transform* GetChild(size_t index) const;

private:
    Vector3 localPosition_{0, 0, 0};
    Quaternion localRotation_{1, 0, 0, 0};
    Vector3 localScale_{1, 1, 1};
};

}  // namespace tw
