/*
 * Offers scene loading in one call, a factory for builds the engine steps itself, and the making
 * of prefab instances. Both kinds of scene load go through SceneFileBuild, so they follow the same
 * phases and checks. Prefab instances use ObjectBuilder directly, and run-time ones are put
 * together in a private scene and join the live tree only if they have no blocking fault.
 */
#include "engine/serial/SceneLoader.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/base/Strings.h"
#include "engine/reflect/MemberPath.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Scene.h"
#include "engine/serial/AssetDatabase.h"
#include "engine/serial/Content.h"
#include "engine/serial/SceneFileBuild.h"
#include "engine/serial/detail/ObjectBuilder.h"

namespace tw {
using detail::ObjectBuilder;

SceneLoader::Result SceneLoader::LoadScene(std::string_view sceneName) {
    return LoadSceneFile(Content::SceneFile(sceneName), std::string(sceneName));
}

namespace {
// Step does all its work before returning, so the loop needs no waiting. The result is moved out,
// which leaves the build spent.
SceneLoader::Result RunToTheEnd(SceneFileBuild& build) {
    while (!build.Step()) {
    }
    return build.TakeResult();
}
}  // namespace

SceneLoader::Result SceneLoader::LoadSceneFile(const std::string& path, std::string sceneName) {
    SceneFileBuild build(path, std::move(sceneName));
    return RunToTheEnd(build);
}

SceneLoader::Result SceneLoader::LoadSceneJson(const Json& j, const std::string& file, std::string sceneName) {
    SceneFileBuild build(j, file, std::move(sceneName));
    return RunToTheEnd(build);
}

/// A scene file's build that logs its faults when it is done, as the game reports them.
class LoggedSceneBuild final : public SceneBuild {
public:
    explicit LoggedSceneBuild(const std::string& name) : build_(Content::SceneFile(name), name) {}
    bool Step() override { return build_.Step(); }
    [[nodiscard]] float Progress() const override { return build_.Progress(); }
    // Takes the whole result because the faults are needed for the log. They are logged before the
    // scene is tested, so faults that do not block a load are reported too.
    std::unique_ptr<Scene> TakeScene(std::string& error) override {
        SceneLoader::Result r = build_.TakeResult();
        LogFaults(r.faults);
        if (!r.scene) error = std::to_string(r.faults.size()) + " fault(s) in its content";
        return std::move(r.scene);
    }

private:
    SceneFileBuild build_;
};

// The factory ignores its engine argument: a scene build has no runtime engine, so absolute paths
// in a scene file are looked up in the scene being built alone.
void SceneLoader::InstallSceneFactory(Engine& engine) {
    engine.GetSceneManager().SetSceneFactory(
        [](Engine&, const std::string& name) -> std::unique_ptr<SceneBuild> { return std::make_unique<LoggedSceneBuild>(name); });
}

SceneObject* SceneLoader::BuildPrefab(const Prefab& prefab, Scene& into, std::vector<LoadFault>& faults,
                                      Engine* runtime) {
    ObjectBuilder b(into, runtime);
    b.file = Content::DisplayPath(prefab.file);
    b.jsonPath = "object";
    // The prefab's name as content names it: from the asset database, or from
    // its file under content/prefabs/ (a file checked directly), else the file.
    const std::string prefix = "prefabs/", folder = "content/prefabs/", suffix = ".prefab.json";
    std::string name = prefab.assetPath();
    if (str::StartsWith(name, prefix)) {
        name = name.substr(prefix.size());
    } else if (str::StartsWith(b.file, folder) && str::EndsWith(b.file, suffix)) {
        // For "content/prefabs/ui/ActionButton.prefab.json", 43 characters less 16 for the folder
        // and 12 for the suffix leaves the 15 of "ui/ActionButton".
        name = b.file.substr(folder.size(), b.file.size() - folder.size() - suffix.size());
    } else {
        name = b.file;
    }
    // Depth starts at 1 because this prefab is itself the first one open.
    SceneObject* obj = b.BuildPrefabObject(prefab, b.file, name, nullptr, 1);
    b.ReadPending();
    std::vector<LoadFault> found = b.TakeAllFaults();
    faults.insert(faults.end(), found.begin(), found.end());
    // Tests only this build's faults, since the caller's list may already hold others. A faulty
    // instance is taken out of the scene and destroyed, so nothing half-built stays behind.
    if (HasBlockingFault(found) && obj) {
        if (auto root = into.TakeRoot(obj)) root.reset();
        return nullptr;
    }
    return obj;
}

// The root is moved out of the holding scene before that scene ends with this function. Absolute
// paths are tried in the holding scene first, then in the engine's scenes.
SceneObject* Instantiate(Engine& engine, const Prefab& prefab, SceneObject* parent) {
    Scene holding("(instantiating)");
    std::vector<LoadFault> faults;
    SceneObject* built = SceneLoader::BuildPrefab(prefab, holding, faults, &engine);
    LogFaults(faults);
    if (!built) return nullptr;
    std::unique_ptr<SceneObject> root = holding.TakeRoot(built);
    if (parent) return parent->AddChild(std::move(root));
    return engine.ActiveScene().AddRoot(std::move(root));
}

SceneObject* Instantiate(Engine& engine, std::string_view prefabName, SceneObject* parent) {
    std::string error;
    auto prefab = std::dynamic_pointer_cast<Prefab>(AssetDatabase::Load("prefabs/" + std::string(prefabName), error));
    if (!prefab) {
        Log::Error("Prefab \"" + std::string(prefabName) + "\" could not be loaded: " + error);
        return nullptr;
    }
    // The local shared pointer keeps the prefab's JSON alive while the queued fields still point
    // into it.
    return Instantiate(engine, *prefab, parent);
}

}  // namespace tw
