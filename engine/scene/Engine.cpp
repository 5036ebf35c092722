/*
 * Runs an engine's frame loop, scene switching, system registration and deferred destruction.
 * Components enter live_ when they become live and wait in toStart_ until RunPendingStarts calls
 * their Start. Step then walks live_ for each frame hook, picking components by a bit in
 * frameHooks_, and calls the systems in frameOrder_ between those walks. Destroy only queues an
 * object's id; EndOfFrame carries the destruction out, then advances scene loading and compacts
 * live_. Component hooks called here go through Guard, so an exception ends that one callback and
 * not the frame.
 */
#include "engine/scene/Engine.h"

#include <algorithm>
#include <exception>

#include "engine/base/Log.h"

namespace tw {
namespace {

// Being a template, it takes the frame loops' lambdas directly, without wrapping each in a
// std::function as SafeCall's signature requires. The exception is logged and swallowed, and the
// calling loop goes on with the next component.
template <class F>
inline void Guard(Component* c, const char* hook, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        Log::Error(std::string("Exception in ") + hook + " of " + c->DebugName() + ": " + e.what(), c);
    } catch (...) {
        Log::Error(std::string("Exception in ") + hook + " of " + c->DebugName(), c);
    }
}

}  // namespace

Engine& EngineSystem::GetEngine() const {
    TW_ASSERT(engine_,
              "EngineSystem::GetEngine on a system that was never added to an engine (use AddSystem)");
    return *engine_;
}

Engine::Engine() {
    active_ = std::make_unique<Scene>("Untitled");
    persistent_ = std::make_unique<Scene>("DontDestroyOnLoad");
    // SetEngine has to come first, since Activate asserts that the scene has an engine. Activating
    // the empty scenes marks them live, so objects added later become active at once.
    active_->SetEngine(this);
    persistent_->SetEngine(this);
    active_->Activate();
    persistent_->Activate();
}

Engine::~Engine() {
    TW_ASSERT(!inFrame_, "an engine was destroyed during its own frame");
    sceneManager_.loads_.clear();
    // Both scenes are torn down before either pointer is reset, so a callback that calls Find
    // still has two scenes to search.
    active_->DestroyAll();
    persistent_->DestroyAll();
    routines_.StopAll();
    active_.reset();
    persistent_.reset();
    // Systems last, newest first: components ending with their scenes still reach them.
    frameOrder_.clear();
    while (!systems_.empty()) {
        EngineSystem* s = systems_.back().get();
        // With the slot cleared before the system is freed, Find<T> gives null for it, while
        // systems added earlier can still be reached from its destructor.
        for (EngineSystem*& p : bySlot_)
            if (p == s) p = nullptr;
        systems_.pop_back();
    }
}

void Engine::SafeCall(Component* c, const char* hook, const std::function<void()>& fn) {
    Guard(c, hook, fn);
}

// Systems --------------------------------------------------------------------

void Engine::Adopt(size_t slot, std::unique_ptr<EngineSystem> system, FrameStage stage) {
    TW_ASSERT(!inFrame_, "AddSystem during a frame: add systems at start-up, between frames");
    EngineSystem* s = system.get();
    s->engine_ = this;
    s->stage_ = stage;
    if (slot >= bySlot_.size()) bySlot_.resize(slot + 1, nullptr);
    bySlot_[slot] = s;
    systems_.push_back(std::move(system));
    if (stage != FrameStage::Service) {
        // After every system of an earlier or the same stage.
        auto at = std::find_if(frameOrder_.begin(), frameOrder_.end(),
                               [stage](const EngineSystem* o) { return o->stage_ > stage; });
        // With Input, Physics and Render systems in the list, a second Physics system goes in just
        // before Render, the first entry of a later stage.
        frameOrder_.insert(at, s);
    }
    // Comes last, so that OnAdded can already use GetEngine and look up this and other systems.
    s->OnAdded();
}

