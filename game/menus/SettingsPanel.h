#pragma once
#include "engine/base/Ref.h"
#include "engine/scene/Component.h"

namespace tw {
class Slider;
class Text;
}  // namespace tw

namespace game {

/// The settings panel (the main menu's and the pause menu's): music and
/// sound volume on two sliders (0 to 100), the renderer's quality,
/// fullscreen, analytics and the text size on buttons
/// whose labels say the current choice. Every change is kept in the store
/// (PlayerSettings) and applied at once.
class SettingsPanel final : public tw::Component {
public:
    tw::Ref<tw::Slider> MusicSlider;
    tw::Ref<tw::Slider> SoundSlider;
    tw::Ref<tw::Text> QualityLabel;     ///< "Quality: Medium"
    tw::Ref<tw::Text> FullscreenLabel;  ///< "Fullscreen: Off"
    tw::Ref<tw::Text> AnalyticsLabel;   ///< "Analytics: On"
    tw::Ref<tw::Text> TextSizeLabel;    ///< "Text size: Medium"

    /// For the sliders' onValueChanged: store their values.
    void MusicVolumeChanged();
    void SoundVolumeChanged();
    /// Low, medium, high, low, ... (used from the next start).
    void NextQuality();
    void ToggleFullscreen();
    void ToggleAnalytics();
    /// Small, medium, large, small, ...: every text changes at once.
    void NextTextSize();

    /// Shows the stored settings.
    void OnEnable() override;

private:
    void Refresh();
};

}  // namespace game
