#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/base/Assert.h"
#include "engine/base/Object.h"
#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"

namespace tw {

class Scene;
class Engine;

/// An object of a scene: a name, a tag, a layer, an active switch, a transform,
/// components and children. The scene owns its top objects, each object owns its
/// components and children; everything else refers to it through Ref<T>.
class SceneObject final : public Object {
public:
    explicit SceneObject(std::string name = "Object");
    ~SceneObject() override;

    [[nodiscard]] const std::string& GetName() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    [[nodiscard]] const std::string& GetTag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    [[nodiscard]] bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    [[nodiscard]] int GetLayer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer; }

    [[nodiscard]] bool activeSelf() const { return activeSelf_; }
    [[nodiscard]] bool activeInHierarchy() const { return activeInHierarchy_; }
    /// Switches the object on or off; callbacks run at once (Awake, OnEnable,
    /// OnDisable), and the routines of its components end when it goes off.
    void SetActive(bool active);

    [[nodiscard]] Transform& GetTransform() { return transform_; }
    [[nodiscard]] const Transform& GetTransform() const { return transform_; }
    [[nodiscard]] Scene* GetScene() const { return scene_; }
    /// The engine that runs this object's scene; asking while none does (an
    /// object being built, or in a scene not yet handed to an engine) is a
    /// programming error.
    [[nodiscard]] Engine& GetEngine() const {
        TW_ASSERT(engine_, "GetEngine on " + Path() + ", which no engine runs (still being built?)");
        return *engine_;
    }
    /// The engine that runs this object's scene, or null.
    [[nodiscard]] Engine* FindEngine() const { return engine_; }
    [[nodiscard]] SceneObject* GetParent() const { return parent_; }
    [[nodiscard]] size_t ChildCount() const { return children_.size(); }
    [[nodiscard]] SceneObject* GetChild(size_t i) const { return i < children_.size() ? children_[i].get() : nullptr; }
    [[nodiscard]] const std::vector<std::unique_ptr<SceneObject>>& Children() const { return children_; }
    [[nodiscard]] int GetSiblingIndex() const;
    /// Moves the object to place `index` among its siblings (clamped to the
    /// list; below 0: the first place). UI draws later siblings over earlier
    /// ones, so this is also how an element is brought to the front.
    void SetSiblingIndex(int index);
    /// Moves the object to the last place among its siblings (drawn over them).
    void SetAsLastSibling();
    /// Moves the object under `parent` (null: to the top of its scene).
    void SetParent(SceneObject* parent, bool worldPositionStays = true);
    /// Creates a child at the end of the child list (local pose identity).
    SceneObject* CreateChild(std::string name);
    /// Takes ownership of an object built elsewhere (see Scene::TakeRoot) as the
    /// last child, keeping its local pose; it becomes active as this object is.
    SceneObject* AddChild(std::unique_ptr<SceneObject> child);
    /// Finds a descendant by a relative path of names ("Panel/Button"); "Name[2]"
    /// picks the third of same-named siblings. Null when there is none.
    [[nodiscard]] SceneObject* FindChild(std::string_view path) const;
    /// The first object named `name` below this one, searched depth first, or null.
    [[nodiscard]] SceneObject* FindDescendant(std::string_view name) const;
    /// "/Root/Child/Grandchild" from the top of the scene.
    [[nodiscard]] std::string Path() const;
    [[nodiscard]] std::string DebugName() const override { return Path(); }
    /// True once destruction has begun (the object still exists until it ends).
    [[nodiscard]] bool IsBeingDestroyed() const { return destroying_; }
    /// The object among `list` named `segment` ("Name" or "Name[k]"), or null.
    [[nodiscard]] static SceneObject* FindAmong(const std::vector<std::unique_ptr<SceneObject>>& list,
                                                std::string_view segment);

    // Components.
    [[nodiscard]] const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }
    /// Attaches a component. On an active object its Awake and OnEnable run at once.
    Component* AddComponent(std::unique_ptr<Component> component);
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        component->SetFrameHooks(Component::FrameHooksOf<T>());
        return static_cast<T*>(AddComponent(std::move(component)));
    }
    template <class T>
    [[nodiscard]] T* GetComponent() const {
        if constexpr (std::is_same_v<T, Transform>) {
            return const_cast<Transform*>(&transform_);
        } else {
            for (const auto& c : components_)
                if (!c->destroying_)
                    if (T* t = dynamic_cast<T*>(c.get())) return t;
            return nullptr;
        }
    }
    /// The first component of type T that is enabled, or null.
    template <class T>
    [[nodiscard]] T* GetEnabledComponent() const {
        for (const auto& c : components_)
            if (!c->destroying_ && c->enabled())
                if (T* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    [[nodiscard]] std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (!c->destroying_)
                if (T* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    /// This object's component or the first one found depth-first below it.
    template <class T>
    [[nodiscard]] T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (const auto& child : children_)
            if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (T* t : GetComponents<T>()) out.push_back(t);
        for (const auto& child : children_) child->GetComponentsInChildren<T>(out, includeInactive);
    }
    /// This object's component or the nearest parent's.
    template <class T>
    [[nodiscard]] T* GetComponentInParent() const {
        for (const SceneObject* o = this; o; o = o->parent_)
            if (T* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    /// Removes and destroys a component at once (OnDisable, OnDestroy).
    void DestroyComponentImmediate(Component* component);

private:
    friend class Scene;
    friend class Engine;
    friend class Transform;

    // Brings activeInHierarchy up to date after a change above or here, with callbacks.
    void RefreshActive();
    void RefreshChildren();
    void Activate();
    void Deactivate();
    void SetScene(Scene* scene);
    // Callbacks and memory release of a destruction (subtree).
    void TearDown();
    std::unique_ptr<SceneObject> DetachFromParent();

    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool destroying_ = false;
    Transform transform_;
    Scene* scene_ = nullptr;
    Engine* engine_ = nullptr;  // the engine that runs scene_, kept with it for every object and component
    SceneObject* parent_ = nullptr;
    std::vector<std::unique_ptr<SceneObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace tw
