/*
 * Turns presses of mouse button 0, or new touches, into calls of an action with a screen position;
 * the platform decides which of the two is watched. Init has to run before touches count, since
 * CurrentDevices starts as DeskTop. Awake registers the component with SceneInstance, where
 * Instance looks it up.
 */
#include "game/tasks/TapManager.h"

#include "engine/input/Input.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/Engine.h"
#include "engine/services/Application.h"
#include "engine/ui/UiQueries.h"
#include "game/core/SceneInstance.h"

using namespace tw;

namespace game {

TapManager* TapManager::Instance(const tw::Engine& engine) { return SceneInstance<TapManager>::Get(engine); }

void TapManager::Awake() { SceneInstance<TapManager>::Register(this); }

void TapManager::Init() {
    const Application* app = GetEngine().Find<Application>();
    // Without an Application the device kind stays as it was.
    if (!app) return;
    switch (app->platform()) {
        case RuntimePlatform::Android:
        case RuntimePlatform::IPhone: CurrentDevices = Device::Mobile; break;
        case RuntimePlatform::Desktop: CurrentDevices = Device::DeskTop; break;
    }
}

void TapManager::Tap(const std::function<void(Vector3)>& action) {
    const Input& input = GetEngine().Get<Input>();
    if (CurrentDevices == Device::DeskTop) {
        if (!input.GetMouseButtonDown(0)) return;
        const Vector2 p = input.mousePosition();
        action({p.x, p.y, 0});
        return;
    }
    // The count is read anew each step: the action may change what is on the screen.
    for (int i = 0; i < input.touchCount(); ++i) {
        const Touch touch = input.GetTouch(i);
        if (ui::TopmostGraphicAt(GetEngine(), touch.position)) continue;
        // A held or moving finger reports nothing; two fingers landing off the interface in one
        // frame give two calls.
        if (touch.phase == TouchPhase::Began) action({touch.position.x, touch.position.y, 0});
    }
}

TW_REGISTER_COMPONENT(TapManager, tw::Component) {
    t.Field("CurrentDevices", &TapManager::CurrentDevices);
    t.Op("Init", &TapManager::Init);
}

}  // namespace game
