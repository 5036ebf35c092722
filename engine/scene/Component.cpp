#include "engine/scene/Component.h"

#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>

#include "engine/base/Log.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"

namespace tw {

namespace detail {
std::string (*gComponentTypeName)(const Component&) = nullptr;
}

Component::~Component() {
    if (Engine::HasCurrent()) Engine::Current().Routines().StopOwner(GetId());
}

Transform& Component::GetTransform() const { return owner_->GetTransform(); }

void Component::SetEnabled(bool value) {
    if (enabled_ == value) return;
    enabled_ = value;
    if (!owner_ || !owner_->activeInHierarchy() || destroying_) return;
    Engine& engine = Engine::Current();
    if (value) {
        if (!awake_) {
            awake_ = true;
            Engine::SafeCall(this, "Awake", [this] { Awake(); });
        }
        if (enabled_ && !live_ && owner_->activeInHierarchy()) {
            live_ = true;
            engine.ComponentBecameLive(this);
            Engine::SafeCall(this, "OnEnable", [this] { OnEnable(); });
        }
    } else if (live_) {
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
    return Engine::Current().Routines().Start(std::move(routine), GetId());
}

void Component::StopRoutine(RoutineHandle handle) { Engine::Current().Routines().Stop(handle); }

void Component::StopAllRoutines() { Engine::Current().Routines().StopOwner(GetId()); }

namespace {
Routine InvokeAfter(std::function<void()> fn, double seconds) {
    co_await Wait(seconds);
    fn();
}
}  // namespace

void Component::Invoke(std::function<void()> fn, double seconds) {
    StartRoutine(InvokeAfter(std::move(fn), seconds));
}

std::string Component::TypeName() const {
    if (detail::gComponentTypeName) {
        std::string name = detail::gComponentTypeName(*this);
        if (!name.empty()) return name;
    }
    int status = 0;
    const char* mangled = typeid(*this).name();
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string out = status == 0 && demangled ? demangled : mangled;
    std::free(demangled);
    size_t colon = out.rfind("::");
    return colon == std::string::npos ? out : out.substr(colon + 2);
}

std::string Component::DebugName() const {
    return (owner_ ? owner_->Path() : std::string("(detached)")) + ":" + TypeName();
}

}  // namespace tw
