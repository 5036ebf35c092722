/*
 * Keeps a tree of owned objects and runs component callbacks as objects turn on or off, move and
 * die. activeInHierarchy_ caches whether an object is really on: its own switch, its destruction
 * state and its parent's cached value, or the scene's liveness for a top object. RefreshActive
 * compares that cache with what it should be and lets Activate or Deactivate pass a change down,
 * parents before children. Callbacks may alter the lists being walked, so those loops use indexes
 * and read the size again on each turn.
 */
#include "engine/scene/SceneObject.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "engine/base/Log.h"
#include "engine/base/Strings.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"

namespace tw {

namespace {

// "Name[2]" -> ("Name", 2); anything else -> (segment, -1).
std::pair<std::string_view, int> SplitIndex(std::string_view seg) {
    if (seg.size() < 3 || seg.back() != ']') return {seg, -1};
    size_t open = seg.rfind('[');
    if (open == std::string_view::npos || open == 0) return {seg, -1};
    // For "Name[2]" the bracket is at 4 and the size is 7, so this parses one character from
    // position 5.
    auto n = str::ParseInt(seg.substr(open + 1, seg.size() - open - 2));
    if (!n || *n < 0) return {seg, -1};
    return {seg.substr(0, open), *n};
}

}  // namespace

// The whole segment is tried as a plain name first, so an object really called "Slot[1]" wins over
// the second "Slot". Otherwise the index counts from zero among same-named objects not being
// destroyed: in A, B, A, "A[1]" is the third entry.
SceneObject* SceneObject::FindAmong(const std::vector<std::unique_ptr<SceneObject>>& list, std::string_view seg) {
    for (const auto& o : list)
        if (!o->destroying_ && o->GetName() == seg) return o.get();
    auto [name, index] = SplitIndex(seg);
    if (index < 0) return nullptr;
    int seen = 0;
    for (const auto& o : list) {
        if (o->destroying_ || o->GetName() != name) continue;
        if (seen++ == index) return o.get();
    }
    return nullptr;
}

// The transform is a member outside components_, so AddComponent never sets its owner.
SceneObject::SceneObject(std::string name) : name_(std::move(name)) { transform_.owner_ = this; }

// Left to the language, members would go in reverse order of declaration, components before
// children.
SceneObject::~SceneObject() {
    // Children and components go first, while this object is still whole.
    children_.clear();
    components_.clear();
}

// The switch is remembered even while a parent is off, and takes effect once the parent comes on.
void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    RefreshActive();
}

void SceneObject::RefreshActive() {
    bool should = activeSelf_ && !destroying_ &&
                  (parent_ ? parent_->activeInHierarchy_ : (scene_ != nullptr && scene_->IsLive()));
    // Stops the walk here when nothing changed, since the descendants depend on this value.
    if (should == activeInHierarchy_) return;
    if (should) {
        Activate();
    } else {
        Deactivate();
    }
}

// The flag goes up before any callback, so a hook that switches the object off reaches Deactivate.
// Each component gets Awake once in its life, even when disabled, and OnEnable only when enabled.
// Components added by a hook were already started by AddComponent, and awake_ and live_ keep this
// loop from starting them twice.
void SceneObject::Activate() {
    activeInHierarchy_ = true;
    Engine& engine = GetEngine();
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (c->destroying_) continue;
        if (!c->awake_) {
            c->awake_ = true;
            Engine::SafeCall(c, "Awake", [c] { c->Awake(); });
            if (!activeInHierarchy_) return;  // Awake switched the object off
        }
        // Awake may have removed the component, so its address is compared with the slot before
        // its fields are read.
        if (i < components_.size() && components_[i].get() == c && c->enabled_ && !c->live_) {
            c->live_ = true;
            engine.ComponentBecameLive(c);
            Engine::SafeCall(c, "OnEnable", [c] { c->OnEnable(); });
            if (!activeInHierarchy_) return;
        }
    }
    RefreshChildren();
}

void SceneObject::RefreshChildren() {
    // A child's callbacks may move it elsewhere (SetParent): then the next child has
    // taken its place and must not be skipped. RefreshActive is idempotent, so a
    // child seen twice is harmless.
    for (size_t i = 0; i < children_.size();) {
        SceneObject* child = children_[i].get();
        child->RefreshActive();
        if (i < children_.size() && children_[i].get() == child) ++i;
    }
}

