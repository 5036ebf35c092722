/*
 * Produces a clip's samples, mono floats at kSampleRate, from either a named synthesiser or a WAV
 * file. Build reads the clip's fields and picks the source, while Synth and LoadWav make a new
 * clip from one source directly and FromSamples adopts finished samples. Synthesised sounds go
 * through MakeSynth, which checks the fields, fills samples_ with one of the generators and scales
 * the result to the volume. Faults travel up as message strings, where an empty string means
 * success.
 */
#include "engine/audio/AudioClip.h"

#include <SDL2/SDL_audio.h>
#include <SDL2/SDL_error.h>
#include <SDL2/SDL_rwops.h>
#include <SDL2/SDL_stdinc.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <sstream>
#include <cstdint>
#include <cstring>
#include <filesystem>

#include "engine/base/Strings.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/serial/Content.h"

namespace tw {

TW_REGISTER_ASSET(AudioClip, tw::Asset) {
    t.Field("synth", &AudioClip::synth);
    t.Field("frequency", &AudioClip::frequency);
    t.Field("duration", &AudioClip::duration);
    t.Field("volume", &AudioClip::volume);
    t.Field("file", &AudioClip::file);
    t.Field("notes", &AudioClip::notes);
    t.Field("tempo", &AudioClip::tempo);
    t.Field("subtitle", &AudioClip::subtitle);
}

namespace {

constexpr float kTwoPi = 6.28318530717958647692f;
constexpr float kMaxFrequency = 20000;
// Only used in messages; the names accepted are those in kKinds, so a new kind has to be added to
// both.
constexpr const char* kKindList = "chime, buzz, click, tone, silence, tune";

struct KindDefaults {
    AudioClip::Kind kind;
    const char* name;
    float frequency;
    float duration;
};
// These values stand in for a clip's frequency or duration of 0: a buzz with both at 0 plays 110
// Hz for 0.4 s. The tune's 0 duration is not used, since its length follows from its notes and
// tempo.
constexpr KindDefaults kKinds[] = {
    {AudioClip::Kind::Chime, "chime", 880, 1.5f},   {AudioClip::Kind::Buzz, "buzz", 110, 0.4f},
    {AudioClip::Kind::Click, "click", 2500, 0.025f}, {AudioClip::Kind::Tone, "tone", 440, 0.5f},
    {AudioClip::Kind::Silence, "silence", 0, 1.0f},  {AudioClip::Kind::Tune, "tune", 262, 0},
};

const KindDefaults& DefaultsOf(AudioClip::Kind kind) {
    for (const KindDefaults& k : kKinds)
        if (k.kind == kind) return k;
    // Reached only by a Kind value that has no row in the table; the reference returned must refer
    // to something.
    return kKinds[0];
}

/// Linear fade in over `attack` samples and out over `release` samples.
float Edge(size_t i, size_t n, size_t attack, size_t release) {
    float e = 1;
    if (attack > 0 && i < attack) e = std::min(e, static_cast<float>(i) / static_cast<float>(attack));
    // Needs i < n, or the unsigned subtraction wraps. With n 10 and release 4, sample 9 gets 0 and
    // sample 7 gets 0.5. Where both fades cover a sample, the smaller factor wins.
    size_t fromEnd = n - 1 - i;
    if (release > 0 && fromEnd < release) e = std::min(e, static_cast<float>(fromEnd) / static_cast<float>(release));
    return e;
}

size_t Samples(float seconds) { return static_cast<size_t>(std::lround(seconds * AudioClip::kSampleRate)); }

void Normalise(std::vector<float>& s, float peakWanted) {
    float peak = 0;
    for (float v : s) peak = std::max(peak, std::fabs(v));
    // Silent samples stay as they are; without this the scale would divide by zero.
    if (peak <= 0) return;
    const float k = peakWanted / peak;
    for (float& v : s) v *= k;
}

// A struck bell: partials at the ratios of a free bar, the higher ones dying
// sooner, so the strike is bright and the tail a pure hum.
void Chime(std::vector<float>& s, float f, float seconds) {
    constexpr float ratios[] = {1.0f, 2.756f, 5.404f, 8.933f};
    constexpr float amps[] = {1.0f, 0.5f, 0.28f, 0.14f};
    const size_t n = s.size();
    const size_t attack = Samples(0.002f), release = Samples(0.01f);
    for (int k = 0; k < 4; ++k) {
        const float pf = f * ratios[k];
        // A partial at or above half the sample rate would fold back as a false lower pitch. The
        // ratios rise, so the later ones can be dropped as well.
        if (pf >= AudioClip::kSampleRate / 2.0f) break;
        // For a 1.5 s chime the lowest partial decays with a time constant of 0.525 s and the
        // highest with about 0.154 s.
        const float tau = seconds * 0.35f / (1.0f + 0.8f * static_cast<float>(k));
        for (size_t i = 0; i < n; ++i) {
            const float t = static_cast<float>(i) / AudioClip::kSampleRate;
            s[i] += amps[k] * std::exp(-t / tau) * std::sin(kTwoPi * pf * t);
        }
    }
    for (size_t i = 0; i < n; ++i) s[i] *= Edge(i, n, attack, release);
}

// Naive (aliasing) square and saw mixed, with a fast flutter: deliberately rough.
void Buzz(std::vector<float>& s, float f) {
    const size_t n = s.size();
    const size_t attack = Samples(0.005f), release = std::min(Samples(0.06f), n / 2);
    for (size_t i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / AudioClip::kSampleRate;
        // Position within the cycle, 0 up to 1: at 110 Hz and t 0.01 s, f * t is 1.1 and the phase
        // 0.1, so the square gives 1 and the saw -0.8.
        const float phase = f * t - std::floor(f * t);
        const float square = phase < 0.5f ? 1.0f : -1.0f;
        const float saw = 2 * phase - 1;
        // Swings the level between 0.5 and 1 thirty times a second.
        const float flutter = 0.75f + 0.25f * std::sin(kTwoPi * 30 * t);
        s[i] = (0.55f * square + 0.45f * saw) * flutter * Edge(i, n, attack, release);
    }
}

// A tick: a burst of noise and a high ping, both gone within a few milliseconds.
void Click(std::vector<float>& s, float f) {
    const size_t n = s.size();
    uint32_t noise = 0x2545F491u;  // fixed seed: the same clip every time
    const size_t release = std::min(Samples(0.002f), n / 2);
    for (size_t i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / AudioClip::kSampleRate;
        // Unsigned arithmetic wraps by definition, which the generator relies on. The top 24 bits
        // divided by 2^23, less 1, give a value from -1 up to just below 1.
        noise = noise * 1664525u + 1013904223u;
        const float white = static_cast<float>(noise >> 8) / static_cast<float>(1u << 23) - 1.0f;
        s[i] = (0.6f * white * std::exp(-t / 0.0015f) + std::sin(kTwoPi * f * t) * std::exp(-t / 0.004f)) *
               Edge(i, n, 0, release);
    }
}

void Tone(std::vector<float>& s, float f) {
    const size_t n = s.size();
    // At most half the clip, so the two fades do not overlap: a 10 ms tone rises for 5 ms and
    // falls for 5 ms.
    const size_t edge = std::min(Samples(0.01f), n / 2);
    for (size_t i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / AudioClip::kSampleRate;
        s[i] = std::sin(kTwoPi * f * t) * Edge(i, n, edge, edge);
    }
}

// A soft plucked note added into a loop: a few harmonics under a quick
// attack and an exponential decay; what runs past the end wraps to the start.
void AddNote(std::vector<float>& s, size_t start, size_t length, float f, float amp) {
    // Must not be 0, since the write position below is taken modulo n.
    const size_t n = s.size();
    const size_t attack = Samples(0.012f);
    const float tau = static_cast<float>(length) / AudioClip::kSampleRate * 0.45f;
    for (size_t i = 0; i < length; ++i) {
        const float t = static_cast<float>(i) / AudioClip::kSampleRate;
        const float env = (i < attack ? static_cast<float>(i) / static_cast<float>(attack) : 1.0f) * std::exp(-t / tau) *
                          Edge(i, length, 0, std::min(Samples(0.03f), length / 2));
        const float w = std::sin(kTwoPi * f * t) + 0.3f * std::sin(kTwoPi * 2 * f * t) + 0.1f * std::sin(kTwoPi * 3 * f * t);
        // Adds rather than assigns, because notes overlap. In a tune of 8 beats, the last note
        // starts at beat 7 and lasts 2, so its second half lands on beat 0 and the loop joins
        // without a cut.
        s[(start + i) % n] += amp * env * w;
    }
}

// Reads a tune's notes: semitone offsets and "-" rests, blank-separated.
std::string ParseNotes(const std::string& text, std::vector<std::optional<int>>& out) {
    std::istringstream in(text);
    std::string word;
    while (in >> word) {
        if (word == "-") {
            // An empty entry keeps the rest's place, so the notes after it still start on their
            // own beat.
            out.emplace_back();
            continue;
        }
        auto v = str::ParseInt(word);
        if (!v || *v < -36 || *v > 36) return "a tune's notes are semitones from -36 to 36 or \"-\", not \"" + word + "\"";
        out.emplace_back(static_cast<int>(*v));
    }
    // Also guards AddNote, which cannot write into a loop of no length.
    if (out.empty()) return "a tune needs \"notes\"";
    if (out.size() > 512) return "a tune has at most 512 notes";
    return {};
}

std::string Number(float v) { return str::FormatFloat(v); }

}  // namespace

const char* AudioClip::KindName(Kind kind) { return DefaultsOf(kind).name; }

// Matches the exact lower-case name; on false, kind is left unwritten.
bool AudioClip::ParseKind(std::string_view name, Kind& kind) {
    for (const KindDefaults& k : kKinds)
        if (name == k.name) {
            kind = k.kind;
            return true;
        }
    return false;
}

// Every check that can fail comes before samples_ is assigned, so a fault leaves the samples as
// they were.
std::string AudioClip::MakeSynth(Kind kind) {
    // Negated comparisons so that NaN is refused too.
    if (!(frequency >= 0 && frequency <= kMaxFrequency))
        return "frequency must be 0 (the sound's default) or up to 20000 Hz, not " + Number(frequency);
    if (!(duration >= 0 && duration <= kMaxSeconds))
        return "duration must be 0 (the sound's default) or up to 60 seconds, not " + Number(duration);
    if (!(volume >= 0 && volume <= 1)) return "volume must be between 0 and 1, not " + Number(volume);

    const KindDefaults& d = DefaultsOf(kind);
    const float f = frequency > 0 ? frequency : d.frequency;
    if (kind == Kind::Tune) {
        std::vector<std::optional<int>> parsed;
        if (std::string fault = ParseNotes(notes, parsed); !fault.empty()) return fault;
        if (!(tempo >= 30 && tempo <= 300)) return "tempo must be 30 to 300 beats a minute, not " + Number(tempo);
        const float beatSeconds = 60.0f / tempo;
        // At 30 beats a minute a beat lasts 2 s, so 30 notes just fit; at 300 it lasts 0.2 s and
        // 300 notes fit.
        if (beatSeconds * static_cast<float>(parsed.size()) > kMaxSeconds) return "a tune is at most 60 seconds long";
        // Rounded to whole samples once, so all beats are equally long and the loop is an exact
        // multiple of them.
        const size_t beat = Samples(beatSeconds);
        samples_.assign(beat * parsed.size(), 0.0f);
        // Each note rings for two beats, over the start of the next. Its pitch is the root times
        // 2^(n/12), so 12 on the default 262 Hz gives 524 Hz.
        for (size_t i = 0; i < parsed.size(); ++i)
            if (parsed[i]) AddNote(samples_, i * beat, beat * 2, f * std::exp2(static_cast<float>(*parsed[i]) / 12.0f), 1.0f);
        // The bass: the root an octave down, a note every four beats.
        for (size_t i = 0; i < parsed.size(); i += 4) AddNote(samples_, i * beat, beat * 4, f / 2, 0.45f);
        // Overlapping notes and bass can add up past 1; scaling to the loudest sample brings the
        // peak to volume.
        Normalise(samples_, volume);
        return {};
    }
    const float seconds = duration > 0 ? duration : d.duration;
    // At least one sample, even for a duration that rounds to none, so the generators never see an
    // empty buffer.
    samples_.assign(std::max<size_t>(1, Samples(seconds)), 0.0f);
    switch (kind) {
        case Kind::Chime: Chime(samples_, f, seconds); break;
        case Kind::Buzz: Buzz(samples_, f); break;
        case Kind::Click: Click(samples_, f); break;
        case Kind::Tone: Tone(samples_, f); break;
        case Kind::Silence: return {};
        case Kind::Tune: break;  // made above
    }
    Normalise(samples_, volume);
    return {};
}

std::string AudioClip::ReadWav(const std::string& path) {
    SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
    if (!rw) return std::string("cannot open: ") + SDL_GetError();
    SDL_AudioSpec spec{};
    Uint8* data = nullptr;
    Uint32 bytes = 0;
    // The 1 hands rw over to SDL, which closes it on failure too, so it must not be closed here.
    if (!SDL_LoadWAV_RW(rw, 1, &spec, &data, &bytes)) return std::string("not a readable WAV file: ") + SDL_GetError();

    // Whatever the file holds becomes mono float at the mixer's rate.
    SDL_AudioCVT cvt;
    std::string fault;
    // Returns 1 when a conversion is needed, 0 when the data already has the wanted format, and a
    // negative value on error.
    int built = SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_F32SYS, 1, kSampleRate);
    if (built < 0) {
        fault = std::string("unsupported WAV format: ") + SDL_GetError();
    } else {
        // SDL converts in place and may need more room than the source takes, up to len_mult times
        // as much.
        std::vector<Uint8> buffer(static_cast<size_t>(bytes) * static_cast<size_t>(std::max(1, cvt.len_mult)));
        if (bytes > 0) std::memcpy(buffer.data(), data, bytes);
        cvt.buf = buffer.data();
        cvt.len = static_cast<int>(bytes);
        if (built == 1 && SDL_ConvertAudio(&cvt) < 0) {
            fault = std::string("cannot convert the WAV samples: ") + SDL_GetError();
        } else {
            // The size after conversion is in len_cvt; with no conversion the loaded bytes are
            // already floats.
            const size_t outBytes = built == 1 ? static_cast<size_t>(cvt.len_cvt) : bytes;
            samples_.resize(outBytes / sizeof(float));
            if (!samples_.empty()) std::memcpy(samples_.data(), buffer.data(), samples_.size() * sizeof(float));
            if (samples_.empty()) fault = "the WAV file holds no samples";
        }
    }
    // Reached by every path after a successful load, faults included, which is why they are
    // collected in a variable and not returned at once.
    SDL_FreeWAV(data);
    return fault;
}

