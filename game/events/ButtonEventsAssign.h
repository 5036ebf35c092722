#pragma once
#include "engine/base/Ref.h"
#include "engine/events/EventList.h"
#include "engine/scene/Component.h"
#include "game/core/ButtonSpriteType.h"

namespace tw {
class Button;
}

namespace game {

class ConditionalTriggerEvents;

/// Binds the HUD's shared action button to one step of the story: shows it,
/// gives it an icon and makes the next tap run this component's lists once.
class ButtonEventsAssign final : public tw::Component {
public:
    tw::Ref<tw::Button> Button;
    ButtonSpriteType Sprite = ButtonSpriteType::None;
    tw::EventList OnButtonClick;
    tw::Ref<ConditionalTriggerEvents> ConditionalEvents;

    /// Shows the button, makes this component its only run-time click listener
    /// and sets its icon (unless Sprite is None).
    void AssignEvents();
    /// The click handler AssignEvents installs: the lists, then unbind and hide.
    void Events();
    void AddConditionalEvent(ConditionalTriggerEvents* events);
    void RemoveConditionalEvent();
};

}  // namespace game
