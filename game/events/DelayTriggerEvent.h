#pragma once
#include "engine/base/Ref.h"
#include "engine/events/EventList.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"

namespace tw {
class Text;
class Transform;
}  // namespace tw

namespace game {

/// Fires an event list after a delay, optionally with the camera looking at
/// a point meanwhile (the player's control and on-screen controls go with
/// the focus) and a countdown of whole seconds on screen.
class DelayTriggerEvent final : public tw::Component {
public:
    /// Fired when the delay is over.
    tw::EventList Events;
    /// What the camera looks at during the delay; none: the camera is left alone.
    tw::Ref<tw::Transform> FocusPoint;
    /// With a FocusPoint: release the camera when the delay is over (true),
    /// or leave it looking (false).
    bool foucsAuto = false;
    /// Shows the seconds left during the delay, rounded to the nearest whole one; none: no countdown.
    tw::Ref<tw::Text> TimerText;

    /// Starts one delay of `time` seconds. Each call is a delay of its own;
    /// nothing cancels a running one.
    void TriggerEvent(float time);

private:
    tw::Routine Delay(float time);
};

}  // namespace game
