#include "engine/audio/SdlAudioDevice.h"

#include <SDL2/SDL.h>

#include <cstring>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/StderrCapture.h"
#include "engine/base/Log.h"
#include "engine/base/Strings.h"

namespace tw {

SdlAudioDevice::~SdlAudioDevice() { Close(); }

void SdlAudioDevice::Callback(void* self, uint8_t* stream, int bytes) {
    auto* device = static_cast<SdlAudioDevice*>(self);
    int frames = bytes / static_cast<int>(sizeof(float) * 2);
    if (device->mixer_) {
        device->mixer_->Render(reinterpret_cast<float*>(stream), frames, 2);
    } else {
        std::memset(stream, 0, static_cast<size_t>(bytes));
    }
}

bool SdlAudioDevice::OpenDevice(std::string& error) {
    SDL_AudioSpec want{};
    want.freq = AudioMixer::kSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &SdlAudioDevice::Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
        error = SDL_GetError();
        return false;
    }
    return true;
}

bool SdlAudioDevice::Open(AudioMixer& mixer, std::string& error) {
    // The sound libraries print their probing to standard error (on a machine
    // without a sound card: a dozen ALSA lines, and the sound server's warning
    // about the runtime folder). It is kept out of the console; only when no
    // driver at all can start is it part of the error.
    StderrCapture noise;
    if (OpenQuietly(mixer, error)) return true;
    const std::string text = noise.Text();
    const std::string said(str::Trim(text));
    if (!said.empty()) {
        const size_t lastLine = said.rfind('\n');
        error += " (the sound library said: " + (lastLine == std::string::npos ? said : said.substr(lastLine + 1)) + ")";
    }
    return false;
}

bool SdlAudioDevice::OpenQuietly(AudioMixer& mixer, std::string& error) {
    mixer_ = &mixer;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        mixer_ = nullptr;
        return false;
    }
    initialised_ = true;
    if (!OpenDevice(error)) {
        // No sound card: SDL's dummy driver keeps real time, silently.
        std::string first = error;
        SDL_AudioQuit();
        if (SDL_AudioInit("dummy") != 0 || !OpenDevice(error)) {
            error = first + "; the dummy driver failed too: " + error;
            Close();
            return false;
        }
        driver_ = "sdl (dummy driver: no sound card)";
        Log::Info("No sound card: the game runs silent");
    }
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void SdlAudioDevice::Close() {
    if (device_ != 0) {
        SDL_CloseAudioDevice(device_);  // waits for a running callback
        device_ = 0;
    }
    if (initialised_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        initialised_ = false;
    }
    mixer_ = nullptr;
}

}  // namespace tw