void Engine::Drop(size_t slot) {
    TW_ASSERT(!inFrame_, "RemoveSystem during a frame: remove systems between frames");
    if (slot >= bySlot_.size() || !bySlot_[slot]) return;
    EngineSystem* s = bySlot_[slot];
    bySlot_[slot] = nullptr;
    frameOrder_.erase(std::remove(frameOrder_.begin(), frameOrder_.end(), s), frameOrder_.end());
    auto it = std::find_if(systems_.begin(), systems_.end(), [s](const auto& p) { return p.get() == s; });
    // systems_ holds the owning pointer, so this erase destroys the system; the two lists of raw
    // pointers have let go of it by now.
    if (it != systems_.end()) systems_.erase(it);
}

// Goes through systems_ and not frameOrder_, so Service systems are told as well.
void Engine::NotifyDestroyed(SceneObject& object) {
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->ObjectDestroyed(object);
}

// Scenes ---------------------------------------------------------------------

void Engine::SetActiveScene(std::unique_ptr<Scene> scene) {
    if (!scene) scene = std::make_unique<Scene>("Untitled");
    TW_ASSERT(!scene->engine_ || scene->engine_ == this,
              "SetActiveScene with a scene that another engine runs");
    std::unique_ptr<Scene> old = std::move(active_);
    // An empty live scene fills active_ while the old one ends, so ActiveScene stays valid in
    // OnDisable and OnDestroy. Objects those callbacks create in it are destroyed with it when the
    // new scene moves in.
    active_ = std::make_unique<Scene>("(switching)");
    active_->SetEngine(this);
    active_->Activate();
    old->DestroyAll();
    old.reset();
    scene->SetEngine(this);
    // In place before Activate, so an Awake that calls Find or ActiveScene sees the new scene.
    active_ = std::move(scene);
    active_->Activate();
}

void Engine::DontDestroyOnLoad(SceneObject& object) {
    if (object.GetParent()) {
        Log::Warning("DontDestroyOnLoad only works for objects at the top of a scene: " + object.Path(), &object);
        return;
    }
    if (object.GetScene() == persistent_.get()) return;
    std::unique_ptr<SceneObject> self = object.DetachFromParent();
    if (!self) return;
    // Moving from a started scene changes nothing, so no callbacks run; an object
    // of a scene not yet started becomes active here, as the persistent scene is.
    SceneObject* raw = self.get();
    raw->SetScene(persistent_.get());
    persistent_->roots_.push_back(std::move(self));
    raw->RefreshActive();
}

SceneObject* Engine::Find(std::string_view path) const {
    if (SceneObject* o = active_->Find(path)) return o;
    return persistent_->Find(path);
}

SceneObject* Engine::FindWithTag(std::string_view tag) const {
    if (SceneObject* o = active_->FindWithTag(tag)) return o;
    return persistent_->FindWithTag(tag);
}

// Components -------------------------------------------------------------------

void Engine::ComponentBecameLive(Component* c) {
    live_.Add(c, c->liveSlot_);
    // A component switched off and on again after its Start has started_ set and is not queued a
    // second time.
    if (!c->started_) toStart_.push_back(c);
}

void Engine::ComponentLeftLive(Component* c) {
    live_.Remove(c, c->liveSlot_);
    auto it = std::find(toStart_.begin(), toStart_.end(), c);
    // Set to null and not erased, because this can run inside RunPendingStarts, where erasing
    // would shift entries under its index.
    if (it != toStart_.end()) *it = nullptr;
}

void Engine::RunPendingStarts() {
    // Starts may enable further components, whose Starts then run in this same pass.
    for (size_t i = 0; i < toStart_.size(); ++i) {
        Component* c = toStart_[i];
        if (!c || !c->live_ || c->started_) continue;
        // Set before the call, so a Start that throws is not tried again, and one that switches
        // its own component off and on does not queue it anew.
        c->started_ = true;
        Guard(c, "Start", [c] { c->Start(); });
    }
    toStart_.clear();
}

