/*
 * Moves its object to the pose of a given transform; a null transform leaves the object as it is.
 */
#include "game/events/PositionRotationSet.h"

#include "engine/physics/Rigidbody.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace game {

void PositionRotationSet::SetPositionAndRotation(tw::Transform* t) {
    if (!t) return;
    // Without this the body would carry its old speed on from the new place.
    if (auto* body = GetSceneObject().GetComponent<tw::Rigidbody>()) body->SetVelocity({0, 0, 0});
    GetTransform().SetPositionAndRotation(t->position(), t->rotation());
}

TW_REGISTER_COMPONENT(PositionRotationSet, tw::Component) {
    t.Op1("SetPositionAndRotation", &PositionRotationSet::SetPositionAndRotation);
}

}  // namespace game
