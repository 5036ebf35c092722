#include "engine/scene/Engine.h"

#include <algorithm>
#include <cassert>
#include <exception>

#include "engine/base/Log.h"
#include "engine/scene/SceneManager.h"

namespace tw {
namespace {
Engine* gCurrent = nullptr;

// Frame times are floats, so N frames of d seconds add up to N * d only to within
// about 1e-7 of the total; a delay is over once it has passed to within a millionth
// of itself (at least a microsecond), far below a frame. Routine waits use the same rule.
double DeadlineTolerance(double delay) { return 1e-6 * std::max(1.0, delay); }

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

Engine::Engine() {
    previous_ = gCurrent;
    gCurrent = this;
    active_ = std::make_unique<Scene>("Untitled");
    persistent_ = std::make_unique<Scene>("DontDestroyOnLoad");
    active_->Activate();
    persistent_->Activate();
}

Engine::~Engine() {
    loads_.clear();
    active_->DestroyAll();
    persistent_->DestroyAll();
    routines_.StopAll();
    active_.reset();
    persistent_.reset();
    gCurrent = previous_;
}

Engine& Engine::Current() {
    assert(gCurrent && "no engine: create a tw::Engine before using scene objects");
    return *gCurrent;
}

bool Engine::HasCurrent() { return gCurrent != nullptr; }

void Engine::SafeCall(Component* c, const char* hook, const std::function<void()>& fn) { Guard(c, hook, fn); }

void Engine::SetActiveScene(std::unique_ptr<Scene> scene) {
    if (!scene) scene = std::make_unique<Scene>("Untitled");
    std::unique_ptr<Scene> old = std::move(active_);
    active_ = std::make_unique<Scene>("(switching)");
    active_->Activate();
    old->DestroyAll();
    old.reset();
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

void Engine::ComponentBecameLive(Component* c) {
    // Switched off and on again since the list was last compacted: back into its own
    // slot, so it keeps its place in the order and no pass reaches it twice.
    const int slot = c->liveIndex_;
    if (slot >= 0 && c->liveEpoch_ == liveEpoch_ && slot < static_cast<int>(live_.size()) && !live_[slot]) {
        live_[slot] = c;
    } else {
        c->liveIndex_ = static_cast<int>(live_.size());
        live_.push_back(c);
    }
    if (!c->started_) toStart_.push_back(c);
}

void Engine::ComponentLeftLive(Component* c) {
    if (c->liveIndex_ >= 0 && c->liveIndex_ < static_cast<int>(live_.size()) && live_[c->liveIndex_] == c) {
        live_[c->liveIndex_] = nullptr;
        liveHasGaps_ = true;
        c->liveEpoch_ = liveEpoch_;  // the slot stays free for it until the next compaction
    } else {
        c->liveIndex_ = -1;
    }
    auto it = std::find(toStart_.begin(), toStart_.end(), c);
    if (it != toStart_.end()) *it = nullptr;
}

void Engine::RunPendingStarts() {
    // Starts may enable further components, whose Starts then run in this same pass.
    for (size_t i = 0; i < toStart_.size(); ++i) {
        Component* c = toStart_[i];
        if (!c || !c->live_ || c->started_) continue;
        c->started_ = true;
        Guard(c, "Start", [c] { c->Start(); });
    }
    toStart_.clear();
}

void Engine::CompactLive() {
    if (!liveHasGaps_) return;
    liveHasGaps_ = false;
    ++liveEpoch_;
    size_t w = 0;
    for (size_t r = 0; r < live_.size(); ++r) {
        Component* c = live_[r];
        if (!c) continue;
        c->liveIndex_ = static_cast<int>(w);
        live_[w++] = c;
    }
    live_.resize(w);
}

void Engine::Step(double realDelta) {
    TimeState& t = time_;
    float dt = static_cast<float>(std::clamp(realDelta, 0.0, static_cast<double>(t.maximumDeltaTime)));
    ++t.frameCount;
    t.unscaledDeltaTime = dt;
    t.deltaTime = dt * t.timeScale;
    t.time += t.deltaTime;
    t.unscaledTime += dt;
    routines_.SetClock(t.time, t.unscaledTime, t.frameCount);

    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->BeginFrame();
    RunPendingStarts();

    // Each pass below covers the components live when it begins; one that turns live
    // during a pass waits for the next pass (one switched off and on again keeps its
    // slot), so no component gets a hook twice in a pass.

    // Fixed steps of scaled time.
    t.fixedAccumulator += t.deltaTime;
    const double fixed = t.fixedDeltaTime;
    while (fixed > 0 && t.fixedAccumulator + 1e-9 >= fixed) {
        t.fixedAccumulator -= fixed;
        t.fixedTime += fixed;
        t.inFixedStep = true;
        for (size_t i = 0, n = live_.size(); i < n; ++i) {
            Component* c = live_[i];
            if (c && c->started_ && (c->frameHooks_ & Component::kHookFixedUpdate)) Guard(c, "FixedUpdate", [c] { c->FixedUpdate(); });
        }
        for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->FixedStep(t.fixedDeltaTime);
        t.inFixedStep = false;
        RunPendingStarts();
    }

    for (size_t i = 0, n = live_.size(); i < n; ++i) {
        Component* c = live_[i];
        if (c && c->started_ && (c->frameHooks_ & Component::kHookUpdate)) Guard(c, "Update", [c] { c->Update(); });
    }
    routines_.Tick();
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->Animate(t.deltaTime);
    for (size_t i = 0, n = live_.size(); i < n; ++i) {
        Component* c = live_[i];
        if (c && c->started_ && (c->frameHooks_ & Component::kHookLateUpdate)) Guard(c, "LateUpdate", [c] { c->LateUpdate(); });
    }
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->Render();
    for (size_t i = 0, n = live_.size(); i < n; ++i) {
        Component* c = live_[i];
        if (c && c->started_ && (c->frameHooks_ & Component::kHookOnGUI)) Guard(c, "OnGUI", [c] { c->OnGUI(); });
    }
    EndOfFrame();
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->EndFrame();
}

void Engine::RunFor(double seconds, double dt) {
    int frames = static_cast<int>(seconds / dt + 0.5);
    Frames(frames, dt);
}

void Engine::Frames(int count, double dt) {
    for (int i = 0; i < count; ++i) Step(dt);
}

void Engine::Destroy(Object* object, double delay) {
    if (!object) return;
    delay = std::max(0.0, delay);
    destroyQueue_.push_back({object->GetId(), time_.time + delay, delay});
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
        if (o->IsBeingDestroyed()) return;
        ObjectId id = o->GetId();
        o->TearDown();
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
            if (p.due > time_.time + DeadlineTolerance(p.delay)) {
                destroyQueue_[kept++] = p;
            } else {
                dueScratch_.push_back(p);
            }
        }
        destroyQueue_.resize(kept);
        for (size_t i = 0; i < dueScratch_.size(); ++i)
            if (Object* o = Object::Find(dueScratch_[i].id)) DestroyImmediate(o);
    }
    AdvanceLoads();
    CompactLive();
}

void Engine::QueueSceneLoad(std::shared_ptr<AsyncOperation> op) { loads_.push_back(std::move(op)); }

void Engine::AdvanceLoad(AsyncOperation& op) {
    if (op.done_) return;
    if (op.stage_ == 0) {
        op.stage_ = 1;
        op.progress_ = 0.1f;
        return;
    }
    if (op.stage_ == 1) {
        std::string error;
        if (sceneFactory_) {
            op.built_ = sceneFactory_(op.sceneName_, error);
        } else {
            error = "no scene loader is installed";
        }
        if (!op.built_) {
            op.error_ = error.empty() ? "the scene could not be built" : error;
            op.done_ = true;
            op.progress_ = 1;
            Log::Error("Scene '" + op.sceneName_ + "' could not be loaded: " + op.error_);
            return;
        }
        op.stage_ = 2;
        op.progress_ = 0.9f;
        return;
    }
    SetActiveScene(std::move(op.built_));
    op.stage_ = 3;
    op.progress_ = 1;
    op.done_ = true;
}

void Engine::AdvanceLoads() {
    if (loads_.empty()) return;
    // Each load moves one stage per frame: requested -> built -> switched.
    std::vector<std::shared_ptr<AsyncOperation>> loads = loads_;
    for (const auto& op : loads) {
        do {
            AdvanceLoad(*op);
        } while (op->immediate_ && !op->done_);
    }
    loads_.erase(std::remove_if(loads_.begin(), loads_.end(), [](const auto& op) { return op->done_; }),
                 loads_.end());
}

void Engine::AddSystem(EngineSystem* system) { systems_.push_back(system); }

void Engine::RemoveSystem(EngineSystem* system) {
    systems_.erase(std::remove(systems_.begin(), systems_.end(), system), systems_.end());
}

void Engine::NotifyDestroyed(SceneObject& object) {
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->ObjectDestroyed(object);
}

void Engine::BroadcastApplicationPause(bool paused) {
    for (size_t i = 0, n = live_.size(); i < n; ++i) {
        Component* c = live_[i];
        if (c) Guard(c, "OnApplicationPause", [c, paused] { c->OnApplicationPause(paused); });
    }
}

// Time ----------------------------------------------------------------------

float Time::deltaTime() {
    const TimeState& t = Engine::Current().Time();
    return t.inFixedStep ? t.fixedDeltaTime : t.deltaTime;
}
float Time::unscaledDeltaTime() { return Engine::Current().Time().unscaledDeltaTime; }
float Time::fixedDeltaTime() { return Engine::Current().Time().fixedDeltaTime; }
double Time::time() {
    const TimeState& t = Engine::Current().Time();
    return t.inFixedStep ? t.fixedTime : t.time;
}
double Time::unscaledTime() { return Engine::Current().Time().unscaledTime; }
float Time::timeScale() { return Engine::Current().Time().timeScale; }
void Time::SetTimeScale(float scale) { Engine::Current().Time().timeScale = std::max(0.0f, scale); }
unsigned long long Time::frameCount() { return Engine::Current().Time().frameCount; }
int Time::targetFrameRate() { return Engine::Current().Time().targetFrameRate; }
void Time::SetTargetFrameRate(int fps) { Engine::Current().Time().targetFrameRate = fps; }

}  // namespace tw
