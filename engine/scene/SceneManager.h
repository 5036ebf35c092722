#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Scene.h"

namespace tw {

class Engine;

/// A scene load in progress. Done (and `succeeded` or not) when the new scene
/// has replaced the old one, or when loading failed.
class AsyncOperation {
public:
    explicit AsyncOperation(std::string sceneName) : sceneName_(std::move(sceneName)) {}
    [[nodiscard]] bool isDone() const { return done_; }
    [[nodiscard]] bool succeeded() const { return done_ && error_.empty(); }
    /// Share of the load done, 0..1.
    [[nodiscard]] float progress() const { return progress_; }
    [[nodiscard]] const std::string& sceneName() const { return sceneName_; }
    [[nodiscard]] const std::string& error() const { return error_; }

private:
    friend class SceneManager;
    enum class Stage : uint8_t { Requested, Started, Built, Switched };
    std::string sceneName_;
    bool immediate_ = false;
    std::unique_ptr<Scene> built_;
    Stage stage_ = Stage::Requested;
    float progress_ = 0;
    bool done_ = false;
    std::string error_;
};

/// An engine's scene loading, by name (engine.GetSceneManager()). The scene
/// list (content/scenes/SceneList.json, the same for every engine of the run)
/// gives the names and their other names ("Main Menu" for the main menu).
/// Loading completes over frames at the ends of frames; when it does, the old
/// scene ends and the new one starts. Main thread only.
class SceneManager {
public:
    struct Entry {
        std::string name;                  ///< canonical name (file content/scenes/NAME.scene.json)
        std::vector<std::string> aliases;  ///< other names that load the same scene
    };
    /// Builds the scene of a canonical name, or returns null with `error` set.
    using SceneFactory =
        std::function<std::unique_ptr<Scene>(Engine& engine, const std::string& name, std::string& error)>;

    /// The scene list of the run's content.
    static void SetSceneList(std::vector<Entry> entries);
    [[nodiscard]] static const std::vector<Entry>& SceneList();
    /// The canonical name for `name` (itself or an alias), or empty when it is not in the list.
    [[nodiscard]] static std::string Resolve(std::string_view name);

    explicit SceneManager(Engine& engine) : engine_(engine) {}
    SceneManager(const SceneManager&) = delete;
    SceneManager& operator=(const SceneManager&) = delete;

    /// How scenes are built (the content loader installs one).
    void SetSceneFactory(SceneFactory factory) { factory_ = std::move(factory); }
    [[nodiscard]] const SceneFactory& GetSceneFactory() const { return factory_; }

    /// Starts loading; the load moves one stage per end of frame: requested,
    /// built (the scene is read, every object created and validated, nothing
    /// started), switched. An unknown name, or a scene that fails to build,
    /// logs an error and the current scene stays.
    std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name);
    /// Loads at once: the build and the switch happen at the end of this frame.
    std::shared_ptr<AsyncOperation> LoadScene(std::string_view name);
    [[nodiscard]] Scene& GetActiveScene() const;
    [[nodiscard]] bool IsLoading() const { return !loads_.empty(); }

private:
    friend class Engine;
    /// End of frame: moves every load on by one stage (an immediate one to its end).
    void Advance();
    void AdvanceOne(AsyncOperation& op);

    Engine& engine_;
    SceneFactory factory_;
    std::vector<std::shared_ptr<AsyncOperation>> loads_;
    std::vector<std::shared_ptr<AsyncOperation>> advancing_;  // reused each end of frame
};

}  // namespace tw
