/*
 * Owns a scene's top objects, and starts, searches and ends the trees below them. A scene can be
 * filled before it has an engine, but SetEngine must come before Activate. Activate sets live_,
 * and from then on AddRoot makes new objects active as they arrive. The destructor calls
 * DestroyAll if top objects are left.
 */
#include "engine/scene/Scene.h"

#include "engine/base/Strings.h"
#include "engine/scene/Engine.h"

namespace tw {

Scene::Scene(std::string name) : name_(std::move(name)) {}

Scene::~Scene() {
    if (!roots_.empty()) DestroyAll();
    roots_.clear();
}

void Scene::SetEngine(Engine* engine) {
    engine_ = engine;
    for (auto& r : roots_) r->SetScene(this);
}

Engine& Scene::GetEngine() const {
    TW_ASSERT(engine_,
              "Scene::GetEngine on scene '" + name_ + "', which no engine runs yet (SetActiveScene first)");
    return *engine_;
}

SceneObject* Scene::CreateObject(std::string name, SceneObject* parent) {
    if (parent) return parent->CreateChild(std::move(name));
    auto obj = std::make_unique<SceneObject>(std::move(name));
    return AddRoot(std::move(obj));
}

SceneObject* Scene::AddRoot(std::unique_ptr<SceneObject> object) {
    SceneObject* raw = object.get();
    raw->parent_ = nullptr;
    raw->SetScene(this);
    roots_.push_back(std::move(object));
    if (live_) raw->RefreshActive();
    return raw;
}

std::unique_ptr<SceneObject> Scene::TakeRoot(SceneObject* object) {
    for (auto it = roots_.begin(); it != roots_.end(); ++it) {
        if (it->get() != object) continue;
        std::unique_ptr<SceneObject> out = std::move(*it);
        roots_.erase(it);
        return out;
    }
    return nullptr;
}

SceneObject* Scene::Find(std::string_view path) const {
    if (!path.empty() && path.front() == '/') path.remove_prefix(1);
    if (path.empty()) return nullptr;
    size_t slash = path.find('/');
    // "/Canvas/Panel/Button" looks up "Canvas" among the top objects and passes "Panel/Button" to
    // FindChild. Without a slash, the whole path is the first name.
    std::string_view first = path.substr(0, slash);
    SceneObject* root = SceneObject::FindAmong(roots_, first);
    if (!root || slash == std::string_view::npos) return root;
    return root->FindChild(path.substr(slash + 1));
}

namespace {
SceneObject* FindTagged(SceneObject* o, std::string_view tag) {
    // An inactive object rules out its whole subtree, so the search does not go below it.
    if (!o->activeInHierarchy() || o->IsBeingDestroyed()) return nullptr;
    if (o->CompareTag(tag)) return o;
    for (const auto& c : o->Children())
        if (SceneObject* f = FindTagged(c.get(), tag)) return f;
    return nullptr;
}
}  // namespace

SceneObject* Scene::FindWithTag(std::string_view tag) const {
    for (const auto& r : roots_)
        if (SceneObject* f = FindTagged(r.get(), tag)) return f;
    return nullptr;
}

void Scene::Activate() {
    if (live_) return;
    TW_ASSERT(engine_, "Scene::Activate on a scene that no engine runs");
    live_ = true;
    // An Awake may move its own object out of the list (DontDestroyOnLoad, SetParent):
    // then the next object has moved into its place and must not be skipped.
    for (size_t i = 0; i < roots_.size();) {
        SceneObject* o = roots_[i].get();
        o->RefreshActive();
        if (i < roots_.size() && roots_[i].get() == o) ++i;
    }
}

void Scene::DestroyAll() {
    ending_ = true;
    // Top objects are all torn down before roots_.clear() frees them, so callbacks can still reach
    // objects in other trees of the scene. The size is read on each turn, so a top object added by
    // a callback is torn down too.
    for (size_t i = 0; i < roots_.size(); ++i) roots_[i]->TearDown();
    live_ = false;
    roots_.clear();
    ending_ = false;
}

}  // namespace tw
