#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/reflect/TypeDesc.h"

namespace tw {

struct OpInfo;

/// One scene-configured call of an event list: an operation of a target
/// (a scene object or one of its components) with at most one constant argument.
struct EventCall {
    Ref<Object> target;            ///< the scene object or component; unset when it has been destroyed
    const OpInfo* op = nullptr;
    std::shared_ptr<void> arg;     ///< parsed argument of the operation's parameter type, or null
    Json argJson;                  ///< the argument as written, for saving and messages
    std::string targetPath;        ///< as written in content
    std::string call;              ///< "Component.Operation" as written
};

/// An ordered list of callbacks: the calls configured in the scene, in order,
/// then the listeners added at run time, in the order added. Invoking works on
/// a snapshot, so a listener may add or remove listeners (itself included) and
/// the change counts from the next invoke. RemoveAllListeners removes run-time
/// listeners only.
class EventList {
public:
    using Listener = std::function<void()>;
    using ListenerId = unsigned;

    void Invoke() const;

    /// Adds a run-time listener; the id removes it again.
    ListenerId AddListener(Listener listener);
    void RemoveListener(ListenerId id);
    void RemoveAllListeners();

    void AddCall(EventCall call) { calls_.push_back(std::move(call)); }
    void ClearCalls() { calls_.clear(); }
    [[nodiscard]] const std::vector<EventCall>& Calls() const { return calls_; }
    [[nodiscard]] size_t ListenerCount() const { return listeners_.size(); }
    /// No scene calls and no listeners.
    [[nodiscard]] bool IsEmpty() const { return calls_.empty() && listeners_.empty(); }

    /// Calls one configured entry (used by Invoke and by the automation driver).
    static void Call(const EventCall& call);

private:
    struct Entry {
        ListenerId id;
        std::shared_ptr<Listener> fn;
    };
    std::vector<EventCall> calls_;
    std::vector<Entry> listeners_;
    ListenerId nextId_ = 1;
};

namespace detail {
const TypeDesc* EventListDesc();
/// Reads one "target/call/arg" entry; records faults in ctx.
bool ReadEventCall(EventCall& out, const Json& j, ReadContext& ctx);
}  // namespace detail

template <>
struct TypeDescFor<EventList> {
    static const TypeDesc* Get() { return detail::EventListDesc(); }
};

}  // namespace tw