// Frames -----------------------------------------------------------------------

void Engine::RunFixedSteps() {
    Time& t = time_;
    // Leftover time carries over to later frames: with a fixed step of 0.02, a first frame of 0.05
    // runs two steps and leaves 0.01. At time scale 0 nothing is added.
    t.fixedAccumulator_ += t.deltaTime_;
    const double fixed = t.fixedDeltaTime_;
    int steps = 0;
    // The small margin lets a step run when rounding has left the sum a hair below a full step.
    while (t.fixedAccumulator_ + 1e-9 >= fixed) {
        if (steps == Time::kMaxFixedStepsPerFrame) {
            // Too far behind to catch up in one frame: let physics lag game time.
            t.fixedAccumulator_ = 0;
            break;
        }
        ++steps;
        t.fixedAccumulator_ -= fixed;
        t.fixedTime_ += fixed;
        t.inFixedStep_ = true;
        for (size_t i = 0, n = live_.size(); i < n; ++i) {
            Component* c = live_[i];
            if (c && c->started_ && (c->frameHooks_ & Component::kHookFixedUpdate))
                Guard(c, "FixedUpdate", [c] { c->FixedUpdate(); });
        }
        for (size_t i = 0; i < frameOrder_.size(); ++i) frameOrder_[i]->FixedStep(t.fixedDeltaTime_);
        t.inFixedStep_ = false;
        // Components that this step switched on get their Start now, so they can take part in the
        // next fixed step of the same frame.
        RunPendingStarts();
    }
}

void Engine::Step(double realDelta) {
    TW_ASSERT(!inFrame_,
              "Engine::Step called from inside a frame (a component or system stepped its own engine)");
    inFrame_ = true;
    Time& t = time_;
    // A negative delta becomes 0. The cap applies to unscaled time too: with a maximum of 0.1, a
    // stall of 0.5 seconds moves both clocks on as if 0.1 had passed.
    const float dt = static_cast<float>(std::clamp(realDelta, 0.0, static_cast<double>(t.maximumDeltaTime_)));
    ++t.frameCount_;
    t.unscaledDeltaTime_ = dt;
    t.deltaTime_ = dt * t.timeScale_;
    t.time_ += t.deltaTime_;
    t.unscaledTime_ += dt;
    routines_.SetClock(t.time_, t.unscaledTime_, t.frameCount_);

    for (size_t i = 0; i < frameOrder_.size(); ++i) frameOrder_[i]->BeginFrame();
    // A component enabled after the fixed steps, say in Update, gets its Start here in the next
    // frame; until then started_ keeps it out of the passes below.
    RunPendingStarts();

    // Each pass below covers the components live when it begins; one that turns live
    // during a pass waits for the next pass (one switched off and on again keeps its
    // slot), so no component gets a hook twice in a pass.
    RunFixedSteps();

    for (size_t i = 0, n = live_.size(); i < n; ++i) {
        Component* c = live_[i];
        if (c && c->started_ && (c->frameHooks_ & Component::kHookUpdate)) Guard(c, "Update", [c] { c->Update(); });
    }
    routines_.Tick();
    for (size_t i = 0; i < frameOrder_.size(); ++i) frameOrder_[i]->Animate(t.deltaTime_);
    for (size_t i = 0, n = live_.size(); i < n; ++i) {
        Component* c = live_[i];
        if (c && c->started_ && (c->frameHooks_ & Component::kHookLateUpdate)) Guard(c, "LateUpdate", [c] { c->LateUpdate(); });
    }
    for (size_t i = 0; i < frameOrder_.size(); ++i) frameOrder_[i]->Render();
    for (size_t i = 0, n = live_.size(); i < n; ++i) {
        Component* c = live_[i];
        if (c && c->started_ && (c->frameHooks_ & Component::kHookOnGUI)) Guard(c, "OnGUI", [c] { c->OnGUI(); });
    }
    // inFrame_ is still set here, so a destruction callback that adds or removes a system trips
    // the assertion.
    EndOfFrame();
    for (size_t i = 0; i < frameOrder_.size(); ++i) frameOrder_[i]->EndFrame();
    inFrame_ = false;
}

