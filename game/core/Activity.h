#pragma once
#include <memory>
#include <string>

#include "engine/base/Ref.h"
#include "engine/events/EventList.h"
#include "engine/scene/Component.h"
#include "game/core/TimeSettings.h"

namespace game {

class UIManager;

/// One level: a scripted situation of the gameplay scene. When its object is
/// enabled it sets the HUD clock, applies its time of day, reports its start and,
/// after OnInitDelayTimer, fires OnInit. Its completion pays the reward, plays the
/// completion sound, reports and fires OnComplete.
class Activity final : public tw::Component {
public:
    int Cash = 100;                       ///< reward paid on completion
    std::string Time = "7:00 AM";         ///< clock text shown when it starts
    std::shared_ptr<TimeSettings> timesetting;
    float OnInitDelayTimer = 0;           ///< seconds of game time before OnInit
    float OnCompleteDelayTimer = 0;       ///< kept with the settings; nothing reads it
    tw::EventList OnInit;
    tw::EventList OnComplete;
    tw::EventList OnFailed;
    tw::Ref<UIManager> UI;                ///< taken from the HUD each time the activity starts

    /// The start steps: clock text, time of day, analytics.
    void Init();
    /// Starts the start routine again: OnInit fires once more after the delay.
    void OnActivityInit();
    /// Completes after `delay` seconds of game time (unless the object is disabled first).
    void ActivityComplete(float delay);
    /// Completes at once. Each call pays again and fires OnComplete again.
    void ActivityComplete();
    /// Fires OnFailed; nothing else.
    void ActivityFailed();

    void Awake() override;
    void OnEnable() override;

private:
    tw::Routine StartSequence(float delay);
    tw::Routine CompleteAfter(float delay);
};

}  // namespace game
