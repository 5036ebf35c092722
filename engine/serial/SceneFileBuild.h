#pragma once
#include <memory>
#include <optional>
#include <string>

#include "engine/reflect/TypeDesc.h"
#include "engine/scene/SceneBuild.h"
#include "engine/serial/SceneLoader.h"

namespace tw {

namespace detail {
class ObjectBuilder;
}

/// A scene file built a share at a time (the content loader's SceneBuild):
/// the first step reads and parses the file, later steps create the objects
/// and components of about kObjectsPerStep object descriptions each (a top
/// object with its children and prefab contents at a time), then read and
/// validate about kFieldsPerStep components' fields each. The work is counted,
/// not timed, so a load takes the same frames on every machine and every run.
/// Faults are gathered as SceneLoader reports them.
class SceneFileBuild final : public SceneBuild {
public:
    static constexpr size_t kObjectsPerStep = 400;
    static constexpr size_t kFieldsPerStep = 400;

    /// Builds the scene file at `path`, read in the first step.
    SceneFileBuild(std::string path, std::string sceneName);
    /// Builds from JSON already read; `file` names it in faults.
    SceneFileBuild(const Json& json, std::string file, std::string sceneName);
    ~SceneFileBuild() override;

    bool Step() override;
    [[nodiscard]] float Progress() const override;
    /// The scene, or null with `error` naming the count of faults (logged by the caller).
    std::unique_ptr<Scene> TakeScene(std::string& error) override;
    /// Once done: the scene (null on faults) and every fault found.
    [[nodiscard]] SceneLoader::Result TakeResult();

private:
    enum class Phase { Read, Objects, Fields, Done };
    void Begin();
    void Finish();

    std::string path_;  // empty when built from JSON given
    std::string file_;
    std::optional<Json> json_;
    std::unique_ptr<Scene> scene_;
    std::unique_ptr<detail::ObjectBuilder> builder_;
    Phase phase_ = Phase::Read;
    const Json* objects_ = nullptr;  // the file's object list, when it has one
    size_t nextObject_ = 0;
    size_t nextPending_ = 0;
    SceneLoader::Result result_;
};

}  // namespace tw
