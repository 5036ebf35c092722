/*
 * Registers the fields of a character sequence as a reflected record, the type of the state field
 * that NPCActionTrigger registers.
 */
#include "game/characters/NPCState.h"

#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/Transform.h"
#include "game/characters/NPCStateManager.h"

namespace game {

TW_REGISTER_RECORD(NPCState) {
    t.Field("Actor", &NPCState::Actor);
    t.Field("actions", &NPCState::actions);
    t.Field("ActionPosition", &NPCState::ActionPosition);
    t.Field("repeatLastState", &NPCState::repeatLastState);
}

}  // namespace game
