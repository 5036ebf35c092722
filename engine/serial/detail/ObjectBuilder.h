/*
 * Turns object descriptions into objects and components, then fills in their fields. BuildObject
 * walks the description tree and queues each component's JSON instead of reading it, while prefab
 * instances queue their overrides. ReadPending then works through the fields first and the
 * overrides after them, so an override replaces what the prefab itself gave. The queues hold
 * pointers into the JSON, which must outlive the reading, and each entry carries its own file and
 * path so that a late fault still names the right place. Collect faults with TakeAllFaults once
 * the reading is over.
 */
#pragma once
// Internal to engine/serial: the two-pass builder of objects from content
// JSON, shared by the scene loader, prefab instances and scene builds over
// frames. Only the serial module includes this header.
#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/Strings.h"
#include "engine/reflect/MemberPath.h"
#include "engine/reflect/ReadContext.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Scene.h"
#include "engine/serial/AssetDatabase.h"
#include "engine/serial/Content.h"

namespace tw::detail {

// A scene's own objects are at prefab depth 0 and each prefab's contents one deeper, so sixteen
// may be open inside one another and the seventeenth is refused.
inline constexpr int kMaxPrefabDepth = 16;
// Levels of children below a scene's (or a prefab's) top objects, prefab
// contents included. Building and every later walk of the tree recurse once
// per level; real content stays within a few dozen.
inline constexpr int kMaxObjectDepth = 256;

// A key read by BuildObject or ApplyObjectKeys must be listed here too, or content using it is
// faulted as unknown.
inline const std::vector<std::string_view> kObjectKeys = {"name",  "tag",   "layer", "active",     "position", "rotation",
                                                   "scale", "rect",  "components", "children", "prefab", "set"};

// Builds objects from JSON in two passes: first every object and component
// (so references may point forwards in the file), then every field.
class ObjectBuilder : public ReadContext {
public:
    /// `runtime`: the engine an instance is made for, whose scenes absolute paths may also name.
    explicit ObjectBuilder(Scene& scene, Engine* runtime) : scene_(scene), runtime_(runtime) {}

    // An absolute path is tried in the scene being built first, so an instance's own object wins
    // over one at the same path in the running engine. Other paths start at owner_, which
    // ReadPending sets for the entry it is reading.
    SceneObject* ResolveObject(std::string_view path) override {
        if (str::StartsWith(path, "/")) {
            if (SceneObject* o = scene_.Find(path)) return o;
            return runtime_ ? runtime_->Find(path) : nullptr;
        }
        return ResolveRelative(owner_, path);
    }

    // Faults found inside the asset are set apart from this builder's own until TakeAllFaults
    // joins them.
    std::shared_ptr<Asset> LoadAsset(std::string_view name, std::string& error) override {
        std::vector<LoadFault> nested;
        auto a = AssetDatabase::Load(name, error, &nested);
        nestedFaults_.insert(nestedFaults_.end(), nested.begin(), nested.end());
        return a;
    }

