#pragma once
#include <cstdint>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/scene/Component.h"

namespace tw {
class Transform;
}

namespace game {

/// A list of waypoints kept for the scene. Nothing in the game reads it; in
/// the window build's developer overlay (UiSystem::kDeveloperKey toggles it)
/// it draws a cyan sphere of radius 2 m at every waypoint, a green line from
/// each to the next and, with three or more, from the last back to the
/// first. In play it draws nothing.
class WayPointGenerator final : public tw::Component {
public:
    enum class Type : int32_t { FollowWaypoints = 0, ChaseThisObject = 1 };

    Type type = Type::FollowWaypoints;
    std::vector<tw::Ref<tw::Transform>> waypoints;
    tw::Ref<tw::Transform> target;

    void OnGUI() override;

    static constexpr float kSphereRadius = 2;
};

}  // namespace game
