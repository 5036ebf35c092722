#pragma once
#include <btBulletDynamicsCommon.h>

namespace tw::detail {

/// Bullet's raycast vehicle that rests while its chassis is kinematic: Bullet's
/// own divides by the chassis' mass, which a kinematic body does not have.
/// Resting, its wheels report no ground contact.
class CarVehicle final : public btRaycastVehicle {
public:
    using btRaycastVehicle::btRaycastVehicle;
    void updateAction(btCollisionWorld* world, btScalar step) override;
};

}  // namespace tw::detail
