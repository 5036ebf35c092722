#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Scene.h"

namespace tw {

/// A scene load in progress. Done (and `succeeded` or not) when the new scene
/// has replaced the old one, or when loading failed.
class AsyncOperation {
public:
    explicit AsyncOperation(std::string sceneName) : sceneName_(std::move(sceneName)) {}
    [[nodiscard]] bool isDone() const { return done_; }
    [[nodiscard]] bool succeeded() const { return done_ && error_.empty(); }
    [[nodiscard]] float progress() const { return progress_; }
    [[nodiscard]] const std::string& sceneName() const { return sceneName_; }
    [[nodiscard]] const std::string& error() const { return error_; }

private:
    friend class Engine;
    friend class SceneManager;
    std::string sceneName_;
    bool immediate_ = false;
    std::unique_ptr<Scene> built_;
    int stage_ = 0;
    float progress_ = 0;
    bool done_ = false;
    std::string error_;
};

/// Loads scenes by name. The scene list (content/scenes/SceneList.json) gives
/// the names and their other names ("Main Menu" for the main menu). Loading
/// completes over frames; when it does, the old scene ends and the new one starts.
class SceneManager {
public:
    struct Entry {
        std::string name;                  ///< canonical name (file content/scenes/NAME.scene.json)
        std::vector<std::string> aliases;  ///< other names that load the same scene
    };

    static void SetSceneList(std::vector<Entry> entries);
    [[nodiscard]] static const std::vector<Entry>& SceneList();
    /// The canonical name for `name` (itself or an alias), or empty when it is not in the list.
    [[nodiscard]] static std::string Resolve(std::string_view name);

    /// Starts loading in the background. An unknown name logs an error and
    /// returns an operation that is done and failed; the current scene stays.
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name);
    /// Loads at once: the switch happens at the end of this frame.
    static std::shared_ptr<AsyncOperation> LoadScene(std::string_view name);
    [[nodiscard]] static Scene& GetActiveScene();
};

}  // namespace tw
