/*
 * Carries values between the settings store and the panel's widgets. OnEnable fills the sliders
 * and labels from the store. A slider event writes back its own value only, while a button handler
 * works out the next value from the stored one, stores it and redraws the four labels through
 * Refresh. The component keeps no copy of a setting, so the labels show what PlayerSettings
 * returns.
 */
#include "game/menus/SettingsPanel.h"

#include <cmath>

#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/Engine.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/menus/PlayerSettings.h"

using namespace tw;

namespace game {

namespace {
// Indexed by the stored number, so the order must stay that of PlayerSettings (0 low to 2 high),
// and the length must match the % 3 in NextQuality.
constexpr const char* kQualityNames[] = {"Low", "Medium", "High"};
constexpr const char* kTextSizeNames[] = {"Small", "Medium", "Large"};
}

void SettingsPanel::OnEnable() {
    Engine& engine = GetEngine();
    // Set without notifying, so that showing the panel does not run MusicVolumeChanged and store
    // the value again.
    if (Slider* s = MusicSlider.Get()) s->SetValueWithoutNotify(static_cast<float>(PlayerSettings::MusicVolume(engine)));
    if (Slider* s = SoundSlider.Get()) s->SetValueWithoutNotify(static_cast<float>(PlayerSettings::SoundVolume(engine)));
    Refresh();
}

void SettingsPanel::Refresh() {
    Engine& engine = GetEngine();
    // A quality never chosen reads as index 1, "Medium"; showing it stores nothing.
    if (Text* t = QualityLabel.Get())
        t->text = std::string("Quality: ") + kQualityNames[PlayerSettings::Quality(engine).value_or(1)];
    if (Text* t = FullscreenLabel.Get())
        t->text = std::string("Fullscreen: ") + (PlayerSettings::Fullscreen(engine) ? "On" : "Off");
    if (Text* t = AnalyticsLabel.Get())
        t->text = std::string("Analytics: ") + (PlayerSettings::AnalyticsOn(engine) ? "On" : "Off");
    if (Text* t = TextSizeLabel.Get()) t->text = std::string("Text size: ") + kTextSizeNames[PlayerSettings::TextSize(engine)];
}

void SettingsPanel::MusicVolumeChanged() {
    // Rounds to the nearest percent: 49.6 is stored as 50, where a plain cast would give 49.
    if (Slider* s = MusicSlider.Get())
        PlayerSettings::SetMusicVolume(GetEngine(), static_cast<int>(std::lround(s->value())));
}

void SettingsPanel::SoundVolumeChanged() {
    if (Slider* s = SoundSlider.Get())
        PlayerSettings::SetSoundVolume(GetEngine(), static_cast<int>(std::lround(s->value())));
}

void SettingsPanel::NextQuality() {
    // Unset counts as 1, as in Refresh, so the first press stores 2 (High) and the next (2 + 1) %
    // 3 = 0 (Low).
    PlayerSettings::SetQuality(GetEngine(), (PlayerSettings::Quality(GetEngine()).value_or(1) + 1) % 3);
    Refresh();
}

void SettingsPanel::ToggleFullscreen() {
    PlayerSettings::SetFullscreen(GetEngine(), !PlayerSettings::Fullscreen(GetEngine()));
    Refresh();
}

void SettingsPanel::NextTextSize() {
    PlayerSettings::SetTextSize(GetEngine(), (PlayerSettings::TextSize(GetEngine()) + 1) % 3);
    Refresh();
}

void SettingsPanel::ToggleAnalytics() {
    PlayerSettings::SetAnalytics(GetEngine(), !PlayerSettings::AnalyticsOn(GetEngine()));
    Refresh();
}

TW_REGISTER_COMPONENT(SettingsPanel, tw::Component) {
    t.Field("MusicSlider", &SettingsPanel::MusicSlider);
    t.Field("SoundSlider", &SettingsPanel::SoundSlider);
    t.Field("QualityLabel", &SettingsPanel::QualityLabel);
    t.Field("FullscreenLabel", &SettingsPanel::FullscreenLabel);
    t.Field("AnalyticsLabel", &SettingsPanel::AnalyticsLabel);
    t.Field("TextSizeLabel", &SettingsPanel::TextSizeLabel);
    t.Op("MusicVolumeChanged", &SettingsPanel::MusicVolumeChanged);
    t.Op("SoundVolumeChanged", &SettingsPanel::SoundVolumeChanged);
    t.Op("NextQuality", &SettingsPanel::NextQuality);
    t.Op("ToggleFullscreen", &SettingsPanel::ToggleFullscreen);
    t.Op("ToggleAnalytics", &SettingsPanel::ToggleAnalytics);
    t.Op("NextTextSize", &SettingsPanel::NextTextSize);
}

}  // namespace game
