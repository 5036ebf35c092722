#pragma once
#include <memory>
#include <string>

namespace tw {

class Scene;

/// A scene being built for a load, a share of the work at a time, so that a
/// large scene is read over several frames and the loading bar moves with the
/// work (see SceneManager). The content loader makes them; nothing in the
/// scene runs until the load switches to it.
class SceneBuild {
public:
    virtual ~SceneBuild() = default;
    /// Does the next share of the work; true once all of it is done (built or failed).
    virtual bool Step() = 0;
    /// Share of the work done, 0..1.
    [[nodiscard]] virtual float Progress() const = 0;
    /// Once done: the scene, or null with `error` saying why.
    virtual std::unique_ptr<Scene> TakeScene(std::string& error) = 0;
};

}  // namespace tw
