#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <chrono>
#include <thread>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/SdlAudioDevice.h"

using namespace tw;

// The device pulls from the mixer on SDL's thread: a voice started on the main
// thread plays out in real time, on a sound card or on the dummy driver.
TEST(SdlAudioDevice, PlaysTheMixerOutInRealTime) {
    AudioMixer mixer;
    SdlAudioDevice device;
    std::string error;
    if (!device.Open(mixer, error)) GTEST_SKIP() << "no SDL audio here: " << error;
    auto clip = AudioClip::Synth(AudioClip::Kind::Click);
    ASSERT_TRUE(clip);
    mixer.PlayOneShot(ObjectId{1, 1}, clip, 1, 1);
    EXPECT_TRUE(mixer.IsPlaying(ObjectId{1, 1}));
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (mixer.IsPlaying(ObjectId{1, 1}) && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(mixer.IsPlaying(ObjectId{1, 1})) << "a click of " << clip->length() << " s is over after 3 s";
    device.Close();
}
