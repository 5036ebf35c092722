/*
 * Runs a delay as a routine: take the camera focus, wait, give the focus back if asked, then fire
 * the list. The wait is a per-frame countdown when a text is set and a plain timed wait otherwise.
 */
#include "game/events/DelayTriggerEvent.h"

#include <cmath>
#include <string>

#include "engine/base/Math.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Text.h"
#include "game/camera/CameraManager.h"

using namespace tw;

namespace game {

void DelayTriggerEvent::TriggerEvent(float time) {
    // A time that is no number would count down for ever.
    if (!std::isfinite(time)) time = 0;
    StartRoutine(Delay(time));
}

Routine DelayTriggerEvent::Delay(float time) {
    if (Transform* focus = FocusPoint.Get())
        if (CameraManager* camera = CameraManager::Instance(GetEngine())) camera->FocusThis(true, focus);

    if (Text* text = TimerText.Get()) {
        // The countdown: the seconds left, to the nearest whole one, each frame.
        float remaining = time;
        // MoveTowards stops at 0 without passing it, so a long last frame still ends the loop.
        while (!math::Approximately(remaining, 0)) {
            // The text can be destroyed between frames, so it is fetched again each time; once
            // gone, the countdown ends early and the steps below follow at once.
            if ((text = TimerText.Get()) == nullptr) break;
            text->GetSceneObject().SetActive(true);
            remaining = math::MoveTowards(remaining, 0, GetEngine().GetTime().deltaTime());
            // Halves round away from zero: 2.5 s left shows 3, 2.4 shows 2, and anything under 0.5
            // shows 0.
            text->text = std::to_string(std::lround(remaining));
            co_await NextFrame();
        }
        if ((text = TimerText.Get()) != nullptr) text->GetSceneObject().SetActive(false);
    } else {
        co_await Wait(time);
    }

    // Released before the list fires, so a focus taken by the list is not undone here.
    if (FocusPoint && foucsAuto)
        if (CameraManager* camera = CameraManager::Instance(GetEngine())) camera->FocusThis(false, nullptr);
    Events.Invoke();
}

TW_REGISTER_COMPONENT(DelayTriggerEvent, tw::Component) {
    t.Field("Events", &DelayTriggerEvent::Events);
    t.Field("FocusPoint", &DelayTriggerEvent::FocusPoint);
    t.Field("foucsAuto", &DelayTriggerEvent::foucsAuto);
    t.Field("TimerText", &DelayTriggerEvent::TimerText);
    t.Op1("TriggerEvent", &DelayTriggerEvent::TriggerEvent);
}

}  // namespace game
