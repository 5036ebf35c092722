/*
 * Adds the promotion prefabs on start, and on disabling turns the stored "banner" and "AmazonAds"
 * values into a banner request. The same step stores the "POP" value that
 * AddsCalling::Pannels_Banner waits for. NativeAdPieces is the lookup shared with
 * NativeAdsController.
 */
#include "game/monetisation/MainMenuIH.h"

#include <exception>

#include "engine/base/Log.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/serial/SceneLoader.h"
#include "engine/services/AdService.h"
#include "engine/store/Store.h"
#include "game/core/StoredKeys.h"
#include "game/monetisation/AddIds.h"
#include "game/monetisation/AddsCalling.h"

using namespace tw;

namespace game {

// Searches each root and everything below it before the next root, so a match deep under the first
// root wins over a later root with that name.
SceneObject* MainMenuIH::NativeAdPieces(Engine& engine) {
    for (const auto& top : engine.ActiveScene().Roots()) {
        if (top->GetName() == "2") return top.get();
        if (SceneObject* o = top->FindDescendant("2")) return o;
    }
    return nullptr;
}

void MainMenuIH::Start() {
    Engine& engine = GetEngine();
    tw::Instantiate(engine, "promo/Big", &GetSceneObject());
    tw::Instantiate(engine, "promo/Inhouse_Ads", &GetSceneObject());
    if (engine.Get<Store>().GetInt(StoredKeys::kAmazonAds) == 1)
        tw::Instantiate(engine, "promo/AdC", &GetSceneObject());
}

void MainMenuIH::OnDisable() {
    Engine& engine = GetEngine();
    Store& store = engine.Get<Store>();
    const int banner = store.GetInt(StoredKeys::kBanner);
    const bool amazon = store.GetInt(StoredKeys::kAmazonAds) != 0;
    // A missing ad service throws from ShowBanner. Catching it here lets the steps below, storing
    // "POP" and hiding the pieces, still run.
    try {
        if (banner == 2 || banner == 1) {
            if (amazon) {
                // Built here because Top_Banner uses the other build's unit. A stored 1 sets
                // smartSize and a 2 leaves it off; 400 by 70 is filled in either way.
                BannerRequest b;
                b.unit = AddIds::AdmobBannerId_Amazon;
                b.name = "defaultBanner";
                b.position = BannerPosition::TopCenter;
                b.smartSize = banner == 1;
                b.width = 400;
                b.height = 70;
                AddsCalling::ShowBanner(engine, AdRole::Primary, b);
            } else {
                AddsCalling::Top_Banner(engine);
            }
        }
    } catch (const std::exception& e) {
        Log::Warning(std::string("MainMenuIH: no banner: ") + e.what(), this);
    }
    store.SetInt(StoredKeys::kPOP, 1);
    if (SceneObject* pieces = NativeAdPieces(engine))
        for (size_t i = 0; i < 3; ++i)
            if (SceneObject* child = pieces->GetChild(i)) child->SetActive(false);
}

TW_REGISTER_COMPONENT(MainMenuIH, tw::Component) {}

}  // namespace game
