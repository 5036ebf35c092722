#pragma once
#include "engine/base/Ref.h"
#include "engine/scene/Component.h"

namespace tw {
class Engine;
class SceneObject;
class Text;
struct AdEvent;
}  // namespace tw

namespace game {

/// The sandbox ad network's screen: what a real SDK would draw, drawn from
/// the prefab "ads/AdOverlay" on a canvas above every other. A full-screen
/// advert covers the game (and takes every touch) with a drawn test advert
/// and a close button that appears once the ad service allows it (its close
/// delay); while it shows, the game is paused (time scale 0) and muted. The
/// banners of the sandbox networks are drawn at their positions and sizes.
/// It lives in the persistent scene, made the first time something is shown.
class AdOverlay final : public tw::Component {
public:
    static AdOverlay* Instance(const tw::Engine& engine);
    /// The overlay of `engine`, made now if there is none yet (null, with an
    /// error, when the prefab cannot be made).
    static AdOverlay* Ensure(tw::Engine& engine);
    /// Lets the overlay follow the engine's ad service: it opens with every
    /// full-screen advert and closes with it. Called once when the game's
    /// systems are added.
    static void Install(tw::Engine& engine);

    tw::Ref<tw::SceneObject> Interstitial;  ///< the full-screen panel
    tw::Ref<tw::Text> Detail;               ///< which network and kind of advert
    tw::Ref<tw::Text> Countdown;            ///< seconds until it may be closed
    tw::Ref<tw::SceneObject> CloseButton;
    tw::Ref<tw::SceneObject> Banners;       ///< parent of the drawn banners

    /// How far the banners on show reach in from the top and the bottom of
    /// the screen, in pixels (0 where none shows); a banner away from both
    /// (the middle-left one) counts for neither. Measured when the banners
    /// are drawn and when the screen changes size.
    struct Insets {
        float top = 0, bottom = 0;
        bool operator==(const Insets&) const = default;
    };
    [[nodiscard]] const Insets& BannerInsets() const { return insets_; }

    /// Closes the advert on show (the close button); nothing before it may close.
    void Close();
    /// The player follows the test advert (the advert's own button).
    void Follow();

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void Opened(const tw::AdEvent& event);
    void Closed();
    void DrawBanners();
    [[nodiscard]] Insets MeasureBanners() const;

    bool paused_ = false;
    float resumeTimeScale_ = 1;
    int countdownShown_ = -1;
    unsigned bannerRevision_ = ~0u;
    Insets insets_;
    int measuredWidth_ = 0, measuredHeight_ = 0;  // the screen the insets were measured on
};

}  // namespace game
