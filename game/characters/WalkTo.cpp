#include "game/characters/WalkTo.h"

#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "engine/base/Math.h"
#include "engine/base/Strings.h"
#include "engine/input/Input.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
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
        const Vector3 toTarget = Flat(target->GetTransform().position() - player->GetTransform().position());
        distance = glm::length(toTarget);
        if (distance <= kWalkToArrivalRadius) {
            arrived = true;
            break;
        }
        if (engine.GetTime().time() >= end) {
            error = fmt::format("the player did not reach {} within {} s ({:.2f} m away)", path, str::FormatFloat(timeout),
                                distance);
            break;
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
