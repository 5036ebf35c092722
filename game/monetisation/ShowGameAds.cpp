/*
 * Draws the test buttons in OnGUI and runs the pressed one's placement at once. Row and
 * LoadNativeAdScene are shared with ShowIndieAds.
 */
#include "game/monetisation/ShowGameAds.h"

#include <exception>

#include "engine/base/Log.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/Engine.h"
#include "engine/ui/GUI.h"
#include "engine/ui/UiSystem.h"
#include "game/monetisation/AddsCalling.h"
#include "game/monetisation/GoogleAnalytics.h"

using namespace tw;

namespace game {

namespace {

// Catches everything, so a placement that throws does not break off OnGUI; the reason is not
// logged.
void Placement(Engine& engine, void (*placement)(Engine&)) {
    try {
        placement(engine);
    } catch (...) {
        Log::Info("Ads Error");
    }
}

}  // namespace

// Each row starts 80 below the last: row 0 at 60, row 1 at 140, row 3 at 300.
Rect ShowGameAds::Row(int i) { return {kX, kTop + static_cast<float>(i) * (kHeight + kGap), kWidth, kHeight}; }

void ShowGameAds::LoadNativeAdScene(Engine& engine) {
    auto op = engine.GetSceneManager().LoadScene("NativeAdScene");
    // The name comes from the load operation; without an analytics instance the scene still loads.
    if (GoogleAnalytics* analytics = GoogleAnalytics::Instance(engine)) analytics->LogScreen(op->sceneName());
}

void ShowGameAds::OnGUI() {
    Engine& engine = GetEngine();
    GUI& gui = engine.Get<UiSystem>().Gui();
    if (gui.Button(Row(0), "Show_Ads", 28)) Placement(engine, &AddsCalling::Show_Ads);
    if (gui.Button(Row(1), "Show_Rewarded_Ads", 28)) Placement(engine, &AddsCalling::Show_Rewarded_Ads);
    if (gui.Button(Row(2), "Show_Amazon_Ads", 28)) Placement(engine, &AddsCalling::Amazon_Show_Ads);
    if (gui.Button(Row(3), "Load_FB_Native_Scene", 28)) LoadNativeAdScene(engine);
}

TW_REGISTER_COMPONENT(ShowGameAds, tw::Component) {}

}  // namespace game