std::string AudioClip::Build() {
    // Emptied first, so a rebuild that fails does not leave the previous sound behind.
    samples_.clear();
    if (!synth.empty() && !file.empty()) return "an audio clip has either \"synth\" or \"file\", not both";
    if (!synth.empty()) {
        Kind kind;
        if (!ParseKind(synth, kind)) return "unknown synth \"" + synth + "\" (known: " + kKindList + ")";
        return MakeSynth(kind);
    }
    if (file.empty()) return std::string("an audio clip needs \"synth\" (") + kKindList + ") or \"file\"";

    // The file must lie under content/: a relative path that does not climb out.
    std::filesystem::path rel(file);
    // Compared part by part, so "a..b.wav" passes while "sfx/../a.wav" is refused.
    bool climbs = false;
    for (const auto& part : rel)
        if (part == "..") climbs = true;
    // The root name test catches a drive-relative path such as "C:a.wav", which Windows does not
    // count as absolute.
    if (rel.is_absolute() || rel.has_root_name() || climbs)
        return "\"file\" must be a path under content/ without \"..\", not \"" + file + "\"";
    std::string fault = ReadWav(Content::PathOf(file));
    if (!fault.empty()) return "audio file " + file + ": " + fault;
    return {};
}

std::shared_ptr<AudioClip> AudioClip::Synth(Kind kind, float frequency, float duration, float volume,
                                            std::string* error) {
    auto clip = std::make_shared<AudioClip>();
    clip->synth = KindName(kind);
    clip->frequency = frequency;
    clip->duration = duration;
    clip->volume = volume;
    // Goes straight to MakeSynth, as the kind is already known. The fields are set first because
    // MakeSynth reads them.
    std::string fault = clip->MakeSynth(kind);
    if (!fault.empty()) {
        if (error) *error = fault;
        return nullptr;
    }
    return clip;
}

// The samples are taken as they are, without resampling or scaling to volume, so they must already
// be mono at kSampleRate.
std::shared_ptr<AudioClip> AudioClip::FromSamples(std::vector<float> samples) {
    auto clip = std::make_shared<AudioClip>();
    clip->samples_ = std::move(samples);
    return clip;
}

// The path is opened as given, not resolved through Content::PathOf as in Build; error is written
// only on failure.
std::shared_ptr<AudioClip> AudioClip::LoadWav(const std::string& path, std::string& error) {
    auto clip = std::make_shared<AudioClip>();
    std::string fault = clip->ReadWav(path);
    if (!fault.empty()) {
        error = path + ": " + fault;
        return nullptr;
    }
    return clip;
}

}  // namespace tw
