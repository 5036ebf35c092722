#pragma once
#include <cstdint>
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/scene/Component.h"

namespace tw {

/// Which of the player's volume settings applies to a source (AudioSystem::SetGroupVolume).
enum class AudioGroup : uint8_t { Sound, Music };

/// Plays clips from a scene object: its own clip (Play, Stop, loop) and
/// one-shots mixed over it (PlayOneShot). Sounds play through the
/// mixer of its engine's AudioSystem (without one, nothing plays); a source
/// plays only while it is enabled on an active object, and being disabled, deactivated or destroyed silences
/// all of its voices, one-shots included.
class AudioSource : public Component {
public:
    /// The source's own clip (scene files: "asset:audio/chime").
    std::shared_ptr<AudioClip> clip;
    /// 0..1, applied to the clip and to one-shots; changes apply from the next frame.
    float volume = 1;
    /// The own clip starts over at its end (one-shots never loop).
    bool loop = false;
    /// Play the own clip each time the source becomes enabled on an active object.
    bool playOnAwake = true;
    /// Sound effects or music: the audio system's volume of that group scales the source.
    AudioGroup group = AudioGroup::Sound;
    /// Keeps sounding while the game's audio is paused (AudioSystem::SetPaused):
    /// the sounds of the menu that paused it.
    bool ignorePause = false;

    /// Plays the own clip from its beginning (restarting it if it plays).
    /// Without a clip nothing plays; on a disabled source a warning is logged.
    void Play();
    /// Stops the own clip. One-shots already playing go on to their end, as
    /// in other engines: a one-shot is fire-and-forget.
    void Stop();
    /// Plays `oneShotClip` once at volume × volumeScale over whatever the
    /// source plays, without stopping it. A null clip is reported on the log.
    void PlayOneShot(const std::shared_ptr<AudioClip>& oneShotClip, float volumeScale = 1);
    /// True while the own clip or any of its one-shots sounds.
    [[nodiscard]] bool isPlaying() const;

    /// `v` clamped to 0..1 (NaN: 0).
    [[nodiscard]] static float ClampVolume(float v);

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace tw
