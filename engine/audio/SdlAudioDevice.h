#pragma once
#include <cstdint>

#include "engine/audio/AudioDevice.h"

namespace tw {

/// The sound card through SDL2: its callback pulls mixed samples from the mixer
/// (44,100 Hz, float, stereo; SDL converts when the hardware differs). A machine
/// without a sound card falls back to SDL's dummy driver, which keeps real time
/// silently, so the game runs the same either way, and says so in one line:
/// what the system's sound libraries print while SDL probes is kept from the console.
class SdlAudioDevice final : public AudioDevice {
public:
    ~SdlAudioDevice() override;
    bool Open(AudioMixer& mixer, std::string& error) override;
    void Close() override;
    void Update(float /*unscaledDeltaTime*/) override {}
    [[nodiscard]] const char* Name() const override { return driver_; }

private:
    static void Callback(void* self, uint8_t* stream, int bytes);
    bool OpenQuietly(AudioMixer& mixer, std::string& error);
    bool OpenDevice(std::string& error);

    AudioMixer* mixer_ = nullptr;
    uint32_t device_ = 0;
    bool initialised_ = false;
    const char* driver_ = "sdl";
};

}  // namespace tw
