/*
 * Steps Bullet's vehicle while the chassis is dynamic, and otherwise writes a resting state into
 * each wheel.
 */
#include "engine/vehicle/detail/CarVehicle.h"

namespace tw::detail {

void CarVehicle::updateAction(btCollisionWorld* world, btScalar step) {
    if (!getRigidBody()->isStaticOrKinematicObject()) {
        btRaycastVehicle::updateAction(world, step);
        return;
    }
    // Without this, contacts and loads from the last dynamic step would linger.
    for (int i = 0; i < getNumWheels(); ++i) {
        btWheelInfo& wheel = getWheelInfo(i);
        wheel.m_raycastInfo.m_isInContact = false;
        wheel.m_raycastInfo.m_groundObject = nullptr;
        wheel.m_raycastInfo.m_suspensionLength = wheel.getSuspensionRestLength();
        wheel.m_wheelsSuspensionForce = 0;
    }
}

}  // namespace tw::detail
