#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/reflect/ReadContext.h"
#include "engine/reflect/TypeDesc.h"
#include "engine/scene/Scene.h"

namespace tw {

class Engine;
class SceneObject;
class Prefab;

/// Builds scenes and prefab instances from content files. Loading validates
/// everything and reports every fault at once (file, JSON path, reason); a scene
/// with faults does not load. Objects are created in file order without any
/// callbacks; starting the scene (Scene::Activate) runs Awake and OnEnable.
class SceneLoader {
public:
    struct Result {
        std::unique_ptr<Scene> scene;   ///< null when there were faults
        std::vector<LoadFault> faults;
    };

    /// Loads content/scenes/NAME.scene.json (or any scene file by path).
    static Result LoadScene(std::string_view sceneName);
    static Result LoadSceneFile(const std::string& path, std::string sceneName);
    /// Loads a scene from JSON already read; `file` names it in faults.
    static Result LoadSceneJson(const Json& j, const std::string& file, std::string sceneName);

    /// Lets the engine load scenes by name (SceneManager::LoadSceneAsync).
    static void InstallSceneFactory(Engine& engine);

    /// Builds a prefab instance into a scene that is not started (tools, checks).
    /// Null with faults when the prefab has faults. With `runtime`, absolute
    /// paths may also name objects of that engine's scenes.
    static SceneObject* BuildPrefab(const Prefab& prefab, Scene& into, std::vector<LoadFault>& faults,
                                    Engine* runtime = nullptr);
};

/// Instantiates a prefab at run time under `parent` (or at the top of the
/// engine's active scene): the instance is built whole, then placed, so its
/// components' Awake and OnEnable see all their fields. Faults are logged;
/// returns null on faults.
SceneObject* Instantiate(Engine& engine, std::string_view prefabName, SceneObject* parent = nullptr);
SceneObject* Instantiate(Engine& engine, const Prefab& prefab, SceneObject* parent = nullptr);

}  // namespace tw
