#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Scene.h"
#include "engine/scene/SceneBuild.h"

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
    enum class Stage : uint8_t { Requested, Building, Built, Switched };
    std::string sceneName_;
    bool immediate_ = false;
    std::unique_ptr<SceneBuild> build_;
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
    /// Starts building the scene of a canonical name (a build that fails says so when done).
    using SceneFactory = std::function<std::unique_ptr<SceneBuild>(Engine& engine, const std::string& name)>;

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

    /// Starts loading. At each end of frame the load moves on: it starts the
    /// build, then does a share of its work per frame (the file read, a batch
    /// of objects created, a batch of fields read and validated; nothing
    /// starts), and at the end of the frame after the build is done the old
    /// scene ends and the new one starts. `progress` follows the work. An
    /// unknown name, or a scene that fails to build, logs an error and the
    /// current scene stays.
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
    void Fail(AsyncOperation& op, std::string error);

    // A load's progress: this much once its build has started, this much once built.
    static constexpr float kStartedShare = 0.05f;
    static constexpr float kBuiltShare = 0.95f;

    Engine& engine_;
    SceneFactory factory_;
    std::vector<std::shared_ptr<AsyncOperation>> loads_;
    std::vector<std::shared_ptr<AsyncOperation>> advancing_;  // reused each end of frame
};

}  // namespace tw
