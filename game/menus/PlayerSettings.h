#pragma once
#include <optional>

namespace tw {
class Engine;
}

namespace game {

/// The player's settings kept in the store (music and sound volume, the
/// renderer's quality, fullscreen, analytics on or off, the text size: see
/// StoredKeys) and
/// how they reach the engine. The game applies them when it starts; the main
/// menu's settings panel changes them.
class PlayerSettings {
public:
    /// Volumes in percent.
    [[nodiscard]] static int MusicVolume(tw::Engine& engine);
    [[nodiscard]] static int SoundVolume(tw::Engine& engine);
    /// 0 low, 1 medium, 2 high; nullopt when the player never chose.
    [[nodiscard]] static std::optional<int> Quality(tw::Engine& engine);
    [[nodiscard]] static bool Fullscreen(tw::Engine& engine);
    [[nodiscard]] static bool AnalyticsOn(tw::Engine& engine);
    /// 0 small, 1 medium, 2 large.
    [[nodiscard]] static int TextSize(tw::Engine& engine);
    /// How much a text size scales every text (UiSystem::textScale).
    [[nodiscard]] static float TextScale(int textSize);

    /// Each stores the value (clamped to its range) and applies it at once
    /// (the quality applies from the next start: the renderer is made with it).
    static void SetMusicVolume(tw::Engine& engine, int percent);
    static void SetSoundVolume(tw::Engine& engine, int percent);
    static void SetQuality(tw::Engine& engine, int quality);
    static void SetFullscreen(tw::Engine& engine, bool on);
    static void SetAnalytics(tw::Engine& engine, bool on);
    static void SetTextSize(tw::Engine& engine, int textSize);

    /// Applies the stored volumes, fullscreen and text size to the engine's
    /// audio, application and UI.
    static void Apply(tw::Engine& engine);
};

}  // namespace game
