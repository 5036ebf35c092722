#pragma once
#include <cstdint>

namespace tw {

class Engine;
class SceneObject;

/// Where a system takes part in the frame. Systems run in this order in
/// every hook, whatever order they were added in, so the input system always
/// reads the devices before the UI dispatches pointer events, and the canvases
/// are laid out before the renderer draws them:
///
///   BeginFrame: Input, Pointer    FixedStep: Physics    Animate: Animation
///   Render: UiLayout, Render      EndFrame: Render (present), Audio
///
/// `Service` systems (the store, the application) hold state the frame reads
/// and take no part in it.
enum class FrameStage : uint8_t { Input, Pointer, Physics, Animation, UiLayout, Render, Audio, Service };

/// A module above the scene layer that belongs to one engine: a part of the
/// frame (input, physics, animation, UI, rendering, audio) or a service
/// (the store, the application). An engine owns its systems; components and
/// other systems reach them through it (`engine.Get<PhysicsWorld>()`).
///
/// A system type declares its place in the frame with
/// `static constexpr FrameStage kStage = ...;` and is added with
/// `engine.AddSystem<T>(constructor arguments...)`. See docs/engine.md,
/// "How to add a system".
class EngineSystem {
public:
    static constexpr FrameStage kStage = FrameStage::Service;

    EngineSystem() = default;
    virtual ~EngineSystem() = default;
    EngineSystem(const EngineSystem&) = delete;
    EngineSystem& operator=(const EngineSystem&) = delete;

    /// The engine this system was added to.
    [[nodiscard]] Engine& GetEngine() const;
    [[nodiscard]] bool IsAdded() const { return engine_ != nullptr; }

    /// Right after the engine took the system (its scenes may already hold
    /// components that use it).
    virtual void OnAdded() {}
    /// Start of the frame, before fixed steps: devices are read here.
    virtual void BeginFrame() {}
    /// One fixed step, after the components' FixedUpdate: the physics step and its triggers.
    virtual void FixedStep(float /*dt*/) {}
    /// After Update and routines: animation, root motion, IK.
    virtual void Animate(float /*dt*/) {}
    /// After LateUpdate: layout and drawing.
    virtual void Render() {}
    /// End of the frame, after OnGUI, destruction and any scene switch.
    virtual void EndFrame() {}
    /// Called when an object is about to be destroyed (to drop caches of it).
    virtual void ObjectDestroyed(SceneObject& /*object*/) {}

private:
    friend class Engine;
    Engine* engine_ = nullptr;
    FrameStage stage_ = FrameStage::Service;
};

}  // namespace tw
