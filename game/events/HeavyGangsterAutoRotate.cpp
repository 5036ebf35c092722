/*
 * Applies a constant turn on each physics step.
 */
#include "game/events/HeavyGangsterAutoRotate.h"

#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Transform.h"

namespace game {

// Overwrites the edited value: 90 degrees with a starting frame of 0.02 s becomes 1.8 degrees per
// step.
void HeavyGangsterAutoRotate::Start() { rotation *= GetEngine().GetTime().deltaTime(); }

void HeavyGangsterAutoRotate::FixedUpdate() { GetTransform().Rotate(rotation); }

TW_REGISTER_COMPONENT(HeavyGangsterAutoRotate, tw::Component) {
    t.Field("rotation", &HeavyGangsterAutoRotate::rotation);
}

}  // namespace game
