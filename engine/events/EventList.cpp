/*
 * Runs the two halves of an event list, calls read from scene JSON and functions added at run
 * time, and converts the calls to and from JSON. On load the type descriptor passes each array
 * entry to ReadEventCall, which resolves target and operation once and stores them in an
 * EventCall. Invoke then works from those stored results without looking up a name again. Faults
 * in content go to the ReadContext and fail the read, while a std::exception thrown during an
 * invoke is logged and the next callback still runs.
 */
#include "engine/events/EventList.h"

#include <algorithm>
#include <exception>

#include "engine/base/Log.h"
#include "engine/base/Strings.h"
#include "engine/reflect/MemberPath.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"

namespace tw {

void EventList::Invoke() const {
    // Snapshot first: what the calls do to this list counts from the next invoke.
    if (calls_.empty() && listeners_.empty()) return;
    std::vector<EventCall> calls = calls_;
    // Copying the shared_ptrs keeps each function alive while it runs, even if it removes itself
    // from the list.
    std::vector<std::shared_ptr<Listener>> listeners;
    listeners.reserve(listeners_.size());
    for (const Entry& e : listeners_) listeners.push_back(e.fn);
    for (const EventCall& c : calls) Call(c);
    for (const auto& l : listeners) {
        try {
            (*l)();
        } catch (const std::exception& ex) {
            Log::Error(std::string("Exception in an event listener: ") + ex.what());
        }
    }
}

void EventList::Call(const EventCall& call) {
    Object* target = call.target.Get();
    if (!target || !call.op) return;  // the target was destroyed: nothing to call
    // `invoke` takes an untyped pointer, so the Object* must first become a pointer to the type
    // that owns the operation. Null skips the call.
    void* self = call.op->owner->cast(target);
    if (!self) return;
    try {
        call.op->invoke(self, call.arg.get());
    } catch (const std::exception& ex) {
        Log::Error("Exception in " + call.call + " on " + target->DebugName() + ": " + ex.what(), target);
    }
}

EventList::ListenerId EventList::AddListener(Listener listener) {
    // Ids count up from 1 and removal does not free one for reuse, so a stale id does not hit a
    // newer listener unless the counter wraps.
    ListenerId id = nextId_++;
    listeners_.push_back({id, std::make_shared<Listener>(std::move(listener))});
    return id;
}

void EventList::RemoveListener(ListenerId id) {
    listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(), [id](const Entry& e) { return e.id == id; }),
                     listeners_.end());
}

void EventList::RemoveAllListeners() { listeners_.clear(); }

namespace detail {

// A fault that leaves the rest readable only clears `ok`, so one pass can report several; a fault
// that leaves nothing to go on returns at once. After false, `out` may be partly filled and the
// caller must drop it.
bool ReadEventCall(EventCall& out, const Json& j, ReadContext& ctx) {
    if (!j.is_object()) {
        ctx.Fault("expected an event entry { \"target\": PATH, \"call\": \"Type.Operation\" }, got " + JsonKind(j));
        return false;
    }
    bool ok = true;
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (it.key() != "target" && it.key() != "call" && it.key() != "arg") {
            ReadContext::Scope s(ctx, it.key());
            ctx.Fault("unknown key \"" + it.key() + "\" in an event entry (target, call, arg)");
            ok = false;
        }
    }
    if (!j.contains("target") || !j["target"].is_string()) {
        ReadContext::Scope s(ctx, "target");
        ctx.Fault("an event entry needs a target path");
        return false;
    }
    if (!j.contains("call") || !j["call"].is_string()) {
        ReadContext::Scope s(ctx, "call");
        ctx.Fault("an event entry needs a call \"Type.Operation\"");
        return false;
    }
    out.targetPath = j["target"].get<std::string>();
    out.call = j["call"].get<std::string>();
    const Json* arg = j.contains("arg") ? &j["arg"] : nullptr;
    if (arg) out.argJson = *arg;

