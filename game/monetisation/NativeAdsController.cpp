/*
 * Switches the native-ad pieces on and off with the component, remembering in bannerUp_ which set
 * it showed.
 */
#include "game/monetisation/NativeAdsController.h"

#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/store/Store.h"
#include "game/core/StoredKeys.h"
#include "game/monetisation/MainMenuIH.h"

using namespace tw;

namespace game {

void NativeAdsController::ShowPieces(bool show) {
    // Looked up afresh on each call; when nothing is found, bannerUp_ stays as it was.
    SceneObject* pieces = MainMenuIH::NativeAdPieces(GetEngine());
    if (!pieces) return;
    auto set = [pieces, show](size_t i) {
        if (SceneObject* child = pieces->GetChild(i)) child->SetActive(show);
    };
    // Disabling hides what enabling showed, whatever "banner" holds by then.
    if (show) bannerUp_ = GetEngine().Get<Store>().GetInt(StoredKeys::kBanner) != 0;
    // If "banner" is 1 on enabling, child 2 is shown; should Remove_Banner then store 0, disabling
    // still hides child 2.
    if (!bannerUp_) {
        set(0);
        set(1);
    } else {
        set(2);
    }
}

void NativeAdsController::OnEnable() { ShowPieces(true); }
void NativeAdsController::OnDisable() { ShowPieces(false); }

void NativeAdsController::NextScene() { GetEngine().GetSceneManager().LoadScene("Test"); }

TW_REGISTER_COMPONENT(NativeAdsController, tw::Component) { t.Op("NextScene", &NativeAdsController::NextScene); }

}  // namespace game
