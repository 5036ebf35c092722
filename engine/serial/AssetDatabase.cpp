/*
 * Turns asset names into shared objects, answering from a cache first and reading a content file
 * otherwise. A name is tried as a prefab if it lies under prefabs/, then as an .asset.json file,
 * then with the registered suffixes. Reading an asset's fields can call back into Load through
 * AssetContext, so loads nest, and a set of names in progress stops cycles. An asset enters the
 * cache after its fields are read and Build has run without faults, so a failed load is tried
 * afresh next time.
 */
#include "engine/serial/AssetDatabase.h"

#include <set>

#include "engine/base/Strings.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/serial/Content.h"

namespace tw {
namespace {

// Assets being loaded right now, to refuse cycles (a material naming itself).
std::set<std::string, std::less<>>& Loading() {
    // If A names B and B names A, the inner Load of A finds no cache entry yet but finds A here,
    // and refuses it instead of recursing without end.
    static std::set<std::string, std::less<>> s;
    return s;
}

// The reading context for an asset file: it refuses scene references and sends references to other
// assets back through Load.
class AssetContext : public ReadContext {
public:
    SceneObject* ResolveObject(std::string_view) override {
        Fault("an asset cannot refer to scene objects");
        return nullptr;
    }
    std::shared_ptr<Asset> LoadAsset(std::string_view name, std::string& error) override {
        // Nested faults are gathered apart from this context's own, so Load can pass them on
        // without counting them as faults of the outer asset.
        std::vector<LoadFault> nested;
        auto a = AssetDatabase::Load(name, error, &nested);
        nestedFaults.insert(nestedFaults.end(), nested.begin(), nested.end());
        return a;
    }
    std::vector<LoadFault> nestedFaults;
};

bool ValidName(std::string_view name) {
    // Names stay inside content/: no absolute paths, no "..".
    if (name.empty() || name.front() == '/') return false;
    // Whole segments are compared, so "a/../b" is refused while "a/..b" passes.
    for (const std::string& seg : str::Split(name, '/'))
        if (seg.empty() || seg == "." || seg == "..") return false;
    return true;
}

}  // namespace

std::map<std::string, std::shared_ptr<Asset>, std::less<>>& AssetDatabase::Cache() {
    static std::map<std::string, std::shared_ptr<Asset>, std::less<>> cache;
    return cache;
}

std::vector<AssetDatabase::FileKind>& AssetDatabase::Kinds() {
    // Built on first use, so a registration that runs during static initialization finds the list
    // ready.
    static std::vector<FileKind> kinds;
    return kinds;
}

void AssetDatabase::RegisterFileKind(std::string suffix, std::string typeName) {
    Kinds().push_back({std::move(suffix), std::move(typeName)});
}

const std::vector<AssetDatabase::FileKind>& AssetDatabase::FileKinds() { return Kinds(); }

// The asset must not be null. An entry of the same name is replaced, while holders of the old
// asset keep it. The path is set first because the next line moves the name away.
void AssetDatabase::Add(std::string name, std::shared_ptr<Asset> asset) {
    asset->SetAssetPath(name);
    Cache()[std::move(name)] = std::move(asset);
}

// Drops the cache's references only: assets held elsewhere live on, and a later Load makes a
// separate object.
void AssetDatabase::Clear() { Cache().clear(); }

void AssetDatabase::Forget(std::string_view name) {
    if (auto it = Cache().find(name); it != Cache().end()) Cache().erase(it);
}

std::shared_ptr<Asset> AssetDatabase::Load(std::string_view name, std::string& error,
                                           std::vector<LoadFault>* faults) {
    auto& cache = Cache();
    // The cache comes before the name check, so an asset given to Add is found under whatever name
    // it was added with.
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    if (!ValidName(name)) {
        error = "asset names are paths inside content/ without \"..\"";
        return nullptr;
    }
    if (Loading().count(name)) {
        error = "it refers to itself through other assets";
        return nullptr;
    }
    std::string key(name);
    AssetContext ctx;

    // Prefab files. Names under prefabs/ may also be assets (the props' meshes).
    std::string prefabFile = Content::PathOf(key + ".prefab.json");
    const bool underPrefabs = str::StartsWith(name, "prefabs/");
    std::string why;
    if (underPrefabs && Content::Exists(prefabFile, why)) {
        ctx.file = Content::DisplayPath(prefabFile);
        auto j = Content::ReadJson(prefabFile, ctx);
        if (j && (!j->is_object() || !j->contains("object") || !(*j)["object"].is_object())) {
            ctx.Fault("a prefab file is { \"format\": 1, \"object\": { ... } }");
            j.reset();
        }
        // Both an unreadable file and a wrong shape end up here, and each has recorded a fault, so
        // there is a first one to report.
        if (!j) {
            error = ctx.Faults().front().reason;
            if (faults) ctx.TakeFaults(*faults);
            return nullptr;
        }
        // The description is stored as it is; nothing it names is loaded here, so prefabs need no
        // entry in Loading().
        auto p = std::make_shared<Prefab>();
        p->object = (*j)["object"];
        p->file = prefabFile;
        p->SetAssetPath(key);
        cache[key] = p;
        return p;
    }
    // Set when the prefab path could not be looked up at all. A prefab that is merely absent
    // leaves it empty, and the name goes on to be tried as an asset.
    if (!why.empty()) {
        error = why;
        return nullptr;
    }

    std::string file = Content::AssetFile(key);
    // A file of a kind of its own (a timeline) when there is no .asset.json.
    const FileKind* kind = nullptr;
    // Takes the messages of these trial lookups, which are dropped; the check below looks again
    // and reports through `why`. The first registered kind with a file wins.
    std::string missing;
    if (!Content::Exists(file, missing))
        for (const FileKind& k : Kinds())
            if (std::string other = Content::PathOf(key + k.suffix); Content::Exists(other, missing)) {
                file = std::move(other);
                kind = &k;
                break;
            }
    ctx.file = Content::DisplayPath(file);
    if (!Content::Exists(file, why)) {
        // A missing name under prefabs/ is most likely a prefab: name the file it would be.
        error = !why.empty() ? why : "there is no file " + Content::DisplayPath(underPrefabs ? prefabFile : file);
        return nullptr;
    }
    auto j = Content::ReadJson(file, ctx);
    std::shared_ptr<Asset> asset;
    if (j) {
        const TypeInfo* type = nullptr;
        if (kind && j->is_object() && !j->contains("type")) {
            type = TypeRegistry::Find(kind->typeName);
        } else if (kind && j->is_object() && (*j)["type"] != kind->typeName) {
            // Places the fault at "type" in the file. A "type" that matches the kind passes on to
            // the ordinary checks below.
            ReadContext::Scope s(ctx, "type");
            ctx.Fault("a " + kind->suffix + " file holds a " + kind->typeName + " (leave \"type\" out)");
        } else if (!j->is_object() || !j->contains("type") || !(*j)["type"].is_string()) {
            ctx.Fault("an asset file is { \"type\": \"AssetType\", fields... }");
        } else {
            ReadContext::Scope s(ctx, "type");
            std::string typeName = (*j)["type"].get<std::string>();
            type = TypeRegistry::Find(typeName);
            if (!type || type->kind != TypeKind::Asset) {
                ctx.Fault("unknown asset type \"" + typeName + "\"");
                type = nullptr;
            } else if (!type->createAsset) {
                ctx.Fault("asset type \"" + typeName + "\" is abstract");
                type = nullptr;
            }
        }
        if (type) {
            asset = type->createAsset();
            asset->SetAssetPath(key);
            // The name is marked just while fields are read, the step in which other assets are
            // loaded. Build runs afterwards, and only on fields read without faults.
            Loading().insert(key);
            ReadObjectFields(*type, *asset, *j, ctx, {"type"});
            Loading().erase(key);
            if (!ctx.HasFaults()) {
                std::string built = asset->Build();
                if (!built.empty()) ctx.Fault(built);
            }
        }
    }
    // Faults of nested assets come first, ahead of those of the asset that named them, and are
    // passed on even if this asset loads.
    if (faults) faults->insert(faults->end(), ctx.nestedFaults.begin(), ctx.nestedFaults.end());
    if (ctx.HasFaults()) {
        error = ctx.Faults().front().reason;
        if (faults) ctx.TakeFaults(*faults);
        return nullptr;
    }
    cache[key] = asset;
    return asset;
}

}  // namespace tw
