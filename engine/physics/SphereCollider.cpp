/*
 * Registers the sphere's centre and radius as content fields, the radius with a length check, and
 * copies both unscaled into the shape description.
 */
#include "engine/physics/SphereCollider.h"

#include "engine/reflect/TypeBuilder.h"

namespace tw {

TW_REGISTER_COMPONENT(SphereCollider, tw::Collider) {
    t.Field("center", &SphereCollider::center);
    t.Field("radius", &SphereCollider::radius, &Collider::CheckLength);
}

Collider::ShapeDesc SphereCollider::Describe() const {
    ShapeDesc d;
    d.kind = ShapeDesc::Kind::Sphere;
    d.center = center;
    d.radius = radius;
    return d;
}

}  // namespace tw
