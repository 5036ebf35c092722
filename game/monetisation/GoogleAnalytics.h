#pragma once
#include <memory>
#include <string>

#include "engine/scene/Component.h"

namespace tw {
class Engine;
class HttpRequest;
}  // namespace tw

namespace game {

/// Reports screens and steps of play as screen-view hits of the Measurement
/// Protocol (version 1): one fire-and-forget GET per hit through the engine's
/// HttpClient. The first one created lives for the whole run; later ones
/// destroy themselves.
///
/// The endpoint is "https://" (or "http://" when the setting
/// "analytics.https" is false) + the setting "analytics.host" (a host, with a
/// port where needed) + "/collect". No request is made at all while the
/// setting "analytics.enabled" is false or the player turned analytics off
/// (the stored "Analytics" is 0).
class GoogleAnalytics final : public tw::Component {
public:
    /// The live instance (`instance`), or null.
    static GoogleAnalytics* Instance(const tw::Engine& engine);
    /// LogScreen on the live instance; throws std::runtime_error when there is
    /// none (the screens' wrappers catch it and log their fixed line).
    static void Send(const tw::Engine& engine, const std::string& title);

    std::string propertyID;  ///< "tid"
    std::string bundleID;    ///< "aid"
    std::string appName;     ///< "an"
    std::string appVersion;  ///< "av"
    std::string screenRes;   ///< "sr": width x height in pixels
    std::string clientID;    ///< "cid": the install's random id

    /// Builds the hit for the screen `title` and sends it (see the class notes).
    void LogScreen(const std::string& title);
    /// The address of the hit for `title` with the values as they stand.
    [[nodiscard]] std::string HitUrl(const std::string& title) const;
    /// True when hits are sent now (the setting and the player's choice).
    [[nodiscard]] bool Enabled() const;

    void Awake() override;
    void Start() override;

private:
    void SetValues();
    tw::Routine Release(std::shared_ptr<const tw::HttpRequest> request);
    bool valuesSet_ = false;
};

}  // namespace game