    // Pass 1 for one object description; returns the object (null on a fault that
    // leaves nothing to build).
    SceneObject* BuildObject(const Json& j, SceneObject* parent, int depth) {
        // Counted before any check, so a faulty description uses up a share of the caller's step
        // as well.
        ++objectsBuilt_;
        if (!j.is_object()) {
            Fault("expected an object description { \"name\": ..., ... }, got " + detail::JsonKind(j));
            return nullptr;
        }
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (std::find(kObjectKeys.begin(), kObjectKeys.end(), it.key()) == kObjectKeys.end()) {
                Scope s(*this, it.key());
                Fault("unknown key \"" + it.key() + "\" (an object has name, tag, layer, active, position, rotation, "
                      "scale, rect, components, children, or prefab with set)");
            }
        }
        SceneObject* obj = nullptr;
        if (j.contains("prefab")) {
            obj = BuildPrefabInstance(j, parent, depth);
            // Without the instance there is no object to attach to, so this description's
            // components and children are not looked at.
            if (!obj) return nullptr;
        } else {
            if (j.contains("set")) {
                Scope s(*this, "set");
                Fault("\"set\" overrides belong to prefab instances");
            }
            std::string name = "Object";
            if (j.contains("name")) {
                Scope s(*this, "name");
                TypeOf<std::string>()->Read(&name, j["name"], *this);
            }
            obj = parent ? parent->CreateChild(name) : scene_.CreateObject(name);
        }
        // For a prefab instance this runs after the prefab's root was built with its own keys, so
        // the keys given beside "prefab" replace them. Components and children listed here are
        // likewise added to those the prefab brought.
        ApplyObjectKeys(*obj, j);
        if (j.contains("components")) {
            Scope s(*this, "components");
            const Json& comps = j["components"];
            if (!comps.is_array()) {
                Fault("expected a list of components");
            } else {
                for (size_t i = 0; i < comps.size(); ++i) {
                    Scope si(*this, i);
                    AddComponent(*obj, comps[i]);
                }
            }
        }
        if (j.contains("children")) {
            Scope s(*this, "children");
            const Json& kids = j["children"];
            if (!kids.is_array()) {
                Fault("expected a list of child objects");
            } else if (objectDepth_ >= kMaxObjectDepth && !kids.empty()) {
                // An object at the deepest level may exist, and may even have an empty "children"
                // list; only actual children there are refused.
                Fault("objects nest deeper than " + std::to_string(kMaxObjectDepth) + " levels");
            } else {
                // The two depths count different things: children raise objectDepth_ and leave
                // `depth` alone, while entering a prefab raises `depth` and leaves objectDepth_
                // running on.
                ++objectDepth_;
                for (size_t i = 0; i < kids.size(); ++i) {
                    Scope si(*this, i);
                    BuildObject(kids[i], obj, depth);
                }
                --objectDepth_;
            }
        }
        return obj;
    }

    // Builds a prefab's root description while the prefab counts as open;
    // `shown` is its file as faults show it.
    SceneObject* BuildPrefabObject(const Prefab& prefab, std::string shown, std::string name, SceneObject* parent,
                                   int depth) {
        // The entry is removed as soon as the root is built, so one prefab may appear many times
        // side by side; only a repeat inside itself is found on this stack.
        openPrefabs_.push_back({std::move(shown), std::move(name)});
        SceneObject* obj = BuildObject(prefab.object, parent, depth);
        openPrefabs_.pop_back();
        return obj;
    }

    // Pass 2 and 3: fields, then prefab overrides.
    void ReadPending() {
        // Starts from the first entry on each call, so it is meant for one call after all objects
        // are built.
        size_t next = 0;
        ReadPending(next, PendingCount());
    }
    /// Components' field lists and prefab overrides waiting for pass 2 and 3.
    [[nodiscard]] size_t PendingCount() const { return fields_.size() + overrides_.size(); }
    /// Reads up to `count` of them, from `next` on (moved past what was read), in order.
    void ReadPending(size_t& next, size_t count) {
        const size_t end = std::min(PendingCount(), next + count);
        for (; next < end; ++next) {
            // One index runs over both lists: with 3 field entries and 2 overrides, 0 to 2 are
            // fields and 3 and 4 are overrides 0 and 1. All objects must be built before reading
            // starts, because a field entry added later would shift the overrides' indexes.
            if (next < fields_.size()) {
                const PendingFields& p = fields_[next];
                Component* c = static_cast<Component*>(Object::Find(p.component));
                // The entry is passed over but still counts as read, so a stepped caller reaches
                // the end all the same.
                if (!c) continue;
                // Puts back the place where the entry was queued, since the builder's file and
                // path have moved on since then.
                file = p.file;
                jsonPath = p.path;
                owner_ = &c->GetSceneObject();
                ReadObjectFields(*p.type, *c, *p.json, *this,
                                 p.skipType ? std::vector<std::string_view>{"type"} : std::vector<std::string_view>{});
            } else {
                const PendingOverride& o = overrides_[next - fields_.size()];
                file = o.file;
                jsonPath = o.path;
                ApplyOverride(o);
            }
        }
        // Relative paths have no starting object between batches.
        owner_ = nullptr;
    }

