/*
 * Turns the ad service's events and the sandbox networks' banner lists into something on screen.
 * Install subscribes to the service: an Opening event makes the overlay if needed and pauses the
 * game through Opened, and a Closed event undoes that. Between the two, Update holds the pause and
 * runs the countdown. Separately, Update redraws the banners when their revision changes and
 * measures again how much of the screen they take. The saved time scale and `paused_` belong
 * together: the scale is restored only while the flag is set.
 */
#include "game/monetisation/AdOverlay.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSystem.h"
#include "engine/base/Log.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Screen.h"
#include "engine/serial/SceneLoader.h"
#include "engine/services/AdService.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

using namespace tw;

namespace game {

namespace {

// Both the revision sum and the drawing walk this list; a role left out would be neither noticed
// nor drawn.
constexpr AdRole kRoles[] = {AdRole::Primary, AdRole::Banner, AdRole::Rewarded, AdRole::Video};

// Smart banners take the screen's width and a height by the screen's height
// (in points), as the ad SDKs size them.
float SmartBannerHeight(float screenHeight) {
    if (screenHeight <= 400) return 32;
    if (screenHeight <= 720) return 50;
    return 90;
}

// Adds the revisions of the sandbox networks so that one number can be compared: 2 and 3 give 5,
// and when one moves on to 4 the sum is 6. Roles without a sandbox network add nothing.
unsigned BannerRevision(const AdService& ads) {
    unsigned sum = 0;
    for (AdRole role : kRoles)
        if (const SandboxAdNetwork* s = ads.Sandbox(role)) sum += s->revision();
    return sum;
}

// Anchor and pivot sit on the same edge, so the margin pushes the banner inwards: a margin of 10
// gives y = -10 at the top and y = 10 at the bottom.
void Place(RectTransform& rt, const BannerRequest& b, float screenHeight) {
    const auto margin = static_cast<float>(b.margin);
    Vector2 size{static_cast<float>(b.width), static_cast<float>(b.height)};
    switch (b.position) {
        case BannerPosition::TopCenter:
            rt.anchorMin = rt.anchorMax = {0.5f, 1};
            rt.pivot = {0.5f, 1};
            rt.anchoredPosition = {0, -margin};
            break;
        case BannerPosition::BottomCenter:
            rt.anchorMin = rt.anchorMax = {0.5f, 0};
            rt.pivot = {0.5f, 0};
            rt.anchoredPosition = {0, margin};
            break;
        case BannerPosition::MiddleLeft:
            rt.anchorMin = rt.anchorMax = {0, 0.5f};
            rt.pivot = {0, 0.5f};
            rt.anchoredPosition = {margin, 0};
            break;
    }
    // The anchors span the parent's width, so a width of 0 here means no difference from that
    // width. The request's own width and height are ignored.
    if (b.smartSize) {
        rt.anchorMin.x = 0;
        rt.anchorMax.x = 1;
        size = {0, SmartBannerHeight(screenHeight)};
    }
    rt.sizeDelta = size;
}

}  // namespace

AdOverlay* AdOverlay::Instance(const Engine& engine) { return engine.GetInstance<AdOverlay>(); }

AdOverlay* AdOverlay::Ensure(Engine& engine) {
    if (AdOverlay* overlay = Instance(engine)) return overlay;
    // A failure is not remembered, so the next Opening event tries the prefab again and logs
    // again.
    SceneObject* o = tw::Instantiate(engine, "ads/AdOverlay");
    AdOverlay* overlay = o ? o->GetComponent<AdOverlay>() : nullptr;
    if (!overlay) {
        Log::Error("AdOverlay: the prefab ads/AdOverlay could not be made; adverts are not drawn");
        return nullptr;
    }
    // Kept across scene loads, because a scene may change under an open advert and the overlay
    // must still be there to end the pause.
    engine.DontDestroyOnLoad(*o);
    return overlay;
}

void AdOverlay::Install(Engine& engine) {
    AdService* ads = engine.Find<AdService>();
    if (!ads) return;
    ads->AddListener([&engine](const AdEvent& e) {
        // Only Opening may create the overlay; for Closed a missing one has nothing to hide or
        // resume.
        if (e.type == AdEventType::Opening) {
            if (AdOverlay* overlay = Ensure(engine)) overlay->Opened(e);
        } else if (e.type == AdEventType::Closed) {
            if (AdOverlay* overlay = Instance(engine)) overlay->Closed();
        }
    });
}

// Instance finds the overlay through this registration, which lets Ensure reuse it instead of
// making a second one.
void AdOverlay::Awake() { GetEngine().RegisterInstance<AdOverlay>(this); }

void AdOverlay::Opened(const AdEvent& e) {
    // A second Opening before a Closed must not save the scale again: it would read 0, and the
    // game would stay frozen afterwards.
    if (!paused_) {
        Time& time = GetEngine().GetTime();
        resumeTimeScale_ = time.timeScale();
        time.SetTimeScale(0);
        if (AudioSystem* audio = GetEngine().Find<AudioSystem>()) audio->SetMuted(true);
        paused_ = true;
    }
    // No countdown value is -1 at the start of a normal delay, so the next Update writes the text
    // afresh.
    countdownShown_ = -1;
    if (SceneObject* panel = Interstitial.Get()) panel->SetActive(true);
    if (SceneObject* close = CloseButton.Get()) close->SetActive(false);
    if (Text* t = Detail.Get()) t->text = e.network + " network  ·  " + AdFormatName(e.format);
}

void AdOverlay::Closed() {
    if (SceneObject* panel = Interstitial.Get()) panel->SetActive(false);
    // The panel is hidden in either case, but without a pause of its own the overlay leaves time
    // and sound alone.
    if (!paused_) return;
    paused_ = false;
    GetEngine().GetTime().SetTimeScale(resumeTimeScale_);
    if (AudioSystem* audio = GetEngine().Find<AudioSystem>()) audio->SetMuted(false);
}

// Destroyed during an advert, the overlay would otherwise leave the engine at time scale 0 and
// muted.
void AdOverlay::OnDestroy() {
    if (paused_) Closed();
}

// Only asks the service; the panel goes away when the Closed event comes back to the listener.
void AdOverlay::Close() {
    if (AdService* ads = GetEngine().Find<AdService>()) ads->Close();
}

void AdOverlay::Follow() {
    AdService* ads = GetEngine().Find<AdService>();
    // Does nothing when no advert is on show, or below when the showing role has no sandbox
    // network.
    if (!ads || !ads->showingRole()) return;
    if (SandboxAdNetwork* s = ads->Sandbox(*ads->showingRole())) s->Follow();
}

void AdOverlay::Update() {
    AdService* ads = GetEngine().Find<AdService>();
    if (!ads) return;
    if (paused_) {
        // Whatever the game sets meanwhile (a scene starting under the advert)
        // is what it resumes with.
        Time& time = GetEngine().GetTime();
        if (time.timeScale() != 0) {
            resumeTimeScale_ = time.timeScale();
            time.SetTimeScale(0);
        }
        const bool closable = ads->CanClose();
        if (SceneObject* close = CloseButton.Get(); close && close->activeSelf() != closable) close->SetActive(closable);
        // Rounded up so the last part of a second still reads 1: with a delay of 5 and 1.2 seconds
        // shown, 3.8 becomes 4. Once closable it is 0, which blanks the text.
        const int left = closable ? 0 : static_cast<int>(std::ceil(ads->closeDelay - ads->ShowingFor()));
        if (left != countdownShown_) {
            countdownShown_ = left;
            if (Text* t = Countdown.Get()) t->text = left > 0 ? "You can close this advert in " + std::to_string(left) : "";
        }
    }
    const Screen& screen = GetEngine().GetScreen();
    // The stored revision starts at the largest unsigned value, so the first Update draws even
    // when the sum is 0.
    const bool redraw = BannerRevision(*ads) != bannerRevision_;
    if (redraw) DrawBanners();
    if (redraw || screen.width() != measuredWidth_ || screen.height() != measuredHeight_) {
        insets_ = MeasureBanners();
        measuredWidth_ = screen.width();
        measuredHeight_ = screen.height();
    }
}

AdOverlay::Insets AdOverlay::MeasureBanners() const {
    Insets insets;
    const SceneObject* parent = Banners.Get();
    if (!parent || !parent->activeInHierarchy()) return insets;
    const float screen = static_cast<float>(GetEngine().GetScreen().height());
    for (size_t i = 0; i < parent->ChildCount(); ++i) {
        const SceneObject* banner = parent->GetChild(i);
        const auto* rt = banner->GetComponent<RectTransform>();
        if (!rt || !banner->activeInHierarchy()) continue;
        const Rect r = rt->GetScreenRect();
        // Screen y grows upwards. On a screen 1000 high, a banner from 900 to 1000 gives a top
        // inset of 100, and one from 0 to 90 a bottom inset of 90. The deepest banner on each side
        // counts.
        if (r.yMin() >= screen / 2) insets.top = std::max(insets.top, screen - r.yMin());
        else if (r.yMax() <= screen / 2) insets.bottom = std::max(insets.bottom, r.yMax());
    }
    return insets;
}

void AdOverlay::DrawBanners() {
    AdService& ads = GetEngine().Get<AdService>();
    // Recorded before the parent is checked, so an overlay without a banner parent does not try
    // again every frame.
    bannerRevision_ = BannerRevision(ads);
    SceneObject* parent = Banners.Get();
    // The old banners go first, destroyed immediately because the loop ends only when the child
    // count reaches 0.
    if (!parent) return;
    while (parent->ChildCount() > 0) GetEngine().DestroyImmediate(parent->GetChild(parent->ChildCount() - 1));
    const Canvas* canvas = GetSceneObject().GetComponent<Canvas>();
    // Measured in the canvas's own units, not pixels. Without a canvas, 450 stands in, which gives
    // a smart banner a height of 50.
    const float screenHeight = canvas ? canvas->RootFrame().rect.height : 450.0f;
    for (AdRole role : kRoles) {
        const SandboxAdNetwork* s = ads.Sandbox(role);
        if (!s) continue;
        for (const BannerRequest& b : s->banners()) {
            SceneObject* o = tw::Instantiate(GetEngine(), "ads/Banner", parent);
            if (!o) continue;
            o->SetName(b.name);
            if (auto* rt = o->GetComponent<RectTransform>()) Place(*rt, b, screenHeight);
            if (SceneObject* label = o->FindChild("Label"))
                if (auto* t = label->GetComponent<Text>())
                    t->text = b.smartSize ? "Test banner  ·  " + std::string(AdRoleName(role)) + " network"
                                          : "Test banner  ·  " + std::to_string(b.width) + " x " +
                                                std::to_string(b.height);
        }
    }
}

TW_REGISTER_COMPONENT(AdOverlay, tw::Component) {
    t.Field("Interstitial", &AdOverlay::Interstitial);
    t.Field("Detail", &AdOverlay::Detail);
    t.Field("Countdown", &AdOverlay::Countdown);
    t.Field("CloseButton", &AdOverlay::CloseButton);
    t.Field("Banners", &AdOverlay::Banners);
    t.Op("Close", &AdOverlay::Close);
    t.Op("Follow", &AdOverlay::Follow);
}

}  // namespace game
