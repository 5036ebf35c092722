#pragma once
#include <string>
#include <vector>

#include "engine/events/EventList.h"
#include "engine/reflect/TypeDesc.h"
#include "engine/scene/Component.h"

namespace tw {

/// What a receiver does when it hears one signal: the event list to fire.
struct SignalReaction {
    TW_RECORD;
    std::string signal;
    EventList events;
};

/// Turns a timeline's signals into event-list calls: a Signal track bound to
/// this object fires, at each signal's time, every reaction whose `signal`
/// is that signal's name, in list order. In content:
///
///   { "type": "SignalReceiver", "reactions": [
///       { "signal": "Alarm", "events": [ { "target": "/Clock", "call": "AudioSource.Play" } ] } ] }
class SignalReceiver final : public Component {
public:
    std::vector<SignalReaction> reactions;

    /// Fires the reactions to `signal`; a name no reaction has is reported as a warning.
    void Receive(const std::string& signal);
};

}  // namespace tw
