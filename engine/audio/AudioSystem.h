#pragma once
#include <array>
#include <string>
#include <memory>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/EngineSystem.h"

namespace tw {

/// The audio module's part of the frame: owns the mixer and its device, and at
/// the end of each frame (after destruction) lets the device move the voices on
/// by the frame's unscaled delta, drops the voices of sources that are gone and
/// refreshes the others' volume and loop flag from their AudioSource. A sound
/// started during frame k thus counts frame k's time as played, so a clip of
/// length L started in or before a frame has ended once frames totalling L have
/// run. Audio ignores the time scale (a paused game's sounds play out).
///
/// AudioSources reach the mixer of their engine's audio system; in an engine
/// without one, playing does nothing.
class AudioSystem final : public EngineSystem {
public:
    static constexpr FrameStage kStage = FrameStage::Audio;

    /// Opens `device` (null: a NullAudioDevice). A device that cannot open is
    /// reported on the log and replaced by a NullAudioDevice.
    explicit AudioSystem(std::unique_ptr<AudioDevice> device = nullptr);
    /// Closes the device.
    ~AudioSystem() override;

    [[nodiscard]] AudioMixer& Mixer() { return mixer_; }

    /// The player's volume of a group, 0..1 (1 at first): it scales every
    /// source of the group from the next frame on.
    void SetGroupVolume(AudioGroup group, float volume);
    [[nodiscard]] float GroupVolume(AudioGroup group) const { return groupVolume_[static_cast<size_t>(group)]; }
    /// Silences every source while on (a full-screen advert), without touching
    /// the sources' or the groups' volumes.
    void SetMuted(bool muted) { muted_ = muted; }
    [[nodiscard]] bool muted() const { return muted_; }
    /// Pauses every sound where it is (a paused game) but those of sources
    /// with `ignorePause`; unpausing goes on from there.
    void SetPaused(bool paused) { mixer_.SetPaused(paused); }
    [[nodiscard]] bool paused() const { return mixer_.paused(); }
    /// Plays `clip` once on the system's own voice, in the Sound group and
    /// through the pause: the interface's sounds (a button's click), which
    /// belong to no scene object.
    void PlayInterfaceSound(std::shared_ptr<const AudioClip> clip);
    /// Called when `source` starts `clip`: a clip with a subtitle becomes the
    /// one shown, replacing the last.
    void NoteStarted(ObjectId source, const AudioClip& clip);
    /// The subtitle of the spoken clip that plays now: from its start for
    /// the clip's length (held while the audio is paused), or until its
    /// source stops it; empty when none plays.
    [[nodiscard]] const std::string& CurrentSubtitle() const { return subtitle_; }
    /// What `source` sounds at: its volume times its group's, 0 while muted.
    [[nodiscard]] float Gain(const AudioSource& source) const;
    [[nodiscard]] AudioDevice& Device() { return *device_; }

    void EndFrame() override;

private:
    AudioMixer mixer_;  // declared first: outlives the device
    std::unique_ptr<AudioDevice> device_;
    std::array<float, 2> groupVolume_{1.0f, 1.0f};
    bool muted_ = false;
    std::string subtitle_;
    ObjectId subtitleSource_;
    double subtitleLeft_ = 0;  // seconds of the clip still to play
};

}  // namespace tw
