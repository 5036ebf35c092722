/*
 * Runs the listeners bound to a button at the moment of the call; with no button set it does
 * nothing.
 */
#include "game/events/ButtonInvoker.h"

#include "engine/reflect/TypeBuilder.h"
#include "engine/ui/Button.h"

namespace game {

void ButtonInvoker::OnClickInvokeButtton() {
    if (tw::Button* b = Button.Get()) b->onClick.Invoke();
}

TW_REGISTER_COMPONENT(ButtonInvoker, tw::Component) {
    t.Field("Button", &ButtonInvoker::Button);
    t.Op("OnClickInvokeButtton", &ButtonInvoker::OnClickInvokeButtton);
}

}  // namespace game
