/*
 * Registers the box's fields for reflection and copies them into the shape description that the
 * physics world compares between steps; negative sizes are reported by CheckSize.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/reflect/TypeBuilder.h"

namespace tw {

TW_REGISTER_COMPONENT(BoxCollider, tw::Collider) {
    t.Field("center", &BoxCollider::center);
    t.Field("size", &BoxCollider::size, &Collider::CheckSize);
}

Collider::ShapeDesc BoxCollider::Describe() const {
    ShapeDesc d;
    d.kind = ShapeDesc::Kind::Box;
    d.center = center;
    d.size = size;
    return d;
}

}  // namespace tw
