#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/base/Math.h"
#include "engine/scene/Component.h"

namespace tw {

class Mesh;
class Rigidbody;
class PhysicsWorld;
namespace detail {
struct ColliderState;
struct Access;
}

/// Base of the collision shapes. A collider joins the current PhysicsWorld while
/// it is enabled on an active object and leaves it when disabled or destroyed.
/// It moves with the nearest enabled Rigidbody on its object or a parent; without
/// one it is static (moving its object still moves it, at the next physics step).
///
/// Shape fields (center, size, radius, height ...) may be written at any time;
/// the world applies a change at its next step (or at PhysicsWorld::SyncTransforms).
///
/// A trigger (`isTrigger`) pushes nothing and reports overlaps instead: the
/// components of both objects get OnTriggerEnter once when another collider starts
/// to overlap it and OnTriggerExit once when it stops, provided at least one of the
/// two moves with a Rigidbody (kinematic or not), so static triggers never report
/// the static ground or each other. A collider that is disabled, deactivated or
/// destroyed while overlapping a trigger leaves without an exit on either side, and
/// enabling it again inside gives a fresh enter.
class Collider : public Component {
public:
    Collider();
    ~Collider() override;

    /// Reports overlaps instead of colliding.
    bool isTrigger = false;

    /// The Rigidbody this collider moves with, or null when it is static or not in a world.
    [[nodiscard]] Rigidbody* attachedRigidbody() const;
    /// True while the collider takes part in a physics world.
    [[nodiscard]] bool IsInWorld() const;

    void OnEnable() override;
    void OnDisable() override;

    /// What a collider's shape is made of, in the object's unscaled local space;
    /// the world compares it between steps to notice changes.
    struct ShapeDesc {
        enum class Kind { None, Box, Sphere, Capsule, Mesh } kind = Kind::None;
        Vector3 center{0, 0, 0};
        Vector3 size{0, 0, 0};   ///< box: full size
        float radius = 0;        ///< sphere, capsule
        float height = 0;        ///< capsule: total height including the caps
        int direction = 1;       ///< capsule axis: 0 x, 1 y, 2 z
        const Mesh* mesh = nullptr;
        uint32_t meshVersion = 0;
        bool convex = false;
        friend bool operator==(const ShapeDesc&, const ShapeDesc&) = default;
    };
    /// This collider's current shape.
    [[nodiscard]] virtual ShapeDesc Describe() const = 0;

    /// Content rules of the shapes' sizes: what is wrong with a length (a
    /// radius, a height) or a box size, "" when nothing is. The physics uses
    /// the absolute value of a negative one.
    [[nodiscard]] static std::string CheckLength(const float& length);
    [[nodiscard]] static std::string CheckSize(const Vector3& size);

private:
    friend class PhysicsWorld;
    friend struct detail::Access;
    std::unique_ptr<detail::ColliderState> state_;
};

}  // namespace tw
