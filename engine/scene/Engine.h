#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/base/Assert.h"
#include "engine/base/EnabledSet.h"
#include "engine/base/Ref.h"
#include "engine/base/TypeName.h"
#include "engine/base/TypeSlot.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/scene/EngineSystem.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Screen.h"
#include "engine/scene/Time.h"

namespace tw {

/// One engine: its object world and its frame. It owns the active scene, the
/// persistent scene, its systems (input, physics, animation, UI, rendering,
/// audio, the store, the application: each added once, reached with Get<T>),
/// the components' callbacks, routines, deferred destruction, scene loading,
/// time, the screen and the scene-wide instances of the game's managers.
///
/// Everything is reached through the engine that runs it: a component through
/// GetEngine(), a system through its own GetEngine(). Two engines in one
/// process share nothing (tests run several side by side).
///
/// Frame order: BeginFrame -> pending Starts -> fixed steps (FixedUpdate,
/// physics) -> Update -> routines and delayed calls -> animation -> LateUpdate
/// -> UI layout and render -> OnGUI -> end of frame (destruction, scene switch)
/// -> EndFrame (present, audio). Systems take part in the order of their
/// FrameStage.
class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // Scenes.
    [[nodiscard]] Scene& ActiveScene() { return *active_; }
    [[nodiscard]] Scene& PersistentScene() { return *persistent_; }
    [[nodiscard]] const Scene& ActiveScene() const { return *active_; }
    [[nodiscard]] const Scene& PersistentScene() const { return *persistent_; }
    /// Replaces the active scene now: the old one ends, the new one starts.
    void SetActiveScene(std::unique_ptr<Scene> scene);
    /// Moves a top object (with its children) to the persistent scene, which is never unloaded.
    void DontDestroyOnLoad(SceneObject& object);
    /// By path in the active scene, then in the persistent scene.
    [[nodiscard]] SceneObject* Find(std::string_view path) const;
    [[nodiscard]] SceneObject* FindWithTag(std::string_view tag) const;
    template <class T>
    [[nodiscard]] T* FindComponent(bool includeInactive = false) const {
        if (T* t = active_->FindComponent<T>(includeInactive)) return t;
        return persistent_->FindComponent<T>(includeInactive);
    }
    template <class T>
    [[nodiscard]] std::vector<T*> FindComponents(bool includeInactive = false) const {
        std::vector<T*> out;
        active_->FindComponents<T>(out, includeInactive);
        persistent_->FindComponents<T>(out, includeInactive);
        return out;
    }
    /// True when `scene` is this engine's active or persistent scene.
    [[nodiscard]] bool Runs(const Scene* scene) const {
        return scene == active_.get() || scene == persistent_.get();
    }
    [[nodiscard]] SceneManager& GetSceneManager() { return sceneManager_; }

    // Frames.
    /// Runs one frame of `realDelta` seconds (capped at Time::maximumDeltaTime).
    void Step(double realDelta);
    /// Runs frames of `dt` until `seconds` of real time have passed.
    void RunFor(double seconds, double dt = 1.0 / 60.0);
    void Frames(int count, double dt = 1.0 / 60.0);
    /// True while Step runs.
    [[nodiscard]] bool InFrame() const { return inFrame_; }
    [[nodiscard]] Time& GetTime() { return time_; }
    [[nodiscard]] const Time& GetTime() const { return time_; }
    [[nodiscard]] Screen& GetScreen() { return screen_; }
    [[nodiscard]] const Screen& GetScreen() const { return screen_; }
    [[nodiscard]] RoutineScheduler& Routines() { return routines_; }

    // Destruction.
    /// Destroys an object or component at the end of the frame in which `delay`
    /// seconds of game time have passed (0: this frame).
    void Destroy(Object* object, double delay = 0);
    /// Destroys at once: OnDisable, OnDestroy, then the memory.
    void DestroyImmediate(Object* object);

    // Systems.
    /// Makes a system of type T (from `args`), owned by this engine, and takes
    /// it into the frame at its T::kStage. Adding a second T is a programming error.
    template <class T, class... Args>
    T& AddSystem(Args&&... args) {
        static_assert(std::is_base_of_v<EngineSystem, T>, "systems derive from EngineSystem");
        TW_ASSERT(!Find<T>(), "AddSystem: this engine already has a " + ShortTypeName(typeid(T)));
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& system = *owned;
        Adopt(TypeSlot<T>(), std::move(owned), T::kStage);
        return system;
    }
    /// The system of type T. Asking for one the engine does not have is a
    /// programming error (add it at start-up).
    template <class T>
    [[nodiscard]] T& Get() const {
        T* system = Find<T>();
        TW_ASSERT(system, "this engine has no " + ShortTypeName(typeid(T)) +
                              ": add it with AddSystem at start-up (see docs/engine.md)");
        return *system;
    }
    /// The system of type T, or null.
    template <class T>
    [[nodiscard]] T* Find() const {
        const size_t slot = TypeSlot<T>();
        return slot < bySlot_.size() ? static_cast<T*>(bySlot_[slot]) : nullptr;
    }
    /// Takes the system of type T out of the frame and destroys it.
    template <class T>
    void RemoveSystem() {
        Drop(TypeSlot<T>());
    }

    // Scene-wide instances (the game's managers: the first one created registers).
    /// The registered instance of T, or null (none, or destroyed since).
    template <class T>
    [[nodiscard]] T* GetInstance() const {
        const size_t slot = TypeSlot<T>();
        if (slot >= instances_.size()) return nullptr;
        return static_cast<T*>(instances_[slot].Get());
    }
    /// Registers `candidate` as the instance of T unless a live one is registered; true if it registered.
    template <class T>
    bool RegisterInstance(T* candidate) {
        const size_t slot = TypeSlot<T>();
        if (slot >= instances_.size()) instances_.resize(slot + 1);
        if (instances_[slot].IsSet()) return false;
        instances_[slot] = Ref<Object>(candidate);
        return true;
    }

    /// Tells every active component that the application went to the background or came back.
    void BroadcastApplicationPause(bool paused);

    /// Calls `fn` on a component, catching and logging what escapes it.
    static void SafeCall(Component* c, const char* hook, const std::function<void()>& fn);

private:
    friend class SceneObject;
    friend class Component;
    friend class Scene;

    void Adopt(size_t slot, std::unique_ptr<EngineSystem> system, FrameStage stage);
    void Drop(size_t slot);
    void ComponentBecameLive(Component* c);
    void ComponentLeftLive(Component* c);
    void RunPendingStarts();
    void RunFixedSteps();
    void EndOfFrame();
    void NotifyDestroyed(SceneObject& object);

    std::unique_ptr<Scene> active_;
    std::unique_ptr<Scene> persistent_;
    EnabledSet<Component> live_;  // enabled components on active objects, in enable order
    std::vector<Component*> toStart_;
    Time time_;
    Screen screen_;
    RoutineScheduler routines_;
    SceneManager sceneManager_{*this};
    struct PendingDestroy {
        ObjectId id;
        double due;    // game time at which it goes
        double delay;  // as asked, for the comparison's tolerance
    };
    std::vector<PendingDestroy> destroyQueue_;
    std::vector<PendingDestroy> dueScratch_;
    std::vector<std::unique_ptr<EngineSystem>> systems_;  // in the order added
    std::vector<EngineSystem*> bySlot_;                   // by TypeSlot
    std::vector<EngineSystem*> frameOrder_;               // frame systems by stage, then order added
    std::vector<Ref<Object>> instances_;                  // by TypeSlot
    bool inFrame_ = false;
};

}  // namespace tw
