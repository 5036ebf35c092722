/*
 * Keeps a borrowed pointer to the mixer from Open, so Update advances it only until Close drops
 * the pointer.
 */
#include "engine/audio/NullAudioDevice.h"

#include "engine/audio/AudioMixer.h"

namespace tw {

bool NullAudioDevice::Open(AudioMixer& mixer, std::string& /*error*/) {
    mixer_ = &mixer;
    return true;
}

void NullAudioDevice::Close() { mixer_ = nullptr; }

void NullAudioDevice::Update(float unscaledDeltaTime) {
    if (mixer_) mixer_->Advance(unscaledDeltaTime);
}

}  // namespace tw
