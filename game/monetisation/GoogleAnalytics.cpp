/*
 * Builds a screen-view address from a set of stored values and sends it as a GET, with a routine
 * holding the request until it is done. Awake settles which component is the engine's instance,
 * and Send and other callers reach it through Instance. SetValues fills the values in Start, or
 * earlier if a hit is logged first.
 */
#include "game/monetisation/GoogleAnalytics.h"

#include <stdexcept>

#include "engine/base/Log.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/services/Application.h"
#include "engine/services/HttpClient.h"
#include "engine/services/Settings.h"
#include "engine/store/Store.h"
#include "game/core/StoredKeys.h"
#include "game/monetisation/AddIds.h"

using namespace tw;

namespace game {

GoogleAnalytics* GoogleAnalytics::Instance(const Engine& engine) { return engine.GetInstance<GoogleAnalytics>(); }

void GoogleAnalytics::Send(const Engine& engine, const std::string& title) {
    GoogleAnalytics* analytics = Instance(engine);
    if (!analytics) throw std::runtime_error("there is no analytics component");
    analytics->LogScreen(title);
}

void GoogleAnalytics::Awake() {
    if (GetEngine().RegisterInstance<GoogleAnalytics>(this)) {
        GetEngine().DontDestroyOnLoad(GetSceneObject());
    } else {
        // Out of play at once, gone at the end of the frame (an object cannot
        // be freed from inside its own Awake).
        GetSceneObject().SetActive(false);
        GetEngine().Destroy(&GetSceneObject());
    }
}

void GoogleAnalytics::Start() { SetValues(); }

// Takes a snapshot: a later change of screen size or of the Amazon setting does not reach the hits
// until this runs again. Start runs it even if LogScreen already has, and it overwrites whatever
// the registered fields held.
void GoogleAnalytics::SetValues() {
    Engine& engine = GetEngine();
    bundleID = "1";
    appName = "1";
    propertyID = engine.Get<Store>().GetInt(StoredKeys::kAmazonAds) == 1 ? AddIds::AmazonPropertyID : AddIds::propertyID;
    appVersion = std::string(Application::version());
    screenRes = std::to_string(engine.GetScreen().width()) + "x" + std::to_string(engine.GetScreen().height());
    clientID = engine.Get<Application>().deviceUniqueIdentifier();
    valuesSet_ = true;
}

// The setting is decisive when false. Otherwise a missing "Analytics" key counts as consent, which
// is why HasKey is asked before the value: no key gives true, a stored 0 false, a stored 1 true.
bool GoogleAnalytics::Enabled() const {
    if (!Settings::GetBool("analytics.enabled", true)) return false;
    Store& store = GetEngine().Get<Store>();
    return !store.HasKey(StoredKeys::kAnalytics) || store.GetInt(StoredKeys::kAnalytics) != 0;
}

// Only the app name, client id and title are escaped. The other values go in as they stand, so
// they must not contain characters with a meaning in a query, such as "&".
std::string GoogleAnalytics::HitUrl(const std::string& title) const {
    const bool https = Settings::GetBool("analytics.https", true);
    std::string url = https ? "https://" : "http://";
    url += Settings::GetString("analytics.host");
    url += "/collect?v=1&ul=en-us&t=appview&sr=";
    url += screenRes;
    url += "&an=" + HttpClient::Escape(appName);
    url += "&a=448166238&tid=" + propertyID;
    url += "&aid=" + bundleID;
    url += "&cid=" + HttpClient::Escape(clientID);
    url += "&_u=.sB&av=" + appVersion;
    url += "&_v=ma1b3&cd=" + HttpClient::Escape(title);
    url += "&qt=2500&z=185";
    return url;
}

void GoogleAnalytics::LogScreen(const std::string& title) {
    // Comes first, so with analytics off a missing HTTP client does not throw.
    if (!Enabled()) return;
    // A hit sent before this component's first frame still carries its values.
    if (!valuesSet_) SetValues();
    HttpClient* http = GetEngine().Find<HttpClient>();
    if (!http) throw std::runtime_error("this engine has no HTTP client");
    // The routine's parameter keeps a shared hold on the request, so LogScreen can return at once.
    StartRoutine(Release(http->Get(HitUrl(title))));
}

// Holds the request until it has finished, then lets it go; its outcome is ignored.
Routine GoogleAnalytics::Release(std::shared_ptr<const HttpRequest> request) {
    while (!request->isDone()) co_await NextFrame();
}

TW_REGISTER_COMPONENT(GoogleAnalytics, tw::Component) {
    t.Field("propertyID", &GoogleAnalytics::propertyID);
    t.Field("bundleID", &GoogleAnalytics::bundleID);
    t.Field("appName", &GoogleAnalytics::appName);
    t.Field("appVersion", &GoogleAnalytics::appVersion);
    t.Field("screenRes", &GoogleAnalytics::screenRes);
    t.Field("clientID", &GoogleAnalytics::clientID);
    t.Op1("LogScreen", &GoogleAnalytics::LogScreen);
}

}  // namespace game
