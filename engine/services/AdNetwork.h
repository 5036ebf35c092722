#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace tw {

/// Kinds of advert: three full-screen ones, and banners.
enum class AdFormat : uint8_t { Interstitial, RewardedInterstitial, Video, Banner };

/// What a network reports about its adverts.
enum class AdEventType : uint8_t {
    Loaded,           ///< an advert is ready to show
    FailedToLoad,     ///< no advert came (no fill, no network)
    Opening,          ///< a full-screen advert covers the game
    Closed,           ///< the player closed it
    LeftApplication,  ///< the player followed the advert out of the game
};

struct AdEvent {
    AdEventType type = AdEventType::Loaded;
    AdFormat format = AdFormat::Interstitial;
    std::string network;  ///< the network's name
    std::string unit;     ///< the ad unit (or video placement)
    std::string error;    ///< why a load failed
};

/// Where a banner sits on the screen.
enum class BannerPosition : uint8_t { TopCenter, BottomCenter, MiddleLeft };

/// A banner to show. Sizes are density-independent points (about 1/160 inch).
struct BannerRequest {
    std::string unit;  ///< ad unit id
    std::string name;  ///< the banner's name ("defaultBanner"); a banner of the same name is replaced
    BannerPosition position = BannerPosition::TopCenter;
    bool smartSize = false;  ///< the screen's full width, a height chosen from the screen's height
    int width = 320;         ///< ignored for smart size
    int height = 50;         ///< ignored for smart size
    int margin = 0;          ///< points from the screen edge
};

/// One advertising network as the game sees it: what a binding of an outside
/// SDK implements, and what the local sandbox network implements here. Loads
/// are asynchronous and answer with events; showing needs a loaded advert.
/// Main thread only; events are sent on the main thread.
class AdNetwork {
public:
    using Listener = std::function<void(const AdEvent&)>;
    virtual ~AdNetwork() = default;

    /// "primary", "banner", ...: names the network in logs and events.
    [[nodiscard]] virtual std::string_view Name() const = 0;
    /// Starts the network with its app key, SDK key or game id (a setting).
    virtual void Initialize(const std::string& key) = 0;
    /// Asks for an advert of `format` for `unit`; answers with Loaded or FailedToLoad.
    /// Nothing happens while one is loaded or on its way.
    virtual void Load(AdFormat format, const std::string& unit) = 0;
    [[nodiscard]] virtual bool IsReady(AdFormat format, const std::string& unit) const = 0;
    /// Shows a loaded advert full-screen (Opening, later Closed); false, and
    /// nothing shown, when none is ready.
    virtual bool Show(AdFormat format, const std::string& unit) = 0;
    /// Shows a banner, replacing one of the same name; a banner that cannot be
    /// filled is reported as FailedToLoad (format Banner) and not shown.
    virtual void ShowBanner(const BannerRequest& banner) = 0;
    /// Hides every banner of this network.
    virtual void HideBanners() = 0;
    /// Moves time-based work on (loads under way); `now` is seconds of real time.
    virtual void Update(double now) { (void)now; }

    /// Where events go (one listener: the ad service).
    void SetListener(Listener listener) { listener_ = std::move(listener); }

protected:
    void Emit(const AdEvent& event) const {
        if (listener_) listener_(event);
    }

private:
    Listener listener_;
};

}  // namespace tw
