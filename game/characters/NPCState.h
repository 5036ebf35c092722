#pragma once
#include <vector>

#include "engine/base/Ref.h"
#include "engine/reflect/TypeDesc.h"
#include "game/characters/Actions.h"

namespace tw {
class Transform;
}

namespace game {

class NPCStateManager;

/// One scripted sequence of a character, edited in the scene as part of an
/// NPCActionTrigger. Step k performs the k-th action and takes the k-th
/// position, each where it exists: the two lists are independent queues.
struct NPCState {
    TW_RECORD;
    /// The character that performs the sequence; required.
    tw::Ref<NPCStateManager> Actor;
    /// One action per step, in order.
    std::vector<Actions> actions;
    /// One world position and orientation per step, in order.
    std::vector<tw::Ref<tw::Transform>> ActionPosition;
    /// Kept with the sequence for level designers; nothing reads it.
    bool repeatLastState = false;
};

}  // namespace game