void SceneObject::Deactivate() {
    activeInHierarchy_ = false;
    Engine& engine = GetEngine();
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        // Done for components that are not live as well, since a disabled one may still own
        // routines.
        engine.Routines().StopOwner(c->GetId());
        if (c->live_) {
            c->live_ = false;
            engine.ComponentLeftLive(c);
            Engine::SafeCall(c, "OnDisable", [c] { c->OnDisable(); });
        }
    }
    RefreshChildren();
}

// On an active subtree every OnDisable comes before the first OnDestroy: for parent P with child C
// the order is P and C disabled, then P and C destroyed. The objects stay allocated; their owner
// frees them.
void SceneObject::TearDown() {
    if (destroying_) return;
    destroying_ = true;
    // An object of a scene that never ran has had no callbacks and holds no routines.
    Engine* engine = FindEngine();
    if (engine) engine->NotifyDestroyed(*this);
    if (activeInHierarchy_) Deactivate();
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        c->destroying_ = true;
        // Also covers objects that were already inactive and so skipped Deactivate.
        if (engine) engine->Routines().StopOwner(c->GetId());
        if (c->awake_) Engine::SafeCall(c, "OnDestroy", [c] { c->OnDestroy(); });
    }
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->TearDown();
}

// Refreshes the cached scene and engine pointers of the whole subtree without running callbacks;
// callers follow it with RefreshActive.
void SceneObject::SetScene(Scene* scene) {
    scene_ = scene;
    engine_ = scene ? scene->FindEngine() : nullptr;
    for (auto& c : components_) c->engine_ = engine_;
    transform_.engine_ = engine_;
    for (auto& c : children_) c->SetScene(scene);
}

// An object without a parent must have a scene, because the scene's top list is searched then.
int SceneObject::GetSiblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : scene_->roots_;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == this) return static_cast<int>(i);
    return -1;
}

// The index is the final place: in A, B, C, D, moving A to 2 gives B, C, A, D, and moving D to 1
// gives A, D, B, C.
void SceneObject::SetSiblingIndex(int index) {
    auto& list = parent_ ? parent_->children_ : scene_->roots_;
    const int from = GetSiblingIndex();
    if (from < 0) return;
    const int to = std::clamp(index, 0, static_cast<int>(list.size()) - 1);
    if (to == from) return;
    // Rotate the range between the two places by one: the others keep their order.
    if (to > from)
        std::rotate(list.begin() + from, list.begin() + from + 1, list.begin() + to + 1);
    else
        std::rotate(list.begin() + to, list.begin() + from, list.begin() + from + 1);
}

void SceneObject::SetAsLastSibling() { SetSiblingIndex(std::numeric_limits<int>::max()); }

// The result is the sole owner, so dropping it destroys the object. parent_ and scene_ keep their
// old values for the caller to update.
std::unique_ptr<SceneObject> SceneObject::DetachFromParent() {
    auto& list = parent_ ? parent_->children_ : scene_->roots_;
    auto it = std::find_if(list.begin(), list.end(), [this](const auto& p) { return p.get() == this; });
    if (it == list.end()) return nullptr;
    std::unique_ptr<SceneObject> self = std::move(*it);
    list.erase(it);
    return self;
}

void SceneObject::SetParent(SceneObject* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    // Starting at the new parent itself also catches an object being put under itself.
    for (SceneObject* p = parent; p; p = p->parent_) {
        if (p == this) {
            Log::Error("SetParent would put " + Path() + " under its own descendant; ignored", this);
            return;
        }
    }
    // The world pose must be read while the old parent still applies.
    Vector3 worldPos = transform_.position();
    Quaternion worldRot = transform_.rotation();
    Vector3 worldScale = transform_.lossyScale();
    std::unique_ptr<SceneObject> self = DetachFromParent();
    if (!self) return;
    if (parent) {
        parent->children_.push_back(std::move(self));
        parent_ = parent;
        SetScene(parent->scene_);
    } else {
        Scene* scene = scene_;
        parent_ = nullptr;
        scene->roots_.push_back(std::move(self));
    }
    if (worldPositionStays) {
        transform_.SetPosition(worldPos);
        transform_.SetRotation(worldRot);
        Vector3 parentScale = parent_ ? parent_->transform_.lossyScale() : Vector3(1);
        // A world scale of 6 under a parent scale of 2 becomes 3 locally; a zero parent axis gives
        // 0 instead of a division by zero.
        auto d = [](float a, float b) { return b != 0.0f ? a / b : 0.0f; };
        transform_.SetLocalScale({d(worldScale.x, parentScale.x), d(worldScale.y, parentScale.y),
                                  d(worldScale.z, parentScale.z)});
    }
    // Comes last so that callbacks see the final parent and pose.
    RefreshActive();
}

