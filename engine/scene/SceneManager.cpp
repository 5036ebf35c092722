#include "engine/scene/SceneManager.h"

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
    if (canonical.empty()) {
        auto op = std::make_shared<AsyncOperation>(std::string(name));
        op->error_ = "it is not in the scene list";
        op->done_ = true;
        op->progress_ = 1;
        Log::Error("Scene '" + std::string(name) + "' could not be loaded: it is not in the scene list");
        return op;
    }
    auto op = std::make_shared<AsyncOperation>(canonical);
    Engine::Current().QueueSceneLoad(op);
    return op;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadScene(std::string_view name) {
    auto op = LoadSceneAsync(name);
    if (!op->isDone()) op->immediate_ = true;  // build and switch at the end of this frame
    return op;
}

Scene& SceneManager::GetActiveScene() { return Engine::Current().ActiveScene(); }

}  // namespace tw
