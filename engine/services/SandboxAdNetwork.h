#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/services/AdNetwork.h"

namespace tw {

/// How the sandbox network answers loads: at once, never (a failed load
/// after a moment), or after `slowSeconds`.
enum class AdFill : uint8_t { Ready, Failing, Slow };

/// The local stand-in for an outside ad network: no SDK, no traffic. It
/// "loads" adverts by the fill it is set to and keeps what a real network
/// would show (the full-screen advert, the banners) as state for the
/// sandbox's screen to draw. Keys and units are taken as given and never
/// logged.
class SandboxAdNetwork final : public AdNetwork {
public:
    /// Seconds a Slow load takes, and a Failing load takes to fail.
    static constexpr double kSlowSeconds = 3.0;
    static constexpr double kFailSeconds = 0.5;

    explicit SandboxAdNetwork(std::string name) : name_(std::move(name)) {}

    [[nodiscard]] std::string_view Name() const override { return name_; }
    void Initialize(const std::string& key) override;
    void Load(AdFormat format, const std::string& unit) override;
    [[nodiscard]] bool IsReady(AdFormat format, const std::string& unit) const override;
    bool Show(AdFormat format, const std::string& unit) override;
    void ShowBanner(const BannerRequest& banner) override;
    void HideBanners() override;
    void Update(double now) override;

    /// Changes the fill for later loads; loads under way keep theirs.
    void SetFill(AdFill fill) { fill_ = fill; }
    [[nodiscard]] AdFill fill() const { return fill_; }
    [[nodiscard]] bool initialized() const { return initialized_; }

    /// The full-screen advert on show.
    struct Showing {
        AdFormat format;
        std::string unit;
    };
    [[nodiscard]] const std::optional<Showing>& showing() const { return showing_; }
    /// Closes the advert on show (Closed) and loads the next one for its unit.
    void Close();
    /// The player followed the advert (LeftApplication); it stays on show.
    void Follow();
    [[nodiscard]] const std::vector<BannerRequest>& banners() const { return banners_; }
    /// Moves on with every change of what the network shows (adverts, banners).
    [[nodiscard]] unsigned revision() const { return revision_; }

private:
    struct Pending {
        AdFormat format;
        std::string unit;
        double due;
        bool fails;
    };
    AdEvent Event(AdEventType type, AdFormat format, const std::string& unit, std::string error = {}) const;

    std::string name_;
    AdFill fill_ = AdFill::Ready;
    bool initialized_ = false;
    double now_ = 0;
    std::vector<Pending> pending_;
    std::vector<std::pair<AdFormat, std::string>> loaded_;
    std::optional<Showing> showing_;
    std::vector<BannerRequest> banners_;
    unsigned revision_ = 0;
};

}  // namespace tw
