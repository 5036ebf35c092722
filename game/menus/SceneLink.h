#pragma once
#include <string>

#include "engine/scene/Component.h"

namespace game {

/// Loads a scene by name from an event list (a button's click), in the
/// background, with no loading panel: for screens without a menu of their
/// own (the developer panels).
class SceneLink final : public tw::Component {
public:
    /// Starts loading `scene`; an unknown name is reported and nothing changes.
    void LoadScene(std::string scene);
};

}  // namespace game
