#pragma once
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/events/EventList.h"
#include "engine/reflect/TypeDesc.h"
#include "game/characters/Actions.h"

namespace tw {
class Animator;
class Transform;
}  // namespace tw

namespace game {

/// One conversation, edited in the scene as part of a DialogueTrigger: who
/// speaks, where the camera looks, the sentences, and for each sentence an
/// action for the speaker and an event list fired when the player reads on.
/// The three lists are independent: their lengths need not match.
struct Dialogue {
    TW_RECORD;
    /// The speaker's name, shown in the box.
    std::string name;
    /// The speaking character's animator; receives the sentences' actions. Unset: the last speaker's.
    tw::Ref<tw::Animator> Actor;
    /// What the camera looks at while the box is open; required.
    tw::Ref<tw::Transform> Focus;
    /// When true, closing the box after this dialogue leaves the actor's
    /// "Action" as it is; it also decides how the next dialogue opens.
    bool singleAction = false;
    /// The action for each sentence, in order.
    std::vector<Actions> ActionAnimation;
    /// The event list for each sentence, in order, fired when the player moves past it.
    std::vector<tw::EventList> TriggerEvents;
    /// The sentences, in the order they are shown (rich text).
    std::vector<std::string> sentences;
};

}  // namespace game
