#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/base/Log.h"
#include "engine/scene/Engine.h"

namespace tw {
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
    groupVolume_[static_cast<size_t>(group)] = AudioSource::ClampVolume(volume);
}

float AudioSystem::Gain(const AudioSource& source) const {
    if (muted_) return 0.0f;
    return AudioSource::ClampVolume(source.volume) * GroupVolume(source.group);
}

void AudioSystem::EndFrame() {
    device_->Update(GetEngine().GetTime().unscaledDeltaTime());
    mixer_.UpdateVoices([this](ObjectId source, float& volume, bool& loop) {
        // The id was an AudioSource's; generational ids never name another object.
        auto* s = dynamic_cast<AudioSource*>(Object::Find(source));
        if (!s || !s->isActiveAndEnabled()) return false;
        volume = Gain(*s);
        loop = s->loop;
        return true;
    });
}

}  // namespace tw