SceneObject* SceneObject::CreateChild(std::string name) {
    auto child = std::make_unique<SceneObject>(std::move(name));
    SceneObject* raw = child.get();
    raw->parent_ = this;
    raw->SetScene(scene_);
    children_.push_back(std::move(child));
    raw->RefreshActive();
    return raw;
}

// The child must not be null. It joins the list before the refresh, so hooks run with it already
// in place.
SceneObject* SceneObject::AddChild(std::unique_ptr<SceneObject> child) {
    SceneObject* raw = child.get();
    raw->parent_ = this;
    raw->SetScene(scene_);
    children_.push_back(std::move(child));
    raw->RefreshActive();
    return raw;
}

// Empty segments and "." are skipped, so "A//B" equals "A/B" and an empty path gives this object.
// ".." climbs, giving null above a top object.
SceneObject* SceneObject::FindChild(std::string_view path) const {
    const SceneObject* cur = this;
    for (const std::string& seg : str::Split(path, '/')) {
        if (seg.empty() || seg == ".") continue;
        if (seg == "..") {
            cur = cur->parent_;
        } else {
            cur = FindAmong(cur->children_, seg);
        }
        if (!cur) return nullptr;
    }
    return const_cast<SceneObject*>(cur);
}

// A child's whole subtree is searched before its next sibling, so a deeper match can win over a
// shallower one. Subtrees being destroyed are skipped.
SceneObject* SceneObject::FindDescendant(std::string_view name) const {
    for (const auto& child : children_) {
        if (child->destroying_) continue;
        if (child->name_ == name) return child.get();
        if (SceneObject* found = child->FindDescendant(name)) return found;
    }
    return nullptr;
}

std::string SceneObject::Path() const {
    std::string path;
    for (const SceneObject* o = this; o; o = o->parent_) path = "/" + o->name_ + path;
    return path;
}

Component* SceneObject::AddComponent(std::unique_ptr<Component> component) {
    Component* c = component.get();
    c->owner_ = this;
    c->engine_ = engine_;
    components_.push_back(std::move(component));
    // On an inactive object the callbacks wait for Activate.
    if (activeInHierarchy_) {
        Engine& engine = GetEngine();
        c->awake_ = true;
        Engine::SafeCall(c, "Awake", [c] { c->Awake(); });
        // Checked afresh because Awake may have switched the object off, disabled the component or
        // already made it live.
        if (activeInHierarchy_ && c->enabled_ && !c->live_ && !c->destroying_) {
            c->live_ = true;
            engine.ComponentBecameLive(c);
            Engine::SafeCall(c, "OnEnable", [c] { c->OnEnable(); });
        }
    }
    return c;
}

void SceneObject::DestroyComponentImmediate(Component* c) {
    if (!c || c == &transform_ || c->destroying_) return;
    auto it = std::find_if(components_.begin(), components_.end(), [c](const auto& p) { return p.get() == c; });
    if (it == components_.end()) return;
    // Set before the hooks, so a nested call for the same component returns at once and
    // GetComponent no longer finds it.
    c->destroying_ = true;
    Engine* engine = FindEngine();
    if (c->live_) {
        c->live_ = false;
        engine->ComponentLeftLive(c);
        Engine::SafeCall(c, "OnDisable", [c] { c->OnDisable(); });
    }
    if (c->awake_) Engine::SafeCall(c, "OnDestroy", [c] { c->OnDestroy(); });
    // After the hooks, so that routines they started end too.
    if (engine) engine->Routines().StopOwner(c->GetId());
    // The hooks may have changed the list; find it again.
    it = std::find_if(components_.begin(), components_.end(), [c](const auto& p) { return p.get() == c; });
    if (it != components_.end()) components_.erase(it);
}

}  // namespace tw
