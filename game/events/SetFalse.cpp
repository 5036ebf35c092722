/*
 * Queues a delayed call at start that hides the object; the callback holds a Ref and does nothing
 * once the component is gone.
 */
#include "game/events/SetFalse.h"

#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/SceneObject.h"

namespace game {

void SetFalse::Start() {
    tw::Ref<SetFalse> self(this);
    Invoke([self] {
        if (SetFalse* s = self.Get()) s->SetFalseFun();
    }, kDelay);
}

void SetFalse::SetFalseFun() { GetSceneObject().SetActive(false); }

TW_REGISTER_COMPONENT(SetFalse, tw::Component) {}

}  // namespace game
