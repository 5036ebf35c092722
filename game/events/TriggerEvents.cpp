/*
 * Turns collider enter and exit callbacks into event calls, filtered by the tags of the other
 * collider's object. For each matching tag the event list fires first, then the conditional hook
 * if one is set. The exit path also hides the button bound by a ButtonEventsAssign on the same
 * object.
 */
#include "game/events/TriggerEvents.h"

#include "engine/physics/Collider.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "game/events/ButtonEventsAssign.h"
#include "game/events/ConditionalTriggerEvents.h"

using namespace tw;

namespace game {

// There is one slot for each direction, so adding a hook replaces the one set before.
void TriggerEvents::AddOnEnterConditionalEvent(ConditionalTriggerEvents* events) { OnEnterConditionalEvents = events; }
void TriggerEvents::AddOnExitConditionalEvent(ConditionalTriggerEvents* events) { OnExitConditionalEvents = events; }
void TriggerEvents::RemoveOnEnterConditionalEvent() { OnEnterConditionalEvents = nullptr; }
void TriggerEvents::RemoveOnExitConditionalEvent() { OnExitConditionalEvents = nullptr; }

void TriggerEvents::OnTriggerEnter(Collider& other) {
    // The list may change what it reads; walk a copy of the tags.
    const std::vector<std::string> tags = TriggerTags;
    // Held as a Ref and tested again before each tag, because a listener may destroy the other
    // object; once the Ref is empty the remaining tags are skipped.
    Ref<SceneObject> otherObject(&other.GetSceneObject());
    for (const std::string& tag : tags) {
        if (!otherObject || !otherObject->CompareTag(tag)) continue;
        OnTriggerEnterEvent.Invoke();
        // The hook is read after the list has fired, so a listener that sets or clears it takes
        // effect in this same pass.
        if (ConditionalTriggerEvents* hook = OnEnterConditionalEvents.Get()) hook->OnEvent();
    }
}

void TriggerEvents::OnTriggerExit(Collider& other) {
    const std::vector<std::string> tags = TriggerTags;
    Ref<SceneObject> otherObject(&other.GetSceneObject());
    for (const std::string& tag : tags) {
        // The button is hidden inside the tag match, so an object with none of the listed tags
        // leaves it on screen.
        if (!otherObject || !otherObject->CompareTag(tag)) continue;
        OnTriggerExitEvent.Invoke();
        if (ConditionalTriggerEvents* hook = OnExitConditionalEvents.Get()) hook->OnEvent();
        // Leaving a zone that binds the action button hides the button (its listeners stay).
        if (auto* binding = GetSceneObject().GetComponent<ButtonEventsAssign>())
            if (Button* button = binding->Button.Get()) button->GetSceneObject().SetActive(false);
    }
}

TW_REGISTER_COMPONENT(TriggerEvents, tw::Component) {
    t.Field("TriggerTags", &TriggerEvents::TriggerTags);
    t.Field("OnTriggerEnterEvent", &TriggerEvents::OnTriggerEnterEvent);
    t.Field("OnTriggerExitEvent", &TriggerEvents::OnTriggerExitEvent);
    t.Field("OnEnterConditionalEvents", &TriggerEvents::OnEnterConditionalEvents);
    t.Field("OnExitConditionalEvents", &TriggerEvents::OnExitConditionalEvents);
    t.Op1("AddOnEnterConditionalEvent", &TriggerEvents::AddOnEnterConditionalEvent);
    t.Op1("AddOnExitConditionalEvent", &TriggerEvents::AddOnExitConditionalEvent);
    t.Op("RemoveOnEnterConditionalEvent", &TriggerEvents::RemoveOnEnterConditionalEvent);
    t.Op("RemoveOnExitConditionalEvent", &TriggerEvents::RemoveOnExitConditionalEvent);
}

}  // namespace game