    // Puts the builder's own faults first and those from loaded assets after them. An asset named
    // in several places can bring the same faults more than once, so the joined list is passed
    // through AddUniqueFault. Both sources are emptied into the result.
    std::vector<LoadFault> TakeAllFaults() {
        std::vector<LoadFault> out;
        TakeFaults(out);
        out.insert(out.end(), nestedFaults_.begin(), nestedFaults_.end());
        nestedFaults_.clear();
        std::vector<LoadFault> unique;
        for (LoadFault& f : out) AddUniqueFault(unique, std::move(f));
        return unique;
    }

private:
    // A component's fields waiting to be read. The component is held by id and looked up again at
    // reading time; `json` points into the document and is not a copy.
    struct PendingFields {
        ObjectId component;
        const TypeInfo* type;
        const Json* json;
        std::string file;
        std::string path;
        bool skipType;
    };
    struct OpenPrefab {
        std::string file;  // as shown in faults
        std::string name;  // as content names it
    };
    // One "set" entry waiting to be applied. `root` is the instance's top object, and `value`
    // points into the JSON that uses the prefab, not into the prefab's own.
    struct PendingOverride {
        ObjectId root;
        std::string key;
        const Json* value;
        std::string file;
        std::string path;
    };

    // Loads the named prefab and builds its root under `parent`, then queues the overrides. Null
    // means that no instance was made, and each such return has reported a fault here or while
    // building the root.
    SceneObject* BuildPrefabInstance(const Json& j, SceneObject* parent, int depth) {
        Scope s(*this, "prefab");
        if (!j["prefab"].is_string()) {
            Fault("expected a prefab name such as \"ui/ActionButton\"");
            return nullptr;
        }
        std::string name = j["prefab"].get<std::string>();
        if (depth >= kMaxPrefabDepth) {
            Fault("prefab \"" + name + "\" nests prefabs too deeply (does it contain itself?)");
            return nullptr;
        }
        std::string error;
        std::vector<LoadFault> nested;
        auto asset = AssetDatabase::Load("prefabs/" + name, error, &nested);
        nestedFaults_.insert(nestedFaults_.end(), nested.begin(), nested.end());
        auto prefab = std::dynamic_pointer_cast<Prefab>(asset);
        if (!prefab) {
            // An empty error here means that the asset loaded but is of another kind.
            Fault("prefab \"" + name + "\" could not be loaded: " + (error.empty() ? "not a prefab" : error));
            return nullptr;
        }
        // A prefab that contains itself, directly or through others, is a
        // fault at its first repeat (not after building every copy down to
        // the depth limit).
        const std::string shown = Content::DisplayPath(prefab->file);
        auto open = std::find_if(openPrefabs_.begin(), openPrefabs_.end(),
                                 [&](const OpenPrefab& o) { return o.file == shown; });
        if (open != openPrefabs_.end()) {
            // The chain starts at the first opening of the repeated prefab. With X, A and B open
            // and B naming A, it reads "A -> B -> A" and leaves X out.
            std::string chain;
            for (auto it = open; it != openPrefabs_.end(); ++it) chain += it->name + " -> ";
            Fault("prefab \"" + name + "\" contains itself (" + chain + name + ")");
            return nullptr;
        }
        // Queued fields and overrides point into this prefab's JSON, so it is held for as long as
        // the builder lives.
        keepAlive_.push_back(prefab);
        // The prefab's own description is read with its own file and paths.
        std::string savedFile = file, savedPath = jsonPath;
        file = shown;
        jsonPath = "object";
        SceneObject* obj = BuildPrefabObject(*prefab, shown, name, parent, depth + 1);
        // Back to the using file, because the faults and overrides that follow belong to it and
        // not to the prefab.
        file = savedFile;
        jsonPath = savedPath;
        if (!obj) return nullptr;
        if (j.contains("set")) {
            // The "prefab" scope is still open, so the path ends in ".prefab". Cutting those 7
            // characters turns "x.prefab" into "x", and the overrides are then reported under
            // "x.set", where they stand in the file.
            jsonPath = savedPath.substr(0, savedPath.size() - std::string(".prefab").size());
            Scope ss(*this, "set");
            const Json& set = j["set"];
            if (!set.is_object()) {
                Fault("expected { \"Component.Field\": value, \"Child/Path:Component.Field\": value }");
            } else {
                for (auto it = set.begin(); it != set.end(); ++it) {
                    Scope sk(*this, it.key());
                    // A prefab's inner instances have queued their overrides by now, so those of
                    // the outer user come later in the list. When both set the same field, the
                    // outer value is applied last and stays.
                    overrides_.push_back({obj->GetId(), it.key(), &it.value(), file, jsonPath});
                }
            }
            jsonPath = savedPath;
        }
        return obj;
    }

