/*
 * Mixes clips as a list of voices guarded by one mutex. Starting a sound appends a voice, while
 * stopping one only sets its finished flag, so the queries must skip finished entries still in the
 * list. Positions move on either by elapsed time or by samples rendered, and both ways finish a
 * non-looping voice at its clip's end. DropFinishedLocked then erases the marked entries.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

namespace tw {

void AudioMixer::Play(ObjectId source, std::shared_ptr<const AudioClip> clip, float volume, bool loop,
                      bool ignorePause) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (Voice& v : voices_)
        if (v.source == source && !v.oneShot) v.finished = true;
    // Tested after the old main voice is marked, so a null or empty clip still stops it. An empty
    // clip must not become a voice: looping over it, Render would index sample 0 of nothing.
    if (!clip || clip->sampleCount() == 0) return;
    Voice v;
    v.source = source;
    v.clip = std::move(clip);
    v.volume = volume;
    v.loop = loop;
    v.ignorePause = ignorePause;
    voices_.push_back(std::move(v));
}

void AudioMixer::PlayOneShot(ObjectId source, std::shared_ptr<const AudioClip> clip, float volume, float scale,
                             bool ignorePause) {
    if (!clip || clip->sampleCount() == 0) return;
    std::lock_guard<std::mutex> lock(mutex_);
    Voice v;
    v.source = source;
    v.clip = std::move(clip);
    v.volume = volume;
    v.scale = scale;
    v.oneShot = true;
    v.ignorePause = ignorePause;
    voices_.push_back(std::move(v));
}

void AudioMixer::SetPaused(bool paused) {
    std::lock_guard<std::mutex> lock(mutex_);
    paused_ = paused;
}

bool AudioMixer::paused() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return paused_;
}

void AudioMixer::Stop(ObjectId source) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (Voice& v : voices_)
        if (v.source == source && !v.oneShot) v.finished = true;
}

void AudioMixer::StopAll(ObjectId source) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (Voice& v : voices_)
        if (v.source == source) v.finished = true;
}

void AudioMixer::Clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    for (Voice& v : voices_) v.finished = true;
}

bool AudioMixer::IsPlaying(ObjectId source) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return std::any_of(voices_.begin(), voices_.end(),
                       [&](const Voice& v) { return v.source == source && !v.finished; });
}

bool AudioMixer::IsMainPlaying(ObjectId source) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return std::any_of(voices_.begin(), voices_.end(),
                       [&](const Voice& v) { return v.source == source && !v.oneShot && !v.finished; });
}

size_t AudioMixer::VoiceCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<size_t>(std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return !v.finished; }));
}

void AudioMixer::Step(Voice& v, int64_t samples) {
    const auto length = static_cast<int64_t>(v.clip->sampleCount());
    // The caller holds the mutex. A loop keeps its overshoot: with a length of 100, position 90
    // plus 250 is 340, which wraps to 40.
    v.position += samples;
    if (v.position < length) return;
    if (v.loop && length > 0)
        v.position %= length;
    else
        v.finished = true;
}

void AudioMixer::Advance(double seconds) {
    // Written as a negation so that NaN is turned away along with zero and negative times.
    if (!(seconds > 0)) return;
    std::lock_guard<std::mutex> lock(mutex_);
    // The fraction is shared by all voices. Three calls of 0.0001 s are 4.41 samples each and move
    // 4, 4 and 5, carrying 0.41, 0.82 and 0.23.
    const double exact = seconds * kSampleRate + carry_;
    const auto samples = static_cast<int64_t>(std::floor(exact));
    carry_ = exact - static_cast<double>(samples);
    for (Voice& v : voices_)
        if (!v.finished && (!paused_ || v.ignorePause)) Step(v, samples);
}

void AudioMixer::Render(float* out, int frames, int channels) {
    if (!out || frames <= 0 || channels <= 0) return;
    const size_t count = static_cast<size_t>(frames) * static_cast<size_t>(channels);
    std::fill(out, out + count, 0.0f);
    std::lock_guard<std::mutex> lock(mutex_);
    for (Voice& v : voices_) {
        if (v.finished || (paused_ && !v.ignorePause)) continue;
        const std::vector<float>& s = v.clip->samples();
        const auto length = static_cast<int64_t>(s.size());
        const float gain = v.volume * v.scale;
        for (int f = 0; f < frames; ++f) {
            // Tested before each read, so a clip shorter than the buffer can wrap several times
            // within one call.
            if (v.position >= length) {
                if (!v.loop) {
                    v.finished = true;
                    break;
                }
                v.position = 0;
            }
            const float sample = s[static_cast<size_t>(v.position++)] * gain;
            float* frame = out + static_cast<size_t>(f) * static_cast<size_t>(channels);
            for (int c = 0; c < channels; ++c) frame[c] += sample;
        }
        // A clip whose last sample fills the last frame leaves the loop before the test at its
        // top, so it is finished here and not one call late.
        if (!v.loop && v.position >= length) v.finished = true;
    }
    // Clamped only once all voices are summed: 0.8 + 0.7 - 0.6 gives 0.9, where clamping on the
    // way would give 0.4.
    for (size_t i = 0; i < count; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

// The caller must hold the mutex, which is not recursive, so locking again here would hang.
void AudioMixer::DropFinishedLocked() {
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.finished; }),
                  voices_.end());
}

}  // namespace tw
