/*
 * Routes advert requests from the game to one network per role and keeps the shared state that
 * decides whether a request may go ahead. A request passes the on-show check and, where it
 * applies, the interval cap, then reaches a network through TryShow. The outcome comes back as
 * events: Handle updates the ready lists and the showing role before it calls the listeners. The
 * showing state ends with a Closed event from the same role or with the replacement of that role's
 * network.
 */
#include "engine/services/AdService.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include <fmt/format.h>

#include "engine/base/Log.h"
#include "engine/scene/Engine.h"
#include "engine/services/Settings.h"

namespace tw {

const char* AdRoleName(AdRole role) {
    switch (role) {
        case AdRole::Primary: return "primary";
        case AdRole::Banner: return "banner";
        case AdRole::Rewarded: return "rewarded";
        case AdRole::Video: return "video";
    }
    return "primary";
}

const char* AdFormatName(AdFormat format) {
    switch (format) {
        case AdFormat::Interstitial: return "interstitial";
        case AdFormat::RewardedInterstitial: return "rewarded interstitial";
        case AdFormat::Video: return "video";
        case AdFormat::Banner: return "banner";
    }
    return "interstitial";
}

namespace {

// The order matters: ShowInterstitial walks this array for its fallbacks, so within one format an
// earlier role wins over a later one.
constexpr AdRole kRoles[kAdRoleCount] = {AdRole::Primary, AdRole::Banner, AdRole::Rewarded, AdRole::Video};

double NonNegativeSetting(const char* key, double fallback) {
    if (!Settings::Has(key)) return fallback;
    // The default of -1 is itself out of range, so a lookup that ends in it takes the same path as
    // a negative setting: a warning, then `fallback`. A value of 0 is accepted and, for the
    // interval, switches the cap off.
    const int value = Settings::GetInt(key, -1);
    if (value >= 0) return value;
    Log::Warning(fmt::format("Ads: the setting \"{}\" must be a whole number of seconds, 0 or more; using {}", key,
                             fallback));
    return fallback;
}

}  // namespace

AdService::AdService() {
    for (AdRole role : kRoles) SetNetwork(role, nullptr);
}

AdService::~AdService() = default;

void AdService::OnAdded() {
    interstitialInterval = NonNegativeSetting("ads.interstitialInterval", kDefaultInterstitialInterval);
    closeDelay = NonNegativeSetting("ads.closeDelay", kDefaultCloseDelay);
    const std::string fill = Settings::GetString("ads.fill", "ready");
    if (auto parsed = ParseFill(fill)) {
        // The constructor has already made the sandbox networks, so the setting has to be pushed
        // into them as well as stored.
        SetFill(*parsed);
    } else {
        Log::Warning("Ads: the setting \"ads.fill\" is \"" + fill + "\", not ready, failing or slow; using ready");
    }
}

// Reads 0 while the service is not added, since there is no engine clock to ask then.
double AdService::Now() const { return IsAdded() ? GetEngine().GetTime().unscaledTime() : 0.0; }

void AdService::BeginFrame() {
    // Read once, so the networks all move on to the same moment within a frame.
    const double now = Now();
    for (auto& n : networks_) n->Update(now);
}

SandboxAdNetwork* AdService::Sandbox(AdRole role) const {
    return dynamic_cast<SandboxAdNetwork*>(networks_[static_cast<size_t>(role)].get());
}

void AdService::SetNetwork(AdRole role, std::unique_ptr<AdNetwork> network) {
    if (!network) {
        auto sandbox = std::make_unique<SandboxAdNetwork>(AdRoleName(role));
        // A sandbox made later, by a null passed to SetNetwork, takes on the fill chosen earlier
        // through SetFill.
        sandbox->SetFill(fill_);
        network = std::move(sandbox);
    }
    networks_[static_cast<size_t>(role)] = std::move(network);
    // The units listed here were loaded by the network just replaced, so the new one starts with
    // empty lists for each format.
    readyUnits_[static_cast<size_t>(role)] = {};
    // The replaced network can no longer report Closed for its advert. Without this reset
    // IsShowing would stay true and block further requests.
    if (showingRole_ == role) showingRole_.reset();
    Attach(role);
}

void AdService::Attach(AdRole role) {
    // Network(role) must already hold the new network here, which is why SetNetwork stores it
    // before it calls Attach. The role is captured because an AdEvent is handled without naming
    // its sender.
    Network(role).SetListener([this, role](const AdEvent& e) { Handle(role, e); });
}

std::optional<AdFill> AdService::ParseFill(std::string_view name) {
    std::string n(name);
    // The cast to unsigned char is needed because tolower is undefined for negative values other
    // than EOF, which a plain char can hold.
    for (char& c : n) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (n == "ready") return AdFill::Ready;
    if (n == "failing") return AdFill::Failing;
    if (n == "slow") return AdFill::Slow;
    return std::nullopt;
}

void AdService::SetFill(AdFill fill) {
    fill_ = fill;
    for (AdRole role : kRoles)
        if (SandboxAdNetwork* s = Sandbox(role)) s->SetFill(fill);
}

void AdService::Handle(AdRole role, const AdEvent& e) {
    const std::string what = fmt::format("Ads: {} {}", AdRoleName(role), AdFormatName(e.format));
    std::vector<std::string>& ready = readyUnits_[static_cast<size_t>(role)][static_cast<size_t>(e.format)];
    // A unit reported loaded twice is listed once, so a single Opening clears it.
    if (e.type == AdEventType::Loaded && std::find(ready.begin(), ready.end(), e.unit) == ready.end())
        ready.push_back(e.unit);
    if (e.type == AdEventType::Opening) ready.erase(std::remove(ready.begin(), ready.end(), e.unit), ready.end());
    switch (e.type) {
        case AdEventType::Loaded: Log::Info(what + " loaded"); break;
        case AdEventType::FailedToLoad: Log::Info(what + " failed to load: " + e.error); break;
        case AdEventType::Opening:
            showingRole_ = role;
            openedAt_ = Now();
            Log::Info(what + " opening");
            break;
        case AdEventType::Closed:
            // A Closed from another role leaves the advert on show untouched.
            if (showingRole_ == role) showingRole_.reset();
            Log::Info(what + " closed");
            break;
        case AdEventType::LeftApplication: Log::Info(what + ": the player left the game"); break;
    }
    // A copy: a listener may add or remove listeners.
    const auto listeners = listeners_;
    for (const auto& [id, fn] : listeners) fn(e);
}

// Clamped at 0 so that a clock reading below openedAt_, such as the 0 that Now gives outside an
// engine, never yields a negative time.
double AdService::ShowingFor() const { return IsShowing() ? std::max(0.0, Now() - openedAt_) : 0.0; }

bool AdService::Close() {
    if (!CanClose()) return false;
    SandboxAdNetwork* sandbox = Sandbox(*showingRole_);
    if (!sandbox) return false;
    // showingRole_ is not cleared here; that happens in Handle when the network's Closed event
    // arrives.
    sandbox->Close();
    return true;
}

bool AdService::Capped(const char* what) {
    if (!lastCappedAt_) return false;
    // With an interval of 90 and the last capped advert at 100 s, a request at 189.7 s gives 89.7
    // and is dropped; at 190 s it passes. The log rounds down, so it says 89 s and not a puzzling
    // 90.
    const double since = Now() - *lastCappedAt_;
    if (since >= interstitialInterval) return false;
    Log::Info(fmt::format("Ads: {} dropped: the last one showed {:.0f} s ago (at most one every {:.0f} s)", what,
                          std::floor(since), interstitialInterval));
    return true;
}

bool AdService::TryShow(AdRole role, AdFormat format, const std::string& unit) {
    AdNetwork& n = Network(role);
    return n.IsReady(format, unit) && n.Show(format, unit);
}

bool AdService::ShowInterstitial(AdRole role, const std::string& unit, bool capped) {
    if (IsShowing()) {
        Log::Info("Ads: interstitial dropped: an advert is on show");
        return false;
    }
    if (capped && Capped("interstitial")) return false;
    // The requested unit gets the first try, whether or not it is in the ready lists.
    bool shown = TryShow(role, AdFormat::Interstitial, unit);
    // The wrapper's fallbacks: whatever another network holds ready, the
    // interstitials first, then rewarded interstitials and videos.
    for (AdFormat format : {AdFormat::Interstitial, AdFormat::RewardedInterstitial, AdFormat::Video}) {
        for (AdRole other : kRoles) {
            if (shown) break;
            // The requested role is skipped for interstitials but still takes part in the later
            // formats.
            if (other == role && format == AdFormat::Interstitial) continue;
            // A copy: showing changes the list.
            const std::vector<std::string> units = readyUnits_[static_cast<size_t>(other)][static_cast<size_t>(format)];
            // The lists are a record of past events, so TryShow asks the network again whether the
            // unit is still ready.
            for (const std::string& u : units)
                if ((shown = TryShow(other, format, u))) break;
        }
    }
    if (!shown) {
        Log::Info("Ads: no interstitial is ready on any network");
        Network(role).Load(AdFormat::Interstitial, unit);
        return false;
    }
    // Stamped after success, so a failed request does not use up the interval. An uncapped
    // interstitial does not restart it either.
    if (capped) lastCappedAt_ = Now();
    return true;
}

bool AdService::ShowRewarded(const std::string& unit) {
    if (IsShowing()) {
        Log::Info("Ads: rewarded interstitial dropped: an advert is on show");
        return false;
    }
    if (TryShow(AdRole::Rewarded, AdFormat::RewardedInterstitial, unit)) return true;
    Log::Info("Ads: no rewarded interstitial is ready");
    Network(AdRole::Rewarded).Load(AdFormat::RewardedInterstitial, unit);
    return false;
}

bool AdService::ShowVideo(const std::string& placement) {
    if (IsShowing()) {
        Log::Info("Ads: video dropped: an advert is on show");
        return false;
    }
    // Shares lastCappedAt_ with interstitials: a video holds back the next capped interstitial,
    // and the reverse.
    if (Capped("video")) return false;
    if (!TryShow(AdRole::Video, AdFormat::Video, placement)) {
        Log::Info("Ads: no video is ready for the placement " + placement);
        Network(AdRole::Video).Load(AdFormat::Video, placement);
        return false;
    }
    lastCappedAt_ = Now();
    return true;
}

int AdService::AddListener(AdNetwork::Listener listener) {
    listeners_.emplace_back(nextListener_, std::move(listener));
    // The stored id and the returned one are the same number, because the increment comes after
    // both. Ids are not reused when a listener is removed.
    return nextListener_++;
}

void AdService::RemoveListener(int id) {
    // An unknown id removes nothing. A listener removed while Handle is calling listeners still
    // hears that one event, since Handle walks a copy.
    listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(), [id](const auto& l) { return l.first == id; }),
                     listeners_.end());
}

}  // namespace tw
