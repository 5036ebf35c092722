#pragma once
#include <cstdint>
#include <string>

#include "engine/base/Ref.h"
#include "engine/scene/Component.h"

namespace tw {
class SceneObject;
}

namespace game {

/// Shows a lock on a dressing item's button while the item is not yet
/// unlocked (its stored key is not 1), so that a player sees which items
/// need unlocking before tapping them. It reads the store again only when
/// something was written to it, so an unlock shows at once.
class LockBadge final : public tw::Component {
public:
    /// The stored key that is 1 once the item is unlocked ("ShirtOwn3").
    std::string key;
    /// The item needs no unlocking (a category's free first item).
    bool free = false;
    /// The lock shown while the item is locked.
    tw::Ref<tw::SceneObject> badge;

    void OnEnable() override;
    void Update() override;

private:
    void Refresh();
    uint64_t seen_ = 0;
};

}  // namespace game