void Engine::RunFor(double seconds, double dt) {
    // Rounds to the nearest whole frame, so 1 second at 1/60 gives 60 frames even if the division
    // lands just under 60.
    int frames = static_cast<int>(seconds / dt + 0.5);
    Frames(frames, dt);
}

void Engine::Frames(int count, double dt) {
    for (int i = 0; i < count; ++i) Step(dt);
}

// Destruction --------------------------------------------------------------------

void Engine::Destroy(Object* object, double delay) {
    if (!object) return;
    delay = std::max(0.0, delay);
    // Keeps the id and not the pointer, so an object that is gone by the due time is simply not
    // found. The due time is in game time: a delay of 2.5 asked for at 10 falls due at 12.5,
    // however long a pause lasts in between.
    destroyQueue_.push_back({object->GetId(), time_.time_ + delay, delay});
}

void Engine::DestroyImmediate(Object* object) {
    if (!object) return;
    if (auto* c = dynamic_cast<Component*>(object)) {
        if (auto* tr = dynamic_cast<Transform*>(c)) {
            Log::Error("A transform cannot be destroyed on its own; destroy its object instead", tr);
            return;
        }
        c->GetSceneObject().DestroyComponentImmediate(c);
        return;
    }
    if (auto* o = dynamic_cast<SceneObject*>(object)) {
        // An OnDestroy that destroys its own object again ends here instead of tearing it down
        // twice.
        if (o->IsBeingDestroyed()) return;
        ObjectId id = o->GetId();
        o->TearDown();
        // The callbacks run by TearDown may have freed the object, so the test uses the saved id
        // and does not touch the pointer.
        if (!Object::IsAlive(id)) return;
        std::unique_ptr<SceneObject> self = o->DetachFromParent();
        self.reset();
        return;
    }
    Log::Error("DestroyImmediate: " + object->DebugName() + " is not a scene object or component");
}

void Engine::EndOfFrame() {
    if (!destroyQueue_.empty()) {
        // Take the due entries out first (destruction may queue more), keeping the
        // rest in order; the scratch list is reused, so waiting entries cost no allocation.
        dueScratch_.clear();
        size_t kept = 0;
        for (size_t i = 0; i < destroyQueue_.size(); ++i) {
            const PendingDestroy& p = destroyQueue_[i];
            if (p.due > time_.time_ + DeadlineTolerance(p.delay)) {
                // kept never passes i, so no unread entry is overwritten. If the first of three
                // entries is due, the other two move to places 0 and 1 and the queue shrinks to 2.
                destroyQueue_[kept++] = p;
            } else {
                dueScratch_.push_back(p);
            }
        }
        destroyQueue_.resize(kept);
        // A Destroy called from these callbacks goes into destroyQueue_ and waits for the next
        // frame's end, even with no delay.
        for (size_t i = 0; i < dueScratch_.size(); ++i)
            if (Object* o = Object::Find(dueScratch_[i].id)) DestroyImmediate(o);
    }
    sceneManager_.Advance();
    // Left until the passes over live_ are done, because they walk it by index.
    live_.Compact();
}

// Unlike the frame passes, this does not test started_, so a live component can get the call
// before its Start.
void Engine::BroadcastApplicationPause(bool paused) {
    for (size_t i = 0, n = live_.size(); i < n; ++i) {
        Component* c = live_[i];
        if (c) Guard(c, "OnApplicationPause", [c, paused] { c->OnApplicationPause(paused); });
    }
}

}  // namespace tw
