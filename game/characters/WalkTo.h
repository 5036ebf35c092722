#pragma once
#include <functional>
#include <string>

namespace tw {
class Engine;
}

namespace game {

/// Walks the player character of `engine` to the object at `path` the way a player would:
/// each frame the "Horizontal" and "Vertical" axes are held at the direction
/// to the object, relative to the camera the player's controls use, and one
/// frame is run through `stepFrame`, until the character stands within 0.5 m
/// of the object (measured on the ground plane, so a zone's height does not
/// matter). The axes are released at the end whatever the outcome.
///
/// While the player drives (the game manager's driving switch), the car is
/// steered instead, as a driver would: "Horizontal" turns the wheel towards
/// the object and "Vertical" holds a cruising speed that falls in corners
/// and near the object, until the car's centre is within
/// kDriveToArrivalRadius of it. The axes are let go on arrival, so the car
/// rolls on (a script brakes when it wants to stop).
///
/// The player is the game manager's Player, else the object tagged "Player";
/// it needs a PlayerInput. Fails (false, `error` set) when the object or the
/// player cannot be found, the game's time is frozen, or `timeout` seconds of
/// game time pass first. Main thread, between frames (automation).
bool WalkTo(tw::Engine& engine, const std::string& path, double timeout,
            const std::function<void()>& stepFrame, std::string& error);

/// Radius within which the walk counts as arrived, metres.
inline constexpr float kWalkToArrivalRadius = 0.5f;
/// Radius within which a drive counts as arrived, metres (a car is no walker).
inline constexpr float kDriveToArrivalRadius = 2.0f;
/// Speed a drive holds on the straight, metres per second.
inline constexpr float kDriveToCruiseSpeed = 8.0f;

}  // namespace game