    SceneObject* object = nullptr;
    {
        ReadContext::Scope s(ctx, "target");
        object = ctx.ResolveObject(out.targetPath);
        if (!object) {
            ctx.Fault("unresolved path \"" + out.targetPath + "\"");
            ok = false;
        }
    }
    const OpInfo* op = nullptr;
    const TypeInfo* type = nullptr;
    std::string typeName;
    {
        ReadContext::Scope s(ctx, "call");
        // "Type.Operation", or "Type.Operation(param)" naming the overload.
        const std::optional<MemberPath> member = MemberPath::Parse(out.call);
        // The object comes from "target", so a member path that names an object itself is refused.
        if (!member || !member->object.empty()) {
            ctx.Fault("expected \"Type.Operation\", got \"" + out.call + "\"");
            return false;
        }
        const std::optional<std::string_view> named = member->Signature();
        const bool explicitSignature = named.has_value();
        const std::string signature(named.value_or(std::string_view()));
        typeName = std::string(member->type);
        const std::string opName(member->Name());
        type = TypeRegistry::Find(typeName);
        // Records and assets are registered types too, but an event cannot call into them, so they
        // are reported like unregistered names.
        if (!type || type->kind == TypeKind::Record || type->kind == TypeKind::Asset) {
            ctx.Fault("unknown type \"" + typeName + "\"");
            return false;
        }
        std::vector<const OpInfo*> ops = type->FindOps(opName);
        if (ops.empty()) {
            ctx.Fault("unknown operation \"" + opName + "\" of " + typeName);
            return false;
        }
        // Parentheses in the call settle the overload by signature alone, and the argument is not
        // passed on. Without them the JSON argument, or its absence, guides the choice.
        op = explicitSignature && signature.empty()
                 ? TypeRegistry::ChooseOverload(ops, nullptr, {})
                 : TypeRegistry::ChooseOverload(ops, explicitSignature ? nullptr : arg, signature);
        if (!op) {
            std::vector<std::string> sigs;
            for (const OpInfo* o : ops) sigs.push_back(o->Signature());
            ctx.Fault("no overload of " + typeName + "." + opName + " takes " +
                      (arg ? JsonKind(*arg) : std::string("no argument")) + " (there is " + str::Join(sigs, ", ") +
                      ")");
            return false;
        }
        // An overload named by its signature was chosen without looking at the argument, so both
        // mismatches are still possible here. This check also guarantees that `arg` is not null
        // when parseArg reads it below.
        if (op->param && !arg) {
            ctx.Fault(typeName + "." + op->Signature() + " needs an \"arg\"");
            return false;
        }
        if (!op->param && arg) {
            ctx.Fault(typeName + "." + opName + "() takes no argument");
            return false;
        }
    }
    out.op = op;
    if (op->param) {
        ReadContext::Scope s(ctx, "arg");
        out.arg = op->parseArg(*arg, ctx);
        if (!out.arg) ok = false;
    }
    // Held back until now so that a bad target path does not hide faults in the call or its
    // argument.
    if (!object) return false;
    // The target must carry the component the call names.
    Object* owner = FindMemberOwner(*object, *type);
    if (!owner) {
        ctx.Fault("\"" + out.targetPath + "\" has no " + typeName + " component");
        return false;
    }
    // The reference holds the owner that was found, not the path's object, so when that owner is a
    // component, destroying it alone is enough to make Call skip the entry.
    out.target = Ref<Object>(owner);
    return ok;
}

namespace {

class EventListTypeDesc : public TypeDesc {
public:
    std::string Name() const override { return "event list"; }
    // All or nothing: entries are gathered in a local vector and the list changes only when every
    // one was read, so a failed read leaves the old calls in place. A bad entry does not stop the
    // loop, so later ones are checked too. Null clears the calls, and run-time listeners are kept
    // in every case.
    bool Read(void* dst, const Json& j, ReadContext& ctx) const override {
        auto& list = *static_cast<EventList*>(dst);
        if (j.is_null()) {
            list.ClearCalls();
            return true;
        }
        if (!j.is_array()) {
            ctx.Fault("expected an event list (a list of { target, call, arg }), got " + JsonKind(j));
            return false;
        }
        std::vector<EventCall> calls;
        bool ok = true;
        for (size_t i = 0; i < j.size(); ++i) {
            ReadContext::Scope s(ctx, i);
            EventCall c;
            if (ReadEventCall(c, j[i], ctx)) {
                calls.push_back(std::move(c));
            } else {
                ok = false;
            }
        }
        if (!ok) return false;
        list.ClearCalls();
        for (EventCall& c : calls) list.AddCall(std::move(c));
        return true;
    }
    // Saves the text as it was read, not the resolved pointers, so a call whose target has since
    // been destroyed is still written. Run-time listeners have no JSON form and are left out.
    Json Write(const void* src) const override {
        const auto& list = *static_cast<const EventList*>(src);
        Json arr = Json::array();
        for (const EventCall& c : list.Calls()) {
            Json e = {{"target", c.targetPath}, {"call", c.call}};
            if (!c.argJson.is_null()) e["arg"] = c.argJson;
            arr.push_back(std::move(e));
        }
        return arr;
    }
    int Match(const Json& j) const override { return j.is_array() ? 1 : 0; }
};

}  // namespace

const TypeDesc* EventListDesc() {
    // One shared instance is enough, as the descriptor has no state; it is built on first use.
    static EventListTypeDesc d;
    return &d;
}

}  // namespace detail
}  // namespace tw
