/*
 * Imitates an ad network in memory, with time supplied by the caller. Load either makes a unit
 * ready at once or puts it in a pending list, which Update settles when its due time has passed.
 * Show turns a loaded entry into the one advert on show, and Close ends it and loads the unit
 * again. Outcomes are reported through Emit, and the revision counter rises when the advert or the
 * banners change.
 */
#include "engine/services/SandboxAdNetwork.h"

#include <algorithm>

namespace tw {

AdEvent SandboxAdNetwork::Event(AdEventType type, AdFormat format, const std::string& unit, std::string error) const {
    AdEvent e;
    e.type = type;
    e.format = format;
    e.network = name_;
    e.unit = unit;
    e.error = std::move(error);
    return e;
}

void SandboxAdNetwork::Initialize(const std::string& /*key*/) { initialized_ = true; }

void SandboxAdNetwork::Load(AdFormat format, const std::string& unit) {
    // A unit that is loaded or on its way is not asked for twice, so each format and unit has at
    // most one entry.
    if (IsReady(format, unit)) return;
    for (const Pending& p : pending_)
        if (p.format == format && p.unit == unit) return;
    switch (fill_) {
        case AdFill::Ready:
            loaded_.emplace_back(format, unit);
            Emit(Event(AdEventType::Loaded, format, unit));
            return;
        // Due times count from the last Update: with now_ at 10, a slow load is due at 13 and a
        // failing one at 10.5.
        case AdFill::Slow: pending_.push_back({format, unit, now_ + kSlowSeconds, false}); return;
        case AdFill::Failing: pending_.push_back({format, unit, now_ + kFailSeconds, true}); return;
    }
}

bool SandboxAdNetwork::IsReady(AdFormat format, const std::string& unit) const {
    return std::find(loaded_.begin(), loaded_.end(), std::make_pair(format, unit)) != loaded_.end();
}

bool SandboxAdNetwork::Show(AdFormat format, const std::string& unit) {
    auto it = std::find(loaded_.begin(), loaded_.end(), std::make_pair(format, unit));
    if (it == loaded_.end() || showing_) return false;
    // Showing uses the advert up, so IsReady is false for the unit until another load succeeds.
    loaded_.erase(it);
    showing_ = Showing{format, unit};
    ++revision_;
    Emit(Event(AdEventType::Opening, format, unit));
    return true;
}

void SandboxAdNetwork::Close() {
    if (!showing_) return;
    // Copied because showing_ is emptied before the event goes out, and the unit is still needed
    // after that.
    const Showing closed = *showing_;
    showing_.reset();
    ++revision_;
    Emit(Event(AdEventType::Closed, closed.format, closed.unit));
    // As the SDKs' wrappers do: the next advert of the unit is asked for at once.
    Load(closed.format, closed.unit);
}

void SandboxAdNetwork::Follow() {
    if (showing_) Emit(Event(AdEventType::LeftApplication, showing_->format, showing_->unit));
}

void SandboxAdNetwork::ShowBanner(const BannerRequest& banner) {
    if (fill_ == AdFill::Failing) {
        Emit(Event(AdEventType::FailedToLoad, AdFormat::Banner, banner.unit, "no fill"));
        return;
    }
    auto same = [&banner](const BannerRequest& b) { return b.name == banner.name; };
    // A banner of the same name is replaced, not doubled; the new one goes to the end of the list.
    banners_.erase(std::remove_if(banners_.begin(), banners_.end(), same), banners_.end());
    banners_.push_back(banner);
    ++revision_;
}

void SandboxAdNetwork::HideBanners() {
    if (banners_.empty()) return;
    banners_.clear();
    ++revision_;
}

void SandboxAdNetwork::Update(double now) {
    now_ = now;
    // Loads that come due are answered in the order they were asked for; an
    // answer's listener may ask for more, which waits for a later update.
    for (size_t i = 0; i < pending_.size();) {
        if (pending_[i].due > now) {
            ++i;
            continue;
        }
        const Pending p = pending_[i];
        // The next entry slides into slot i, so i does not advance. An index stays usable if a
        // listener's Load makes the vector grow, where an iterator would not.
        pending_.erase(pending_.begin() + static_cast<std::ptrdiff_t>(i));
        if (p.fails) {
            Emit(Event(AdEventType::FailedToLoad, p.format, p.unit, "no fill"));
        } else {
            loaded_.emplace_back(p.format, p.unit);
            Emit(Event(AdEventType::Loaded, p.format, p.unit));
        }
    }
}

}  // namespace tw
