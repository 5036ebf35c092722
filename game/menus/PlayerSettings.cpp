/*
 * Keeps the player's options in the store and passes them to the engine. Getters read through
 * StoredOr, which gives a default for a missing key and clamps a stored value; setters bring the
 * value into range and write it. Volumes, text size and full screen also take effect at once,
 * while quality and analytics are only stored here. The setters do not save the store themselves.
 */
#include "game/menus/PlayerSettings.h"

#include <algorithm>

#include "engine/audio/AudioSystem.h"
#include "engine/scene/Engine.h"
#include "engine/services/Application.h"
#include "engine/store/Store.h"
#include "engine/ui/UiSystem.h"
#include "game/core/StoredKeys.h"

using namespace tw;

namespace game {

namespace {

int StoredOr(Engine& engine, const char* key, int fallback, int lo, int hi) {
    Store& store = engine.Get<Store>();
    // With a range of 0 to 100 a stored 250 reads as 100. The fallback is returned unclamped, so
    // callers must pass one within range.
    return store.HasKey(key) ? std::clamp(store.GetInt(key), lo, hi) : fallback;
}

void ApplyTextSize(Engine& engine, int textSize) {
    if (UiSystem* ui = engine.Find<UiSystem>()) ui->textScale = PlayerSettings::TextScale(textSize);
}

void ApplyVolume(Engine& engine, AudioGroup group, int percent) {
    // Turns percent into a fraction, 70 into 0.7. Without an audio system the call is skipped,
    // though a setter's value is already stored for a later Apply.
    if (AudioSystem* audio = engine.Find<AudioSystem>()) audio->SetGroupVolume(group, static_cast<float>(percent) / 100.0f);
}

}  // namespace

int PlayerSettings::MusicVolume(Engine& engine) { return StoredOr(engine, StoredKeys::kMusicVolume, 100, 0, 100); }
int PlayerSettings::SoundVolume(Engine& engine) { return StoredOr(engine, StoredKeys::kSoundVolume, 100, 0, 100); }

std::optional<int> PlayerSettings::Quality(Engine& engine) {
    // An empty result tells the caller that no quality was ever stored, which a default of 1 would
    // hide.
    if (!engine.Get<Store>().HasKey(StoredKeys::kQuality)) return std::nullopt;
    return StoredOr(engine, StoredKeys::kQuality, 1, 0, 2);
}

// A missing key means windowed; an out-of-range value such as 5 clamps to 1 and reads as on.
bool PlayerSettings::Fullscreen(Engine& engine) { return StoredOr(engine, StoredKeys::kFullscreen, 0, 0, 1) == 1; }
bool PlayerSettings::AnalyticsOn(Engine& engine) { return StoredOr(engine, StoredKeys::kAnalytics, 1, 0, 1) == 1; }

int PlayerSettings::TextSize(Engine& engine) { return StoredOr(engine, StoredKeys::kTextSize, 1, 0, 2); }

float PlayerSettings::TextScale(int textSize) {
    constexpr float kScales[] = {0.85f, 1.0f, 1.2f};
    // The clamp keeps the index within the three entries: 5 gives 1.2 and -1 gives 0.85.
    return kScales[std::clamp(textSize, 0, 2)];
}

void PlayerSettings::SetTextSize(Engine& engine, int textSize) {
    // Clamped once before both uses, so the stored size and the applied one agree.
    textSize = std::clamp(textSize, 0, 2);
    engine.Get<Store>().SetInt(StoredKeys::kTextSize, textSize);
    ApplyTextSize(engine, textSize);
}

void PlayerSettings::SetMusicVolume(Engine& engine, int percent) {
    percent = std::clamp(percent, 0, 100);
    engine.Get<Store>().SetInt(StoredKeys::kMusicVolume, percent);
    ApplyVolume(engine, AudioGroup::Music, percent);
}

void PlayerSettings::SetSoundVolume(Engine& engine, int percent) {
    percent = std::clamp(percent, 0, 100);
    engine.Get<Store>().SetInt(StoredKeys::kSoundVolume, percent);
    ApplyVolume(engine, AudioGroup::Sound, percent);
}

void PlayerSettings::SetQuality(Engine& engine, int quality) {
    engine.Get<Store>().SetInt(StoredKeys::kQuality, std::clamp(quality, 0, 2));
}

void PlayerSettings::SetFullscreen(Engine& engine, bool on) {
    engine.Get<Store>().SetInt(StoredKeys::kFullscreen, on ? 1 : 0);
    engine.Get<Application>().SetFullscreen(on);
}

void PlayerSettings::SetAnalytics(Engine& engine, bool on) {
    engine.Get<Store>().SetInt(StoredKeys::kAnalytics, on ? 1 : 0);
}

// Reads the stored values and writes none back, so it can be repeated. Audio and UI may be absent,
// but the Store and Application are used without a test and must exist.
void PlayerSettings::Apply(Engine& engine) {
    ApplyVolume(engine, AudioGroup::Music, MusicVolume(engine));
    ApplyVolume(engine, AudioGroup::Sound, SoundVolume(engine));
    engine.Get<Application>().SetFullscreen(Fullscreen(engine));
    ApplyTextSize(engine, TextSize(engine));
}

}  // namespace game
