/*
 * Switches a component on and off and ties its routines to it. SetEnabled runs the hooks that a
 * change calls for and keeps the engine's set of live components in step with live_. Routine calls
 * go to the engine's scheduler under the component's object id, which lets one StopOwner call end
 * them all.
 */
#include "engine/scene/Component.h"

#include <typeinfo>

#include "engine/base/Log.h"
#include "engine/base/TypeName.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"

namespace tw {

namespace detail {
namespace {
ComponentTypeNameFn gTypeNameLookup = nullptr;
}
void SetComponentTypeNameLookup(ComponentTypeNameFn lookup) {
    gTypeNameLookup = lookup;
}
}  // namespace detail

Component::~Component() {
    // Destruction normally ended the routines already; this covers a component
    // dropped with an object that was never torn down.
    if (engine_) engine_->Routines().StopOwner(GetId());
}

Transform& Component::GetTransform() const { return owner_->GetTransform(); }

void Component::SetEnabled(bool value) {
    if (enabled_ == value) return;
    enabled_ = value;
    // On an inactive object only the switch is stored; no hook runs here.
    if (!owner_ || !owner_->activeInHierarchy() || destroying_) return;
    Engine& engine = GetEngine();
    if (value) {
        if (!awake_) {
            // Set before the call, so that a SetEnabled made inside Awake cannot run Awake again.
            awake_ = true;
            Engine::SafeCall(this, "Awake", [this] { Awake(); });
        }
        // Checked afresh because Awake may have disabled the component, deactivated the object, or
        // already gone live through a nested SetEnabled.
        if (enabled_ && !live_ && owner_->activeInHierarchy()) {
            live_ = true;
            engine.ComponentBecameLive(this);
            Engine::SafeCall(this, "OnEnable", [this] { OnEnable(); });
        }
    } else if (live_) {
        // Cleared before the hook, so a nested SetEnabled(false) cannot run OnDisable twice.
        live_ = false;
        engine.ComponentLeftLive(this);
        Engine::SafeCall(this, "OnDisable", [this] { OnDisable(); });
    }
}

bool Component::isActiveAndEnabled() const { return enabled_ && owner_ && owner_->activeInHierarchy(); }

RoutineHandle Component::StartRoutine(Routine routine) {
    if (!owner_ || !owner_->activeInHierarchy() || destroying_) {
        // As a routine on an inactive object could never run, it is refused.
        Log::Error("StartRoutine on " + DebugName() + ", whose object is inactive: the routine does not run", this);
        return {};
    }
    return GetEngine().Routines().Start(std::move(routine), GetId());
}

void Component::StopRoutine(RoutineHandle handle) {
    if (engine_) engine_->Routines().Stop(handle);
}

void Component::StopAllRoutines() {
    if (engine_) engine_->Routines().StopOwner(GetId());
}

namespace {
// `fn` is taken by value so that it lives in the coroutine frame until the wait is over.
Routine InvokeAfter(std::function<void()> fn, double seconds) {
    co_await Wait(seconds);
    fn();
}
}  // namespace

void Component::Invoke(std::function<void()> fn, double seconds) {
    // The handle is dropped, so a pending call cannot be stopped singly, only with the component's
    // other routines. If StartRoutine refuses, `fn` is never called.
    StartRoutine(InvokeAfter(std::move(fn), seconds));
}

std::string Component::TypeName() const {
    if (detail::gTypeNameLookup) {
        std::string name = detail::gTypeNameLookup(*this);
        // An empty name means the lookup does not know the type, and the C++ name is used.
        if (!name.empty()) return name;
    }
    return ShortTypeName(typeid(*this));
}

std::string Component::DebugName() const {
    return (owner_ ? owner_->Path() : std::string("(detached)")) + ":" + TypeName();
}

}  // namespace tw
