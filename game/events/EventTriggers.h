#pragma once
#include "engine/events/EventList.h"
#include "engine/scene/Component.h"

namespace game {

/// Fires OnEnableEvent every time its object becomes active, and OnStartEvent
/// once, when the component first starts.
class EventTriggers final : public tw::Component {
public:
    tw::EventList OnEnableEvent;
    tw::EventList OnStartEvent;

    void OnEnable() override;
    void Start() override;
};

}  // namespace game
