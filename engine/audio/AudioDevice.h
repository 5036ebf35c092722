#pragma once
#include <string>

namespace tw {

class AudioMixer;

/// Where the mixer's output goes. A device either pulls samples from the
/// mixer on its own thread (AudioMixer::Render, an SDL audio callback) or
/// keeps time for it (NullAudioDevice, headless runs). Main thread calls only.
class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    /// Starts output from `mixer`, which outlives the device's use of it
    /// (until Close). False, with `error` set, when the device cannot start.
    virtual bool Open(AudioMixer& mixer, std::string& error) = 0;
    /// Stops output; the mixer is not touched after this returns.
    virtual void Close() = 0;
    /// Once a frame, with the frame's unscaled delta time in seconds.
    virtual void Update(float unscaledDeltaTime) = 0;
    /// "null", "sdl"...: for log lines.
    [[nodiscard]] virtual const char* Name() const = 0;
};

}  // namespace tw
