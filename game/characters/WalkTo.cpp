#include "game/characters/WalkTo.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "engine/base/Math.h"
#include "engine/base/Strings.h"
#include "engine/input/Input.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/vehicle/CarController.h"
#include "game/characters/PlayerInput.h"
#include "game/core/GameManager.h"

using namespace tw;

namespace game {

namespace {

SceneObject* FindPlayer(Engine& engine) {
    if (GameManager* manager = GameManager::Instance(engine))
        if (SceneObject* player = manager->PlayerObject()) return player;
    return engine.FindWithTag("Player");
}

Vector3 Flat(Vector3 v) { return Vector3(v.x, 0, v.z); }

void ReleaseAxes(InputFeed& feed) {
    const float released = std::numeric_limits<float>::quiet_NaN();
    feed.SetAxis("Horizontal", released);
    feed.SetAxis("Vertical", released);
}

// The car the player drives, or null while he walks.
CarController* DrivenCar(Engine& engine) {
    GameManager* manager = GameManager::Instance(engine);
    if (!manager || !manager->PlayerisDriving) return nullptr;
    return manager->Car.Get();
}

// A driver's hands for one frame: the wheel turned towards the target (full
// lock at the car's largest steering angle) and the pedal holding a speed
// that falls as the target nears or lies off to the side, so the car takes
// its corners slowly and never overshoots by much.
void Steer(InputFeed& feed, const CarController& car, Vector3 toTarget, float distance) {
    const Transform& body = car.GetTransform();
    Vector3 heading = Flat(body.forward());
    if (glm::length(heading) < 1e-4f) heading = math::Forward();
    heading = glm::normalize(heading);
    const Vector3 dir = toTarget / distance;
    // Signed angle from the heading to the target, degrees; positive: to the right (+Y up, left-handed).
    const float angle = glm::degrees(std::atan2(heading.z * dir.x - heading.x * dir.z, glm::dot(heading, dir)));
    const float lock = car.maxSteerAngle > 1 ? car.maxSteerAngle : 30.0f;
    feed.SetAxis("Horizontal", std::clamp(angle / lock, -1.0f, 1.0f));
    const float turn = std::clamp(std::abs(angle) / 90.0f, 0.0f, 1.0f);
    const float wanted = std::min(kDriveToCruiseSpeed * (1 - 0.7f * turn), 1.0f + distance * 0.8f);
    feed.SetAxis("Vertical", std::clamp((wanted - car.forwardSpeed()) * 0.5f, -1.0f, 1.0f));
}

}  // namespace

bool WalkTo(Engine& engine, const std::string& path, double timeout, const std::function<void()>& stepFrame,
            std::string& error) {
    InputFeed& feed = engine.Get<Input>().Feed();
    const Ref<SceneObject> target(engine.Find(path));
    if (!target) {
        error = "no object at " + path;
        return false;
    }
    SceneObject* playerObject = FindPlayer(engine);
    if (!playerObject || !playerObject->GetComponent<PlayerInput>()) {
        error = "no player character with a PlayerInput";
        return false;
    }
    const Ref<SceneObject> player(playerObject);
    const Ref<PlayerInput> input(playerObject->GetComponent<PlayerInput>());
    if (engine.GetTime().timeScale() <= 0) {
        error = "game time is frozen (time scale 0): the player cannot walk";
        return false;
    }

    const double end = engine.GetTime().time() + timeout;
    bool arrived = false;
    float distance = 0;
    for (;;) {
        if (!target || !player || !input) {
            error = !target ? path + " was destroyed during the walk" : "the player was destroyed during the walk";
            break;
        }
        // At the wheel the car is what moves: it counts from its own centre.
        const CarController* car = DrivenCar(engine);
        const Vector3 from = car ? car->GetTransform().position() : player->GetTransform().position();
        const Vector3 toTarget = Flat(target->GetTransform().position() - from);
        distance = glm::length(toTarget);
        if (distance <= (car ? kDriveToArrivalRadius : kWalkToArrivalRadius)) {
            arrived = true;
            break;
        }
        if (engine.GetTime().time() >= end) {
            error = fmt::format("the player did not reach {} within {} s ({:.2f} m away)", path, str::FormatFloat(timeout),
                                distance);
            break;
        }
        if (car) {
            Steer(feed, *car, toTarget, distance);
            stepFrame();
            continue;
        }
        // Solve the player's own mapping (vertical along the flattened camera
        // forward, horizontal along the camera right) for the wanted direction.
        const Vector3 dir = toTarget / distance;
        Vector3 forward = math::Forward();
        Vector3 right = math::Right();
        if (const Transform* cam = input->CameraTransform()) {
            forward = Flat(cam->forward());
            right = Flat(cam->right());
            if (glm::length(forward) > 1e-4f) forward = glm::normalize(forward);
            if (glm::length(right) > 1e-4f) right = glm::normalize(right);
        }
        feed.SetAxis("Horizontal", glm::dot(dir, right));
        feed.SetAxis("Vertical", glm::dot(dir, forward));
        stepFrame();
    }
    ReleaseAxes(feed);
    return arrived;
}

}  // namespace game
