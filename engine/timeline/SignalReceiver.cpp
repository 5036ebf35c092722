#include "engine/timeline/SignalReceiver.h"

#include "engine/base/Log.h"
#include "engine/reflect/TypeBuilder.h"

namespace tw {

TW_REGISTER_RECORD(SignalReaction) {
    t.Field("signal", &SignalReaction::signal);
    t.Field("events", &SignalReaction::events);
}

TW_REGISTER_COMPONENT(SignalReceiver, tw::Component) {
    t.Field("reactions", &SignalReceiver::reactions);
    t.Op1("Receive", &SignalReceiver::Receive);
}

void SignalReceiver::Receive(const std::string& signal) {
    bool heard = false;
    // By index: a reaction may change the list (an invoke runs on its own snapshot).
    for (size_t i = 0; i < reactions.size(); ++i) {
        if (reactions[i].signal != signal) continue;
        heard = true;
        reactions[i].events.Invoke();
    }
    if (!heard) Log::Warning("SignalReceiver: no reaction to the signal \"" + signal + "\"", this);
}

}  // namespace tw
