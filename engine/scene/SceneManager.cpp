/*
 * Turns scene names into queued loads and carries each through its stages at the ends of frames. A
 * request is resolved against a list shared by the whole process, then held by both the queue and
 * the caller, who can watch it progress. Advance later takes it through factory, build and switch.
 * Failure is a finished state too: the operation is done with an error text and the active scene
 * is left alone.
 */
#include "engine/scene/SceneManager.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/scene/Engine.h"

namespace tw {
namespace {
std::vector<SceneManager::Entry>& List() {
    static std::vector<SceneManager::Entry> list;
    return list;
}
}  // namespace

void SceneManager::SetSceneList(std::vector<Entry> entries) { List() = std::move(entries); }

const std::vector<SceneManager::Entry>& SceneManager::SceneList() { return List(); }

// Matches are exact, and entries are tried in list order, so an alias in an earlier entry wins
// over the canonical name of a later one.
std::string SceneManager::Resolve(std::string_view name) {
    for (const Entry& e : List()) {
        if (e.name == name) return e.name;
        for (const std::string& a : e.aliases)
            if (a == name) return e.name;
    }
    return {};
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name) {
    std::string canonical = Resolve(name);
    // An unknown name still yields an operation, already finished and never queued, so callers
    // need no null check.
    if (canonical.empty()) {
        auto op = std::make_shared<AsyncOperation>(std::string(name));
        op->error_ = "it is not in the scene list";
        op->done_ = true;
        op->progress_ = 1;
        Log::Error("Scene '" + std::string(name) + "' could not be loaded: it is not in the scene list");
        return op;
    }
    auto op = std::make_shared<AsyncOperation>(canonical);
    loads_.push_back(op);
    return op;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadScene(std::string_view name) {
    auto op = LoadSceneAsync(name);
    if (!op->isDone()) op->immediate_ = true;  // build and switch at the end of this frame
    return op;
}

Scene& SceneManager::GetActiveScene() const {
    return engine_.ActiveScene();
}

void SceneManager::Fail(AsyncOperation& op, std::string error) {
    op.error_ = std::move(error);
    op.done_ = true;
    op.progress_ = 1;
    Log::Error("Scene '" + op.sceneName_ + "' could not be loaded: " + op.error_);
}

void SceneManager::AdvanceOne(AsyncOperation& op) {
    using Stage = AsyncOperation::Stage;
    if (op.done_) return;
    switch (op.stage_) {
        case Stage::Requested:
            if (factory_) op.build_ = factory_(engine_, op.sceneName_);
            if (!op.build_) {
                Fail(op, "no scene loader is installed");
                return;
            }
            op.stage_ = Stage::Building;
            op.progress_ = kStartedShare;
            return;
        case Stage::Building: {
            const bool done = op.build_->Step();
            // Maps the build's own 0..1 into the span between the two shares: a build at 0.5 shows
            // 0.05 + 0.9 * 0.5 = 0.5.
            op.progress_ = kStartedShare + (kBuiltShare - kStartedShare) * op.build_->Progress();
            if (!done) return;
            std::string error;
            op.built_ = op.build_->TakeScene(error);
            op.build_.reset();
            if (!op.built_) {
                Fail(op, error.empty() ? "the scene could not be built" : error);
                return;
            }
            op.stage_ = Stage::Built;
            op.progress_ = kBuiltShare;
            return;
        }
        case Stage::Built:
            engine_.SetActiveScene(std::move(op.built_));
            op.stage_ = Stage::Switched;
            op.progress_ = 1;
            // Set after the switch returns, so code run by the switch still sees this load as
            // unfinished.
            op.done_ = true;
            return;
        case Stage::Switched:
            return;
    }
}

void SceneManager::Advance() {
    if (loads_.empty()) return;
    // A switch destroys the old scene, whose components may start further loads:
    // walk a copy, in the order the loads were asked for.
    advancing_.assign(loads_.begin(), loads_.end());
    for (const auto& op : advancing_) {
        // An immediate load whose build needs three steps takes five passes here: factory, three
        // steps, switch.
        do {
            AdvanceOne(*op);
        } while (op->immediate_ && !op->done_);
    }
    advancing_.clear();
    // Loads queued during the walk are not done yet, so they stay for the next frame.
    loads_.erase(std::remove_if(loads_.begin(), loads_.end(), [](const auto& op) { return op->done_; }),
                 loads_.end());
}

}  // namespace tw
