#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/base/ObjectId.h"

namespace tw {

/// The voices that sound now and their mix. Each source (an AudioSource's
/// id) has at most one main voice, its own clip, and any number of one-shots
/// over it. Voices advance either by time (Advance, the null device) or by
/// rendering samples (Render, called by a real device from its own thread);
/// every member locks, so the two sides may run concurrently. Voices that
/// reached their end are only marked finished off the main thread and are
/// dropped (with their clip references) by UpdateVoices on the main thread.
class AudioMixer {
public:
    static constexpr int kSampleRate = AudioClip::kSampleRate;

    /// One sounding clip. Gain is volume × scale.
    struct Voice {
        ObjectId source;
        std::shared_ptr<const AudioClip> clip;
        int64_t position = 0;  ///< next sample to play
        float volume = 1;      ///< the source's volume, kept current by UpdateVoices
        float scale = 1;       ///< a one-shot's volume scale; 1 for the main voice
        bool loop = false;     ///< main voices only
        bool oneShot = false;
        bool finished = false;
        bool ignorePause = false;  ///< goes on while the mixer is paused (the pause menu's own sounds)
    };

    /// Starts the main voice of `source` with `clip` from its beginning,
    /// replacing the one it had. A null clip only stops the main voice.
    void Play(ObjectId source, std::shared_ptr<const AudioClip> clip, float volume, bool loop,
              bool ignorePause = false);
    /// Adds a one-shot of `clip` over whatever `source` plays.
    void PlayOneShot(ObjectId source, std::shared_ptr<const AudioClip> clip, float volume, float scale,
                     bool ignorePause = false);
    /// While paused, voices hold their place and are silent (a paused game),
    /// except those started with `ignorePause`; new voices wait too.
    void SetPaused(bool paused);
    [[nodiscard]] bool paused() const;
    /// Stops the main voice of `source`; its one-shots go on.
    void Stop(ObjectId source);
    /// Stops every voice of `source`.
    void StopAll(ObjectId source);
    /// Stops every voice.
    void Clear();

    /// True while a voice of `source` sounds (main or one-shot).
    [[nodiscard]] bool IsPlaying(ObjectId source) const;
    /// True while the main voice of `source` sounds.
    [[nodiscard]] bool IsMainPlaying(ObjectId source) const;
    /// Number of voices that still sound.
    [[nodiscard]] size_t VoiceCount() const;

    /// Moves every voice on by `seconds` (fractions of a sample carry over to
    /// the next call); non-looping voices past their clip's end finish.
    void Advance(double seconds);
    /// Mixes the next `frames` sample frames into `out` (interleaved,
    /// `channels` per frame, the same mono mix in each), clamped to -1..1,
    /// and moves every voice on by `frames`. Any thread.
    void Render(float* out, int frames, int channels);

    /// Main thread, once a frame: drops finished voices, then calls
    /// `fn(ObjectId source, float& volume, bool& loop) -> bool` for each
    /// remaining voice so the owner can refresh its settings; a false return
    /// stops that voice. No allocation.
    template <class F>
    void UpdateVoices(F&& fn) {
        std::lock_guard<std::mutex> lock(mutex_);
        for (Voice& v : voices_) {
            if (v.finished) continue;
            bool loop = v.loop;
            if (!fn(v.source, v.volume, loop)) v.finished = true;
            if (!v.oneShot) v.loop = loop;
        }
        DropFinishedLocked();
    }

private:
    void DropFinishedLocked();
    static void Step(Voice& v, int64_t samples);

    mutable std::mutex mutex_;
    std::vector<Voice> voices_;
    double carry_ = 0;
    bool paused_ = false;
};

}  // namespace tw
