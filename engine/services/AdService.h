#pragma once
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/EngineSystem.h"
#include "engine/services/AdNetwork.h"
#include "engine/services/SandboxAdNetwork.h"

namespace tw {

/// The roles the game's ad networks play.
enum class AdRole : uint8_t {
    Primary,   ///< interstitials (and the Amazon build's) and banners
    Banner,    ///< started with an app key; an interstitial loaded at start; a banner it can hide
    Rewarded,  ///< started with an SDK key; an interstitial and a rewarded interstitial
    Video,     ///< started with a game id; the placement "video"
};
inline constexpr size_t kAdRoleCount = 4;

/// The ad layer between the game and its networks (a system of the engine,
/// stage Input: its networks' loads move on at the start of each frame).
///
/// It holds one AdNetwork per role; each starts as a SandboxAdNetwork, and a
/// binding of a real SDK can take a role's place (SetNetwork). On top of the
/// networks it is the wrapper the game calls: an interstitial request tries
/// the network asked for and falls back to the interstitials the other
/// networks hold ready; only one full-screen advert shows at a time; and at
/// most one forced interstitial shows per `interstitialInterval` seconds of
/// real time (a request inside the interval is dropped with a log line).
/// Every network event is logged ("Ads: ...") and passed to the listeners.
///
/// Settings read when it is added: "ads.interstitialInterval" (seconds,
/// default 90), "ads.closeDelay" (seconds before the sandbox's advert can be
/// closed, default 3), "ads.fill" ("ready", "failing" or "slow"; default ready).
/// Main thread only.
class AdService final : public EngineSystem {
public:
    static constexpr FrameStage kStage = FrameStage::Input;
    static constexpr double kDefaultInterstitialInterval = 90;
    static constexpr double kDefaultCloseDelay = 3;

    AdService();
    ~AdService() override;
    void OnAdded() override;
    void BeginFrame() override;

    [[nodiscard]] AdNetwork& Network(AdRole role) const { return *networks_[static_cast<size_t>(role)]; }
    /// The role's sandbox network, or null when a real binding plays it.
    [[nodiscard]] SandboxAdNetwork* Sandbox(AdRole role) const;
    /// Puts `network` in the role (null puts a sandbox network back).
    void SetNetwork(AdRole role, std::unique_ptr<AdNetwork> network);

    /// The fill of every sandbox network.
    void SetFill(AdFill fill);
    [[nodiscard]] AdFill fill() const { return fill_; }
    /// "ready", "failing", "slow" (any letter case).
    [[nodiscard]] static std::optional<AdFill> ParseFill(std::string_view name);

    /// Shows an interstitial of `unit` from `role`, or the first one ready on
    /// the other networks (their interstitials, then the rewarded network's
    /// rewarded interstitial, then the video network's "video"). A `capped`
    /// request inside the interval after the last capped one is dropped.
    /// Without anything ready, `unit` is loaded for next time. True when an
    /// advert opened.
    bool ShowInterstitial(AdRole role, const std::string& unit, bool capped = true);
    /// Shows a rewarded interstitial of the rewarded network (never capped).
    bool ShowRewarded(const std::string& unit);
    /// Shows the video network's `placement` (capped as interstitials are).
    bool ShowVideo(const std::string& placement);

    /// True while a full-screen advert covers the game.
    [[nodiscard]] bool IsShowing() const { return showingRole_.has_value(); }
    /// The role whose advert is on show.
    [[nodiscard]] std::optional<AdRole> showingRole() const { return showingRole_; }
    /// Real seconds since the advert on show opened (0 when none).
    [[nodiscard]] double ShowingFor() const;
    /// True when the advert on show has been up for closeDelay.
    [[nodiscard]] bool CanClose() const { return IsShowing() && ShowingFor() >= closeDelay; }
    /// Closes the sandbox advert on show once it may be closed; false otherwise.
    bool Close();

    double interstitialInterval = kDefaultInterstitialInterval;
    double closeDelay = kDefaultCloseDelay;

    /// Hears every network's events after the service has handled them.
    int AddListener(AdNetwork::Listener listener);
    void RemoveListener(int id);

    /// Seconds of real time the service goes by (the engine's unscaled time).
    [[nodiscard]] double Now() const;

private:
    void Handle(AdRole role, const AdEvent& event);
    bool TryShow(AdRole role, AdFormat format, const std::string& unit);
    bool Capped(const char* what);
    void Attach(AdRole role);

    std::array<std::unique_ptr<AdNetwork>, kAdRoleCount> networks_;
    AdFill fill_ = AdFill::Ready;
    std::optional<AdRole> showingRole_;
    double openedAt_ = 0;
    std::optional<double> lastCappedAt_;
    // Units each network reported loaded and has not shown since, by role and format.
    std::array<std::array<std::vector<std::string>, 4>, kAdRoleCount> readyUnits_;
    std::vector<std::pair<int, AdNetwork::Listener>> listeners_;
    int nextListener_ = 1;
};

/// "primary", "banner", "rewarded", "video".
[[nodiscard]] const char* AdRoleName(AdRole role);
/// "interstitial", "rewarded interstitial", "video", "banner".
[[nodiscard]] const char* AdFormatName(AdFormat format);

}  // namespace tw
