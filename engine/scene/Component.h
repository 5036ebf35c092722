#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>

#include "engine/base/Assert.h"
#include "engine/base/EnabledSet.h"
#include "engine/base/Object.h"
#include "engine/base/Ref.h"
#include "engine/routine/RoutineScheduler.h"

namespace tw {

class SceneObject;
class Transform;
class Collider;
class Engine;
class Component;

/// The per-frame hooks a component overrides, as a set of bits (see Component::FrameHooksOf).
using FrameHookMask = uint8_t;

namespace detail {
/// How the scene layer learns the registered name of a component's type
/// ("Activity"): the type registry, above it, installs the lookup when it is
/// first used. Until then (and for unregistered types) names come from C++.
using ComponentTypeNameFn = std::string (*)(const Component&);
void SetComponentTypeNameLookup(ComponentTypeNameFn lookup);
}  // namespace detail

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
    /// The engine that runs this component's scene (see SceneObject::GetEngine);
    /// asking while none does is a programming error.
    [[nodiscard]] Engine& GetEngine() const {
        TW_ASSERT(engine_, "GetEngine on " + DebugName() +
                               ", which no engine runs (not attached, or still being built)");
        return *engine_;
    }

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

    static constexpr FrameHookMask kHookUpdate = 1, kHookFixedUpdate = 2, kHookLateUpdate = 4, kHookOnGUI = 8;
    static constexpr FrameHookMask kAllFrameHooks =
        kHookUpdate | kHookFixedUpdate | kHookLateUpdate | kHookOnGUI;

    /// The per-frame hooks (Update, FixedUpdate, LateUpdate, OnGUI) that type T
    /// or a base between it and Component declares. The engine calls only those,
    /// so an idle component costs nothing per frame; an override may call the
    /// base version. Worked out from the type, where it is known: by
    /// SceneObject::AddComponent<T> and the type registry's factories.
    template <class T>
    [[nodiscard]] static constexpr FrameHookMask FrameHooksOf() {
        static_assert(std::is_base_of_v<Component, T>);
        FrameHookMask m = 0;
        if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) m |= kHookUpdate;
        if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>)
            m |= kHookFixedUpdate;
        if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) m |= kHookLateUpdate;
        if constexpr (!std::is_same_v<decltype(&T::OnGUI), void (Component::*)()>) m |= kHookOnGUI;
        return m;
    }
    /// Which per-frame hooks the engine calls; a component made without its
    /// type known gets all of them. Set before the component is attached.
    void SetFrameHooks(FrameHookMask mask) { frameHooks_ = mask; }
    [[nodiscard]] FrameHookMask GetFrameHooks() const { return frameHooks_; }

    // Lifecycle hooks.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnAnimatorMove() {}
    virtual void OnGUI() {}

private:
    friend class SceneObject;
    friend class Engine;

    SceneObject* owner_ = nullptr;
    Engine* engine_ = nullptr;  // the engine that runs the owner's scene (kept by SceneObject)
    bool enabled_ = true;
    bool awake_ = false;
    bool started_ = false;
    FrameHookMask frameHooks_ = kAllFrameHooks;
    bool live_ = false;        // OnEnable ran and OnDisable has not
    bool destroying_ = false;
    EnabledSlot liveSlot_;  // place in the engine's set of live components
};

}  // namespace tw
