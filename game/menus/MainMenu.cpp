/*
 * Reports the menu on start, then serves its buttons: scene loads run in a coroutine, while
 * rating, more games and privacy go straight to AddsCalling.
 */
#include "game/menus/MainMenu.h"


#include "engine/base/Log.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/monetisation/AddsCalling.h"
#include "game/monetisation/GoogleAnalytics.h"

using namespace tw;

namespace game {

void MainMenu::Start() { GoogleAnalytic("MainMenu"); }

void MainMenu::GoogleAnalytic(std::string Msg) {
    Log::Info(Msg);
    // Whatever the send throws ends here, so failed analytics cannot interrupt Start.
    try {
        GoogleAnalytics::Send(GetEngine(), Msg);
    } catch (...) {
        Log::Info("Analytic Error");
    }
}

// The routine outlives this call, so the name is moved into it and it keeps its own string.
void MainMenu::SceneLoad(std::string scene) { StartRoutine(LoadRoutine(std::move(scene))); }

Routine MainMenu::LoadRoutine(std::string scene) {
    if (SceneObject* loading = Loading.Get()) loading->SetActive(true);
    operation = GetEngine().GetSceneManager().LoadSceneAsync(scene);
    // The wait holds its own shared pointer, so a second SceneLoad that replaces the member does
    // not change which load this routine watches, and the operation stays alive until it is done.
    const std::shared_ptr<AsyncOperation> op = operation;
    while (!op->isDone()) co_await NextFrame();
}

void MainMenu::RateUs() { AddsCalling::Show_Rating(GetEngine()); }
void MainMenu::MoreGames() { AddsCalling::More_Games(GetEngine()); }
void MainMenu::PrivacyPolicy() { AddsCalling::Open_PrivacyPolicy(GetEngine()); }

TW_REGISTER_COMPONENT(MainMenu, tw::Component) {
    t.Field("Rate", &MainMenu::Rate);
    t.Field("More", &MainMenu::More);
    t.Field("LoadingSlider", &MainMenu::LoadingSlider);
    t.Field("LoadingText", &MainMenu::LoadingText);
    t.Field("Loading", &MainMenu::Loading);
    t.Op1("GoogleAnalytic", &MainMenu::GoogleAnalytic);
    t.Op1("SceneLoad", &MainMenu::SceneLoad);
    t.Op("RateUs", &MainMenu::RateUs);
    t.Op("MoreGames", &MainMenu::MoreGames);
    t.Op("PrivacyPolicy", &MainMenu::PrivacyPolicy);
}

}  // namespace game
