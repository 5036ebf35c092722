#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/SceneObject.h"

namespace tw {

class Engine;

/// A tree of scene objects. A scene is built inactive (no callbacks), then
/// handed to an engine (Engine::SetActiveScene), which starts it: Awake and
/// OnEnable per object in tree order. Until then it belongs to no engine and
/// nothing in it runs (the content check builds scenes that never run).
class Scene {
public:
    explicit Scene(std::string name = "Untitled");
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    [[nodiscard]] const std::string& GetName() const { return name_; }
    void SetName(std::string n) { name_ = std::move(n); }
    [[nodiscard]] bool IsLive() const { return live_; }
    /// True while the scene is being destroyed (its objects' OnDisable and
    /// OnDestroy run): a component can tell its scene ending from being switched off.
    [[nodiscard]] bool IsEnding() const { return ending_; }
    /// The engine that runs this scene; asking before one took it is a programming error.
    [[nodiscard]] Engine& GetEngine() const;
    /// The engine that runs this scene, or null while none does.
    [[nodiscard]] Engine* FindEngine() const { return engine_; }

    /// Creates an object at the top of the scene (or under `parent`).
    SceneObject* CreateObject(std::string name, SceneObject* parent = nullptr);
    /// Takes ownership of a top object built elsewhere.
    SceneObject* AddRoot(std::unique_ptr<SceneObject> object);
    [[nodiscard]] const std::vector<std::unique_ptr<SceneObject>>& Roots() const { return roots_; }
    /// Removes a top object from this scene without any callbacks and hands it over
    /// (to be added to another scene or parent). Null when it is not a top object here.
    std::unique_ptr<SceneObject> TakeRoot(SceneObject* object);

    /// Object by absolute path "/Root/Child" (a leading "/" is optional); "Name[2]"
    /// picks the third of same-named siblings.
    [[nodiscard]] SceneObject* Find(std::string_view path) const;
    /// The first object, depth first, whose tag is `tag` and that is active.
    [[nodiscard]] SceneObject* FindWithTag(std::string_view tag) const;
    template <class T>
    [[nodiscard]] T* FindComponent(bool includeInactive = false) const {
        for (const auto& r : roots_)
            if (T* t = r->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void FindComponents(std::vector<T*>& out, bool includeInactive = false) const {
        for (const auto& r : roots_) r->GetComponentsInChildren<T>(out, includeInactive);
    }

    /// Starts the scene: every object becomes active as authored, in tree order.
    void Activate();
    /// Ends the scene: OnDisable and OnDestroy for everything, then frees it.
    void DestroyAll();

private:
    friend class SceneObject;
    friend class Engine;
    // Hands the scene to `engine`; every object and component learns its engine.
    void SetEngine(Engine* engine);
    std::string name_;
    Engine* engine_ = nullptr;
    bool live_ = false;
    bool ending_ = false;
    std::vector<std::unique_ptr<SceneObject>> roots_;
};

}  // namespace tw
