#pragma once
#include <functional>
#include <string>

#include "engine/base/Object.h"
#include "engine/base/Ref.h"
#include "engine/routine/RoutineScheduler.h"

namespace tw {

class SceneObject;
class Transform;
class Collider;
class Engine;

/// Behaviour attached to a scene object. The engine calls the hooks below in
/// the order and under the rules of its object model (see docs/engine.md):
/// components of inactive objects and disabled components get no callbacks,
/// Awake runs once when the object is first active, OnEnable each time the
/// component becomes active and enabled, Start once before its first Update.
/// An exception escaping a hook is logged with the object's path and the frame goes on.
class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    [[nodiscard]] SceneObject& GetSceneObject() const { return *owner_; }
    [[nodiscard]] Transform& GetTransform() const;

    /// The component's own switch.
    [[nodiscard]] bool enabled() const { return enabled_; }
    void SetEnabled(bool value);
    /// Enabled and on an object that is active in the hierarchy.
    [[nodiscard]] bool isActiveAndEnabled() const;

    /// Starts a routine owned by this component: runs it at once up to its first
    /// wait. The routine ends when the object becomes inactive or is destroyed,
    /// or on StopAllRoutines; disabling the component alone does not end it.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();
    /// Calls `fn` after `seconds` of game time, under the same rules as routines.
    void Invoke(std::function<void()> fn, double seconds);

    /// The registered type name ("Activity"), or the C++ name if unregistered.
    [[nodiscard]] std::string TypeName() const;
    [[nodiscard]] std::string DebugName() const override;

    // Lifecycle hooks.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // The base versions of the per-frame hooks (Update, FixedUpdate, LateUpdate,
    // OnGUI) note that they are not overridden, so the engine stops calling them
    // for this component: an idle component costs nothing per frame. An override
    // need not (and should not) call them.
    virtual void Update() { frameHooks_ &= ~kHookUpdate; }
    virtual void FixedUpdate() { frameHooks_ &= ~kHookFixedUpdate; }
    virtual void LateUpdate() { frameHooks_ &= ~kHookLateUpdate; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnAnimatorMove() {}
    virtual void OnGUI() { frameHooks_ &= ~kHookOnGUI; }

private:
    friend class SceneObject;
    friend class Engine;

    SceneObject* owner_ = nullptr;
    bool enabled_ = true;
    bool awake_ = false;
    bool started_ = false;
    static constexpr unsigned char kHookUpdate = 1, kHookFixedUpdate = 2, kHookLateUpdate = 4, kHookOnGUI = 8;
    unsigned char frameHooks_ = kHookUpdate | kHookFixedUpdate | kHookLateUpdate | kHookOnGUI;
    bool live_ = false;        // OnEnable ran and OnDisable has not
    bool destroying_ = false;
    int liveIndex_ = -1;       // slot in the engine's live list (or the one it left)
    unsigned liveEpoch_ = 0;   // the live list's compaction count when it left its slot
};

}  // namespace tw
