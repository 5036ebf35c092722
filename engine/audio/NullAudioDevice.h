#pragma once
#include "engine/audio/AudioDevice.h"

namespace tw {

/// A device that plays nothing but keeps time: each frame it moves the
/// mixer's voices on by the frame's unscaled delta, so sounds start and end
/// headless exactly as they would with a device (deterministically with a
/// fixed frame time).
class NullAudioDevice final : public AudioDevice {
public:
    bool Open(AudioMixer& mixer, std::string& error) override;
    void Close() override;
    void Update(float unscaledDeltaTime) override;
    [[nodiscard]] const char* Name() const override { return "null"; }

private:
    AudioMixer* mixer_ = nullptr;
};

}  // namespace tw
