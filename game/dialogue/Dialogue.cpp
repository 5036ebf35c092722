/*
 * Registers the fields of a dialogue by name with the reflection layer, which lets a scene fill
 * them in as part of the DialogueTrigger that holds them.
 */
#include "game/dialogue/Dialogue.h"

#include "engine/anim/Animator.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/Transform.h"

namespace game {

TW_REGISTER_RECORD(Dialogue) {
    t.Field("name", &Dialogue::name);
    t.Field("Actor", &Dialogue::Actor);
    t.Field("Focus", &Dialogue::Focus);
    t.Field("singleAction", &Dialogue::singleAction);
    t.Field("ActionAnimation", &Dialogue::ActionAnimation);
    t.Field("TriggerEvents", &Dialogue::TriggerEvents);
    t.Field("sentences", &Dialogue::sentences);
}

}  // namespace game
