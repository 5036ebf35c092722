/*
 * Ties the mixer to an output device and to the scene's sources. The constructor leaves a device
 * in place whatever it was given, so the other methods use it unchecked. Each EndFrame runs the
 * device first, then ages the subtitle, then refreshes the voices, so voices that end during the
 * device's update are dropped in the same frame.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/base/Log.h"
#include "engine/scene/Engine.h"

namespace tw {

namespace {
// The voice of the interface's sounds: an id no object ever has (slot indices count up from 1).
constexpr ObjectId kInterfaceVoice{0xffffffffu, 0xffffffffu};
}  // namespace

AudioSystem::AudioSystem(std::unique_ptr<AudioDevice> device) : device_(std::move(device)) {
    if (!device_) device_ = std::make_unique<NullAudioDevice>();
    std::string error;
    if (!device_->Open(mixer_, error)) {
        Log::Warning(std::string("The audio device '") + device_->Name() + "' could not start (" + error +
                     "); sounds are timed but not heard");
        device_ = std::make_unique<NullAudioDevice>();
        device_->Open(mixer_, error);
    }
}

AudioSystem::~AudioSystem() {
    device_->Close();
}

void AudioSystem::SetGroupVolume(AudioGroup group, float volume) {
    // The group's value is the index, so a new AudioGroup needs a larger array.
    groupVolume_[static_cast<size_t>(group)] = AudioSource::ClampVolume(volume);
}

float AudioSystem::Gain(const AudioSource& source) const {
    // Muting zeroes the gain but stops nothing, so voices keep moving and are further on when
    // unmuted.
    if (muted_) return 0.0f;
    return AudioSource::ClampVolume(source.volume) * GroupVolume(source.group);
}

void AudioSystem::PlayInterfaceSound(std::shared_ptr<const AudioClip> clip) {
    mixer_.PlayOneShot(kInterfaceVoice, std::move(clip), muted_ ? 0.0f : GroupVolume(AudioGroup::Sound), 1.0f, true);
}

void AudioSystem::NoteStarted(ObjectId source, const AudioClip& clip) {
    // A clip without a subtitle leaves the one already shown in place.
    if (clip.subtitle.empty() || clip.sampleCount() == 0) return;
    subtitle_ = clip.subtitle;
    subtitleSource_ = source;
    subtitleLeft_ = clip.length();
}

void AudioSystem::EndFrame() {
    const float dt = GetEngine().GetTime().unscaledDeltaTime();
    device_->Update(dt);
    if (!subtitle_.empty()) {
        // A clip counts the frame it started in as played (see the class comment).
        if (!mixer_.paused()) subtitleLeft_ -= dt;
        // The small tolerance absorbs rounding left by repeated subtraction of frame times.
        if (subtitleLeft_ <= 1e-6 || !mixer_.IsPlaying(subtitleSource_)) subtitle_.clear();
    }
    // The callback runs under the mixer's lock, so it must not call the mixer's locking members.
    mixer_.UpdateVoices([this](ObjectId source, float& volume, bool& loop) {
        // Handled before the lookup, which would find no object for this id and stop the voice.
        if (source == kInterfaceVoice) {
            volume = muted_ ? 0.0f : GroupVolume(AudioGroup::Sound);
            return true;
        }
        // The id was an AudioSource's; generational ids never name another object.
        auto* s = dynamic_cast<AudioSource*>(Object::Find(source));
        if (!s || !s->isActiveAndEnabled()) return false;
        volume = Gain(*s);
        loop = s->loop;
        return true;
    });
}

}  // namespace tw
