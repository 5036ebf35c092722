/*
 * Exposes AudioSource to the reflection system and turns its calls into voices of the engine's
 * mixer. The audio system is looked up afresh on each call, and the source's id is the key that
 * ties voices to it. Starting a sound checks that the source is enabled, hands the mixer the
 * current gain, then tells the system so that a subtitle can show.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSystem.h"
#include "engine/base/Log.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/Engine.h"

namespace tw {
namespace {

// Gives the op a single argument; a pointer to the member itself would not carry the default
// volumeScale.
void PlayOneShotOp(AudioSource& source, const std::shared_ptr<AudioClip>& clip) { source.PlayOneShot(clip); }

// The audio system of the engine that runs `source`, or null (no engine, no audio system).
AudioSystem* SystemOf(const AudioSource& source) {
    Engine* engine = source.GetSceneObject().FindEngine();
    return engine ? engine->Find<AudioSystem>() : nullptr;
}

AudioMixer* MixerOf(const AudioSource& source) {
    AudioSystem* system = SystemOf(source);
    return system ? &system->Mixer() : nullptr;
}

}  // namespace

TW_REGISTER_ENUM(AudioGroup) {
    e.Value("Sound", AudioGroup::Sound);
    e.Value("Music", AudioGroup::Music);
}

TW_REGISTER_COMPONENT(AudioSource, tw::Component) {
    t.Field("clip", &AudioSource::clip);
    t.Field("volume", &AudioSource::volume);
    t.Field("loop", &AudioSource::loop);
    t.Field("playOnAwake", &AudioSource::playOnAwake);
    t.Field("group", &AudioSource::group);
    t.Field("ignorePause", &AudioSource::ignorePause);
    t.Op("Play", &AudioSource::Play);
    t.Op("Stop", &AudioSource::Stop);
    t.OpFn("PlayOneShot", &PlayOneShotOp);
}

// NaN is tested first because std::clamp would hand it back unchanged.
float AudioSource::ClampVolume(float v) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); }

void AudioSource::Play() {
    if (!isActiveAndEnabled()) {
        Log::Warning("Can not play a disabled audio source", this);
        return;
    }
    if (AudioSystem* system = SystemOf(*this)) {
        // A null clip is passed on as well, since the mixer then stops the main voice; only the
        // subtitle step needs a real clip.
        system->Mixer().Play(GetId(), clip, system->Gain(*this), loop, ignorePause);
        if (clip) system->NoteStarted(GetId(), *clip);
    }
}

void AudioSource::Stop() {
    if (AudioMixer* mixer = MixerOf(*this)) mixer->Stop(GetId());
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& oneShotClip, float volumeScale) {
    if (!oneShotClip) {
        Log::Warning("PlayOneShot was called without a clip", this);
        return;
    }
    if (!isActiveAndEnabled()) {
        Log::Warning("Can not play a disabled audio source", this);
        return;
    }
    // There is no upper limit: a scale of 2 at a gain of 0.4 sounds at 0.8. The scale stays with
    // the voice, while its volume is refreshed every frame.
    const float scale = std::isnan(volumeScale) ? 0.0f : std::max(0.0f, volumeScale);
    if (AudioSystem* system = SystemOf(*this)) {
        system->Mixer().PlayOneShot(GetId(), oneShotClip, system->Gain(*this), scale, ignorePause);
        system->NoteStarted(GetId(), *oneShotClip);
    }
}

bool AudioSource::isPlaying() const {
    AudioMixer* mixer = MixerOf(*this);
    return mixer && mixer->IsPlaying(GetId());
}

void AudioSource::OnEnable() {
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
    // Stops the voices at once. Left to the refresh in EndFrame, they would survive a source that
    // is disabled and enabled again within one frame.
    if (AudioMixer* mixer = MixerOf(*this)) mixer->StopAll(GetId());
}

}  // namespace tw
