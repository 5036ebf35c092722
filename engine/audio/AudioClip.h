#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/reflect/Asset.h"

namespace tw {

/// A sound: mono float samples (-1..1) at kSampleRate. Content makes clips from
/// parameters, as an asset file ("type": "AudioClip") with either
///
///   "synth": "chime" | "buzz" | "click" | "tone" | "silence" | "tune",
///   "frequency": Hz, "duration": seconds, "volume": peak 0..1
///
/// A "tune" is a looping melody: "notes" are semitones above "frequency"
/// (the key's root), one a beat at "tempo" beats a minute, "-" a rest
/// ("0 4 7 4 - 2 4 0"), over a soft bass on the root; its length is the
/// notes' and every note's tail wraps round to the start, so it loops
/// without a seam.
///
/// (frequency and duration 0 or absent: the sound's own default), or
///
///   "file": "audio/x.wav"   (a WAV file under content/, any PCM or float
///                            format SDL reads, mixed to mono and resampled)
///
/// Code makes them with Synth or FromSamples. Samples never change after the
/// clip is built, so the mixer may read them from the audio device's thread.
class AudioClip final : public Asset {
public:
    static constexpr int kSampleRate = 44100;

    /// The synthesised sounds. Chime: a struck bell, a few inharmonic partials
    /// decaying at their own rates (default 880 Hz, 1.5 s). Buzz: a harsh
    /// square and saw mix, as for a wrong answer (default 110 Hz, 0.4 s).
    /// Click: a very short noise and sine transient (default 2500 Hz, 0.025 s).
    /// Tone: a plain sine with soft edges (default 440 Hz, 0.5 s). Silence:
    /// zeros (default 1 s).
    enum class Kind { Chime, Buzz, Click, Tone, Silence, Tune };

    // Content fields (see the class comment).
    std::string synth;
    float frequency = 0;
    float duration = 0;
    float volume = 0.8f;
    std::string file;
    std::string notes;  ///< a tune's notes (see above)
    float tempo = 100;  ///< a tune's beats a minute
    /// What a spoken clip says, shown as a subtitle while it plays (empty: none).
    std::string subtitle;

    /// Makes the samples from the fields; returns the fault as text, or empty.
    std::string Build() override;

    /// A synthesised clip; frequency and duration 0 take the sound's default.
    /// Null (with `error` set when given) for parameters out of range:
    /// frequency up to 20000 Hz, duration up to kMaxSeconds, volume 0..1.
    [[nodiscard]] static std::shared_ptr<AudioClip> Synth(Kind kind, float frequency = 0, float duration = 0,
                                                          float volume = 0.8f, std::string* error = nullptr);
    /// A clip holding `samples` as given (kSampleRate, mono).
    [[nodiscard]] static std::shared_ptr<AudioClip> FromSamples(std::vector<float> samples);
    /// Reads a WAV file at `path` (a file system path) into a clip; null with
    /// `error` set when it is missing, malformed or empty.
    [[nodiscard]] static std::shared_ptr<AudioClip> LoadWav(const std::string& path, std::string& error);

    /// The synth name content uses for a kind ("chime"...), and back (false when unknown).
    [[nodiscard]] static const char* KindName(Kind kind);
    [[nodiscard]] static bool ParseKind(std::string_view name, Kind& kind);

    /// Length in seconds.
    [[nodiscard]] float length() const { return static_cast<float>(samples_.size()) / kSampleRate; }
    [[nodiscard]] size_t sampleCount() const { return samples_.size(); }
    [[nodiscard]] const std::vector<float>& samples() const { return samples_; }

    /// Longest synthesised sound, seconds (guards content against huge allocations).
    static constexpr float kMaxSeconds = 60;

private:
    std::string MakeSynth(Kind kind);
    std::string ReadWav(const std::string& path);

    std::vector<float> samples_;
};

}  // namespace tw
