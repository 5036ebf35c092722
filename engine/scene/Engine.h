#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/routine/RoutineScheduler.h"
#include "engine/scene/Scene.h"

namespace tw {

class AsyncOperation;

/// A module above the scene layer that takes part in the frame (input,
/// physics, animation, rendering). Registered with Engine::AddSystem.
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    /// Start of the frame, before fixed steps: devices are read here.
    virtual void BeginFrame() {}
    /// One fixed step, after the components' FixedUpdate: the physics step and its triggers.
    virtual void FixedStep(float /*dt*/) {}
    /// After Update and routines: animation, root motion, IK.
    virtual void Animate(float /*dt*/) {}
    /// After LateUpdate: drawing and the immediate-mode overlay.
    virtual void Render() {}
    /// End of the frame, after destruction and any scene switch.
    virtual void EndFrame() {}
    /// Called when an object is about to be destroyed (to drop caches of it).
    virtual void ObjectDestroyed(SceneObject& /*object*/) {}
};

/// Frame time state; read through Time.
struct TimeState {
    double time = 0;            ///< game time in seconds (scaled)
    double unscaledTime = 0;    ///< real frame time summed, unscaled
    double fixedTime = 0;       ///< game time of the last fixed step
    float deltaTime = 0;        ///< this frame, scaled
    float unscaledDeltaTime = 0;
    float fixedDeltaTime = 0.02f;
    float timeScale = 1;
    float maximumDeltaTime = 1.0f / 3.0f;
    int targetFrameRate = -1;
    unsigned long long frameCount = 0;
    bool inFixedStep = false;
    double fixedAccumulator = 0;
};

/// The engine's object world and its frame: the active scene, the persistent
/// scene, the components' callbacks, routines, deferred destruction and scene
/// switches. One engine is current at a time (the application's, or a test's).
///
/// Frame order: BeginFrame -> pending Starts -> fixed steps (FixedUpdate,
/// physics) -> Update -> routines and delayed calls -> animation -> LateUpdate
/// -> render and OnGUI -> end of frame (destruction, scene switch).
class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    [[nodiscard]] static Engine& Current();
    [[nodiscard]] static bool HasCurrent();

    // Scenes.
    [[nodiscard]] Scene& ActiveScene() { return *active_; }
    [[nodiscard]] Scene& PersistentScene() { return *persistent_; }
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

    // Frames.
    /// Runs one frame of `realDelta` seconds (capped at TimeState::maximumDeltaTime).
    void Step(double realDelta);
    /// Runs frames of `dt` until `seconds` of real time have passed.
    void RunFor(double seconds, double dt = 1.0 / 60.0);
    void Frames(int count, double dt = 1.0 / 60.0);
    [[nodiscard]] TimeState& Time() { return time_; }
    [[nodiscard]] RoutineScheduler& Routines() { return routines_; }

    // Destruction.
    /// Destroys an object or component at the end of the frame in which `delay`
    /// seconds of game time have passed (0: this frame).
    void Destroy(Object* object, double delay = 0);
    /// Destroys at once: OnDisable, OnDestroy, then the memory.
    void DestroyImmediate(Object* object);

    // Scene loading (see SceneManager).
    using SceneFactory = std::function<std::unique_ptr<Scene>(const std::string& name, std::string& error)>;
    void SetSceneFactory(SceneFactory factory) { sceneFactory_ = std::move(factory); }
    [[nodiscard]] const SceneFactory& GetSceneFactory() const { return sceneFactory_; }
    void QueueSceneLoad(std::shared_ptr<AsyncOperation> op);
    [[nodiscard]] bool IsLoadingScene() const { return !loads_.empty(); }

    // Systems.
    void AddSystem(EngineSystem* system);
    void RemoveSystem(EngineSystem* system);

    /// Tells every active component that the application went to the background or came back.
    void BroadcastApplicationPause(bool paused);

    /// Calls `fn` on a component, catching and logging what escapes it.
    static void SafeCall(Component* c, const char* hook, const std::function<void()>& fn);

private:
    friend class SceneObject;
    friend class Component;
    friend class Scene;

    void ComponentBecameLive(Component* c);
    void ComponentLeftLive(Component* c);
    void RunPendingStarts();
    void EndOfFrame();
    void AdvanceLoads();
    void AdvanceLoad(AsyncOperation& op);
    void CompactLive();
    void NotifyDestroyed(SceneObject& object);

    std::unique_ptr<Scene> active_;
    std::unique_ptr<Scene> persistent_;
    std::vector<Component*> live_;       // enabled components on active objects, in enable order
    std::vector<Component*> toStart_;
    bool liveHasGaps_ = false;
    unsigned liveEpoch_ = 0;             // counts compactions of live_
    TimeState time_;
    RoutineScheduler routines_;
    struct PendingDestroy {
        ObjectId id;
        double due;    // game time at which it goes
        double delay;  // as asked, for the comparison's tolerance
    };
    std::vector<PendingDestroy> destroyQueue_;
    std::vector<PendingDestroy> dueScratch_;
    std::vector<std::shared_ptr<AsyncOperation>> loads_;
    SceneFactory sceneFactory_;
    std::vector<EngineSystem*> systems_;
    Engine* previous_ = nullptr;
};

/// Frame timing, as components see it.
class Time {
public:
    /// Seconds of this frame, scaled by the time scale; in a fixed step, the fixed step.
    static float deltaTime();
    static float unscaledDeltaTime();
    static float fixedDeltaTime();
    static double time();
    static double unscaledTime();
    static float timeScale();
    static void SetTimeScale(float scale);
    static unsigned long long frameCount();
    static int targetFrameRate();
    static void SetTargetFrameRate(int fps);
};

}  // namespace tw
