/*
 * Registers the capsule's fields and describes its shape to the physics world.
 */
#include "engine/physics/CapsuleCollider.h"

#include "engine/reflect/TypeBuilder.h"

namespace tw {

TW_REGISTER_COMPONENT(CapsuleCollider, tw::Collider) {
    t.Field("center", &CapsuleCollider::center);
    t.Field("radius", &CapsuleCollider::radius, &Collider::CheckLength);
    t.Field("height", &CapsuleCollider::height, &Collider::CheckLength);
    t.Field("direction", &CapsuleCollider::direction);
}

// Copies the fields unchanged; negative lengths and a height below twice the radius are passed on
// as they are.
Collider::ShapeDesc CapsuleCollider::Describe() const {
    ShapeDesc d;
    d.kind = ShapeDesc::Kind::Capsule;
    d.center = center;
    d.radius = radius;
    d.height = height;
    d.direction = direction;
    return d;
}

}  // namespace tw
