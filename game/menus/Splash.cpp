/*
 * Start launches one routine that waits out the splash time and only then begins the menu's load,
 * so the menu cannot appear sooner.
 */
#include "game/menus/Splash.h"

#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/Engine.h"
#include "engine/services/Application.h"

using namespace tw;

namespace game {

void Splash::Start() {
    GetEngine().Get<Application>().SetSleepTimeout(Application::kNeverSleep);
    StartRoutine(SplashRoutine("MainMenu"));
}

Routine Splash::SplashRoutine(std::string scene) {
    co_await Wait(kSeconds);
    operation = GetEngine().GetSceneManager().LoadSceneAsync(scene);
    // This shared pointer keeps the load alive while the loop polls it, even if `operation` is
    // reassigned.
    const std::shared_ptr<AsyncOperation> op = operation;
    while (!op->isDone()) co_await NextFrame();
}

void Splash::OnApplicationPause(bool paused) {
    if (paused) Quit();
}

void Splash::Quit() { GetEngine().Get<Application>().Quit(); }

TW_REGISTER_COMPONENT(Splash, tw::Component) { t.Op("Quit", &Splash::Quit); }

}  // namespace game
