#pragma once
// A component for lifecycle tests: it notes every hook the engine gives it, so a
// test reads as a story (build, step, check what happened).
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"

namespace tw::test {

/// Notes each hook as "Name.Hook" in a shared log and counts it. Once-only hooks
/// (Awake, OnEnable, Start, OnDisable, OnDestroy) always go to the log; the
/// per-frame hooks only when `logFrameHooks` is set. `on[hook]` runs after the
/// hook is noted, so a test can make a hook do something (throw, deactivate...).
class Recorder : public Component {
public:
    Recorder(std::vector<std::string>* log, std::string name) : log_(log), name_(std::move(name)) {}

    void Awake() override { Note("Awake", false); }
    void OnEnable() override { Note("OnEnable", false); }
    void Start() override { Note("Start", false); }
    void Update() override { Note("Update", true); }
    void FixedUpdate() override { Note("FixedUpdate", true); }
    void LateUpdate() override { Note("LateUpdate", true); }
    void OnGUI() override { Note("OnGUI", true); }
    void OnDisable() override { Note("OnDisable", false); }
    void OnDestroy() override { Note("OnDestroy", false); }

    /// How many times `hook` ran.
    [[nodiscard]] int Count(const std::string& hook) const {
        auto it = counts_.find(hook);
        return it == counts_.end() ? 0 : it->second;
    }

    bool logFrameHooks = false;
    std::map<std::string, std::function<void(Recorder&)>> on;

private:
    void Note(const char* hook, bool frameHook) {
        ++counts_[hook];
        if (log_ && (!frameHook || logFrameHooks)) log_->push_back(name_ + "." + hook);
        auto it = on.find(hook);
        if (it == on.end()) return;
        // A copy: the action may change `on` or destroy this component.
        std::function<void(Recorder&)> action = it->second;
        action(*this);
    }

    std::vector<std::string>* log_;
    std::string name_;
    std::map<std::string, int> counts_;
};

/// Adds a recorder named `name` to `object`; `configure` runs first, so that it
/// can set up actions for the Awake and OnEnable that may follow at once.
inline Recorder* AddRecorder(SceneObject& object, std::vector<std::string>* log, std::string name,
                             const std::function<void(Recorder&)>& configure = {}) {
    auto r = std::make_unique<Recorder>(log, std::move(name));
    if (configure) configure(*r);
    return static_cast<Recorder*>(object.AddComponent(std::move(r)));
}

}  // namespace tw::test