    void ApplyObjectKeys(SceneObject& obj, const Json& j) {
        Transform& t = obj.GetTransform();
        // A plain object got its name when it was created; only an instance still carries the name
        // its prefab gave it.
        if (j.contains("prefab") && j.contains("name")) {
            Scope s(*this, "name");
            std::string name;
            if (TypeOf<std::string>()->Read(&name, j["name"], *this)) obj.SetName(name);
        }
        if (j.contains("tag")) {
            Scope s(*this, "tag");
            std::string tag;
            if (TypeOf<std::string>()->Read(&tag, j["tag"], *this)) obj.SetTag(tag);
        }
        if (j.contains("layer")) {
            Scope s(*this, "layer");
            const Json& l = j["layer"];
            if (l.is_string()) {
                int layer = Layers::NameToLayer(l.get<std::string>());
                // A negative number is how an unknown layer name comes back, so it must not reach
                // SetLayer.
                if (layer < 0) {
                    Fault("unknown layer \"" + l.get<std::string>() + "\"");
                } else {
                    obj.SetLayer(layer);
                }
            } else {
                int layer = 0;
                if (TypeOf<int>()->Read(&layer, l, *this)) {
                    if (layer < 0 || layer >= Layers::kCount) {
                        Fault("a layer is a name or a number from 0 to 31");
                    } else {
                        obj.SetLayer(layer);
                    }
                }
            }
        }
        if (j.contains("active")) {
            Scope s(*this, "active");
            bool active = true;
            if (TypeOf<bool>()->Read(&active, j["active"], *this)) obj.SetActive(active);
        }
        if (j.contains("position")) {
            Scope s(*this, "position");
            Vector3 p{};
            if (TypeOf<Vector3>()->Read(&p, j["position"], *this)) t.SetLocalPosition(p);
        }
        if (j.contains("rotation")) {
            Scope s(*this, "rotation");
            Quaternion q{1, 0, 0, 0};
            if (TypeOf<Quaternion>()->Read(&q, j["rotation"], *this)) t.SetLocalRotation(q);
        }
        if (j.contains("scale")) {
            Scope s(*this, "scale");
            const Json& sc = j["scale"];
            Vector3 v{1, 1, 1};
            float f = 1;
            // A single number scales all three axes alike: 2 gives (2, 2, 2).
            if (sc.is_number()) {
                if (TypeOf<float>()->Read(&f, sc, *this)) t.SetLocalScale({f, f, f});
            } else if (TypeOf<Vector3>()->Read(&v, sc, *this)) {
                t.SetLocalScale(v);
            }
        }
        if (j.contains("rect")) {
            Scope s(*this, "rect");
            const TypeInfo* rt = TypeRegistry::Find("RectTransform");
            if (!rt || !rt->createComponent) {
                Fault("UI layout (\"rect\") needs the RectTransform type, which is not registered");
            } else {
                // An instance may already have a RectTransform from its prefab's "rect", and that
                // one is reused instead of adding a second. Both descriptions are then queued for
                // the same component, with the prefab's read first.
                Component* existing = FindComponentOfType(obj, rt);
                Component* c = existing ? existing : obj.AddComponent(rt->createComponent());
                fields_.push_back({c->GetId(), rt, &j["rect"], file, jsonPath, false});
            }
        }
    }

