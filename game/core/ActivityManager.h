#pragma once
#include <vector>

#include "engine/base/Ref.h"
#include "engine/scene/Component.h"
#include "game/core/Activity.h"

namespace tw {
class Engine;
class SceneObject;
}

namespace game {

class SaveManager;

/// The level sequence: the children of `Activities` are the levels in play
/// order; exactly the stored one is enabled. Offers the event lists the
/// operations that advance the stored index, unlock levels and finish or fail
/// the current activity.
class ActivityManager final : public tw::Component {
public:
    static ActivityManager* Instance(const tw::Engine& engine);

    tw::Ref<tw::SceneObject> Activities;           ///< container of the activity objects
    std::vector<tw::Ref<tw::SceneObject>> Activity; ///< its children, filled at start-up
    tw::Ref<game::Activity> CurrentACtivity;
    tw::Ref<SaveManager> saveManager;

    /// Start-up: references, the activity list, then the stored activity.
    void Init();
    void GetRefferences();
    void GetActivites();
    /// Disables every activity, then enables the stored one (a restart if it is the current one).
    void NextActivity();
    /// Adds 1 to the stored index; enables nothing.
    void NextActvityPref();
    /// Adds 1 to the stored index and starts that activity.
    void NextActivityLoad();
    /// Unlocks the next level when the stored index is the furthest unlocked one.
    void NexActivityUnlock();
    /// Stores `i` as the activity index; enables nothing.
    void NexActivityUnlock(int i);
    void CurrentActivityComplete();
    void CurrentActivityFailed();

    void Awake() override;
};

}  // namespace game
