/*
 * Keeps its own copy of the Euler angles, advances y by 100 degrees times the frame's duration,
 * and writes the whole copy back each frame.
 */
#include "game/events/Rotate.h"

#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Transform.h"

namespace game {

void Rotate::Start() { angle = GetTransform().eulerAngles(); }

void Rotate::Update() {
    angle.y += kDegreesPerSecond * GetEngine().GetTime().deltaTime();
    GetTransform().SetEulerAngles(angle);
}

TW_REGISTER_COMPONENT(Rotate, tw::Component) { t.Field("angle", &Rotate::angle); }

}  // namespace game