    // Checks the type, adds the component and queues its fields. Until ReadPending reaches it, the
    // component exists with the values it was created with, so other fields can already refer to
    // it.
    void AddComponent(SceneObject& obj, const Json& cj) {
        if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string()) {
            Fault("expected a component { \"type\": \"TypeName\", fields... }");
            return;
        }
        std::string typeName = cj["type"].get<std::string>();
        const TypeInfo* type = TypeRegistry::Find(typeName);
        Scope s(*this, "type");
        if (!type || type->kind != TypeKind::Component) {
            Fault("unknown type \"" + typeName + "\"");
            return;
        }
        // Transform and RectTransform are turned away here because their values come from keys on
        // the object itself, which ApplyObjectKeys handles.
        if (typeName == "Transform") {
            Fault("every object has a Transform: give position, rotation and scale on the object");
            return;
        }
        if (typeName == "RectTransform") {
            Fault("give UI layout with the object's \"rect\" key");
            return;
        }
        if (!type->createComponent) {
            Fault("type \"" + typeName + "\" is abstract");
            return;
        }
        Component* c = obj.AddComponent(type->createComponent());
        // The open scope adds ".type" so that the faults above point at that key. The fields lie
        // one level up, so the 5 characters are cut again for the queued entry.
        std::string path = jsonPath.substr(0, jsonPath.size() - std::string(".type").size());
        fields_.push_back({c->GetId(), type, &cj, file, path, true});
    }

    // Finds the child, the type, the component on it and the field in turn, and reports the first
    // one missing. Children added beside "prefab" in the using file can be reached too, since the
    // whole tree is built by this time.
    void ApplyOverride(const PendingOverride& o) {
        auto* root = static_cast<SceneObject*>(Object::Find(o.root));
        if (!root) return;
        // "Child/Path:Component.Field" or "Component.Field".
        const std::optional<MemberPath> member = MemberPath::Parse(o.key);
        if (!member || member->Signature()) {
            Fault("an override key is \"Component.Field\" or \"Child/Path:Component.Field\"");
            return;
        }
        const std::string childPath(member->object);
        // With no path before the colon, the override is for the instance's top object.
        SceneObject* target = childPath.empty() ? root : root->FindChild(childPath);
        if (!target) {
            Fault("the prefab has no child \"" + childPath + "\"");
            return;
        }
        const std::string typeName(member->type), fieldName(member->member);
        const TypeInfo* type = TypeRegistry::Find(typeName);
        if (!type) {
            Fault("unknown type \"" + typeName + "\"");
            return;
        }
        Object* self = FindMemberOwner(*target, *type);
        if (!self) {
            Fault("\"" + target->GetName() + "\" has no " + typeName + " component");
            return;
        }
        const FieldInfo* f = type->FindField(fieldName);
        if (!f) {
            Fault("unknown field \"" + fieldName + "\" of " + typeName);
            return;
        }
        // Relative paths in the value start from the object being overridden, not from the
        // instance's root or the object that holds the "set".
        owner_ = target;
        f->read(FieldSelf(*f, *self), *o.value, *this);
    }

    Scene& scene_;
    Engine* runtime_;
    SceneObject* owner_ = nullptr;
    std::vector<PendingFields> fields_;
    std::vector<PendingOverride> overrides_;
    std::vector<LoadFault> nestedFaults_;
    std::vector<std::shared_ptr<Prefab>> keepAlive_;
    std::vector<OpenPrefab> openPrefabs_;  // the prefabs being built, outermost first
    int objectDepth_ = 0;                  // levels of children below the top object
    size_t objectsBuilt_ = 0;              // object descriptions taken up so far (a measure of the work)

public:
    /// Object descriptions taken up so far, children and prefab contents included.
    [[nodiscard]] size_t ObjectsBuilt() const { return objectsBuilt_; }
};


}  // namespace tw::detail
