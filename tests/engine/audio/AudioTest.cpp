/*
 * Follows sound from samples to mixed output. Clips are synthesised, built from JSON fields or
 * read from WAV files; sources hand them to the mixer, which keeps them as voices under the
 * source's ObjectId. Playback moves on in two ways: engine frames advance the voices through the
 * AudioSystem, and a direct Render call takes samples from them as well. Most source tests
 * therefore count frames against a clip's length, while the mixing tests read exact sample values.
 * Flat clips of one constant value keep those sums easy to work out by hand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/base/Log.h"
#include "engine/reflect/ReadContext.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"

namespace tw {
namespace {

constexpr double kFrame = 1.0 / 60.0;

// A clip with the same value in every sample. The count is rounded to the nearest sample, so a
// float product that falls just under a whole number does not lose one.
std::shared_ptr<AudioClip> Constant(float value, float seconds) {
    return AudioClip::FromSamples(
        std::vector<float>(static_cast<size_t>(std::lround(seconds * AudioClip::kSampleRate)), value));
}

// Root mean square over the half-open range [from, to), which must not be empty because the sum is
// divided by its size. A constant 0.5 gives 0.5, as does a square wave between -0.5 and 0.5.
float Rms(const std::vector<float>& s, size_t from, size_t to) {
    double sum = 0;
    for (size_t i = from; i < to; ++i) sum += double(s[i]) * s[i];
    return static_cast<float>(std::sqrt(sum / double(to - from)));
}

// Clips ------------------------------------------------------------------------

TEST(AudioClip, SynthesisedSoundsHaveTheirLengthAndPeak) {
    using K = AudioClip::Kind;
    struct Case {
        K kind;
        float duration;  // asked for; 0: the sound's default
        float length;    // expected
    };
    const Case cases[] = {{K::Chime, 0, 1.5f},   {K::Buzz, 0, 0.4f},  {K::Click, 0, 0.025f},
                          {K::Tone, 0.25f, 0.25f}, {K::Chime, 2, 2.0f}, {K::Silence, 0, 1.0f}};
    for (const Case& c : cases) {
        std::string error;
        auto clip = AudioClip::Synth(c.kind, 0, c.duration, 0.5f, &error);
        // A failed synthesis gives no clip, so the test has to stop here before the clip is
        // dereferenced.
        ASSERT_TRUE(clip) << AudioClip::KindName(c.kind) << ": " << error;
        // The tolerance is one sample period, which leaves room for rounding the duration to whole
        // samples.
        EXPECT_NEAR(clip->length(), c.length, 1.0f / AudioClip::kSampleRate) << AudioClip::KindName(c.kind);
        float peak = 0;
        for (float v : clip->samples()) peak = std::max(peak, std::fabs(v));
        EXPECT_NEAR(peak, c.kind == K::Silence ? 0.0f : 0.5f, 1e-4f) << AudioClip::KindName(c.kind);
    }
}

TEST(AudioClip, ChimeDecaysAndClickIsATransient) {
    auto chime = AudioClip::Synth(AudioClip::Kind::Chime);
    const auto& s = chime->samples();
    const size_t tenth = AudioClip::kSampleRate / 10;
    // Compares the first and last tenth of a second; a sound of steady loudness would give a ratio
    // near 1 and fail.
    EXPECT_GT(Rms(s, 0, tenth), 10 * Rms(s, s.size() - tenth, s.size()));

    auto click = AudioClip::Synth(AudioClip::Kind::Click);
    const auto& c = click->samples();
    EXPECT_LT(click->length(), 0.05f);
    EXPECT_GT(Rms(c, 0, c.size() / 4), 5 * Rms(c, c.size() * 3 / 4, c.size()));

    auto buzz = AudioClip::Synth(AudioClip::Kind::Buzz);
    EXPECT_GT(Rms(buzz->samples(), 0, buzz->sampleCount()), 0.3f);  // dense, not a decaying ping
}

// Reads JSON fields into a clip through its registration, as an asset file does, then builds it.
std::string BuildFromJson(AudioClip& clip, const char* text) {
    const TypeInfo* type = TypeRegistry::Find("AudioClip");
    if (!type || type->kind != TypeKind::Asset) return "AudioClip is not a registered asset";
    PlainReadContext ctx;
    const Json j = Json::parse(text);
    for (const auto& [key, value] : j.items()) {
        const FieldInfo* f = type->FindField(key);
        // An unknown key ends the read at once, so a misspelt field is reported instead of being
        // left at its default.
        if (!f) return "no field " + key;
        f->read(&clip, value, ctx);
    }
    // Read faults are returned before Build runs, so a value of the wrong type is reported as such
    // and not as whatever Build makes of the half-filled clip. Only the first fault is passed on.
    if (ctx.HasFaults()) return ctx.Faults().front().reason;
    return clip.Build();
}

TEST(AudioClip, ContentFieldsBuildOrReportTheirFault) {
    struct Case {
        const char* json;
        const char* fault;  // part of the fault text; empty: builds
    };
    // Besides value ranges, the table fixes two rules: a clip names either a synth or a file, and
    // a file path may not leave content/, neither through a parent directory nor as an absolute
    // path.
    const Case cases[] = {
        {R"({"synth": "chime", "frequency": 660, "duration": 0.5, "volume": 0.3})", ""},
        {R"({"synth": "silence", "duration": 0.1})", ""},
        {R"({"synth": "gong"})", "unknown synth \"gong\""},
        {R"({})", "needs \"synth\""},
        {R"({"synth": "tone", "file": "audio/a.wav"})", "not both"},
        {R"({"synth": "tone", "duration": -1})", "duration"},
        {R"({"synth": "tone", "duration": 600})", "duration"},
        {R"({"synth": "buzz", "frequency": 30000})", "frequency"},
        {R"({"synth": "click", "volume": 1.5})", "volume"},
        {R"({"file": "../secret.wav"})", "under content/"},
        {R"({"file": "/etc/passwd"})", "under content/"},
        {R"({"file": "audio/no-such-sound.wav"})", "audio file audio/no-such-sound.wav"},
    };
    for (const Case& c : cases) {
        AudioClip clip;
        std::string fault = BuildFromJson(clip, c.json);
        if (*c.fault == '\0') {
            EXPECT_EQ(fault, "") << c.json;
            EXPECT_GT(clip.sampleCount(), 0u) << c.json;
        } else {
            // Only a part of the message is compared, so its wording may change around the part
            // that names the cause.
            EXPECT_NE(fault.find(c.fault), std::string::npos) << c.json << " gave: " << fault;
        }
    }
}

// Writes a minimal 16-bit PCM file with samples interleaved by channel. The integers go out in the
// host's byte order, so the result is a valid RIFF file only on a little-endian machine.
void WriteWav(const std::string& path, int rate, int channels, const std::vector<int16_t>& samples) {
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    const uint32_t bytes = static_cast<uint32_t>(samples.size() * 2);
    out.write("RIFF", 4);
    // The RIFF size leaves out its own 8-byte header: 4 bytes for WAVE, 24 for the format chunk
    // and 8 for the data chunk's header make 36, and the samples follow.
    u32(36 + bytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(static_cast<uint16_t>(channels));
    u32(static_cast<uint32_t>(rate));
    // Bytes per second, then bytes per frame: stereo at 22050 Hz gives 22050 × 2 × 2 = 88200 and 2
    // × 2 = 4.
    u32(static_cast<uint32_t>(rate * channels * 2));
    u16(static_cast<uint16_t>(channels * 2));
    u16(16);
    out.write("data", 4);
    u32(bytes);
    out.write(reinterpret_cast<const char*>(samples.data()), bytes);
}

TEST(AudioClip, WavFilesBecomeMonoAtTheMixerRate) {
    const std::string dir = testing::TempDir();
    const std::string good = dir + "/tw_audio_stereo.wav", bad = dir + "/tw_audio_bad.wav";
    // Half a second of a stereo 22050 Hz square at half scale.
    std::vector<int16_t> pcm;
    // 11025 frames at 22050 Hz last 0.5 s. The sign flips every 50 frames, and 16384 of 32768 is
    // half scale. Both channels carry the same value, so mixing them to mono keeps the level at
    // 0.5.
    for (int i = 0; i < 11025; ++i) {
        int16_t v = (i / 50) % 2 ? 16384 : -16384;
        pcm.push_back(v);
        pcm.push_back(v);
    }
    WriteWav(good, 22050, 2, pcm);
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // LoadWav opens the file.
    std::ofstream(bad, std::ios::binary) << "RIFF not really a wave file";

    std::string error;
    auto clip = AudioClip::LoadWav(good, error);
    ASSERT_TRUE(clip) << error;
    EXPECT_NEAR(clip->length(), 0.5f, 0.01f);
    EXPECT_NEAR(Rms(clip->samples(), 0, clip->sampleCount()), 0.5f, 0.05f);

    EXPECT_FALSE(AudioClip::LoadWav(bad, error));
    EXPECT_NE(error.find(bad), std::string::npos);
    EXPECT_FALSE(AudioClip::LoadWav(dir + "/tw_audio_missing.wav", error));
    std::remove(good.c_str());
    std::remove(bad.c_str());
}

// Sources ----------------------------------------------------------------------

class AudioSourceTest : public testing::Test {
protected:
    AudioSource* MakeSource(std::shared_ptr<AudioClip> clip, bool playOnAwake = false) {
        SceneObject* o = engine.ActiveScene().CreateObject("Speaker");
        auto* s = o->AddComponent<AudioSource>();
        s->playOnAwake = playOnAwake;
        s->clip = std::move(clip);
        return s;
    }
    AudioMixer& Mixer() { return audio.Mixer(); }

    Engine engine;
    AudioSystem& audio = engine.AddSystem<AudioSystem>();
};

TEST_F(AudioSourceTest, PlaysForTheClipsLengthThenStops) {
    AudioSource* s = MakeSource(Constant(0.5f, 1.0f));
    EXPECT_FALSE(s->isPlaying());
    s->Play();
    EXPECT_TRUE(s->isPlaying());
    // 59 frames are 59/60 s, just short of the one-second clip. The 60th frame reaches its end,
    // and the voice must be gone on that frame, not one later.
    engine.Frames(59, kFrame);
    EXPECT_TRUE(s->isPlaying());
    engine.Frames(1, kFrame);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(Mixer().VoiceCount(), 0u);
}

TEST_F(AudioSourceTest, PlayOnAwakeStartsWhenEnabledOnAnActiveObject) {
    AudioSource* s = MakeSource(nullptr, true);
    EXPECT_FALSE(s->isPlaying());  // no clip: nothing to play
    SceneObject& o = s->GetSceneObject();
    // Giving an inactive object's source a clip starts nothing. Activating the object enables the
    // source again, and playOnAwake takes effect then.
    o.SetActive(false);
    s->clip = Constant(0.5f, 1.0f);
    EXPECT_FALSE(s->isPlaying());
    o.SetActive(true);
    EXPECT_TRUE(s->isPlaying());
}

TEST_F(AudioSourceTest, OneShotMixesOverTheClipUntilTheLongerEnds) {
    struct Case {
        float clipSeconds, oneShotSeconds;
    };
    for (Case c : {Case{1.0f, 0.5f}, Case{0.5f, 1.0f}}) {
        AudioSource* s = MakeSource(Constant(0.2f, c.clipSeconds));
        s->Play();
        s->PlayOneShot(Constant(0.2f, c.oneShotSeconds));
        EXPECT_EQ(Mixer().VoiceCount(), 2u);
        // The source's isPlaying is also true for a one-shot alone, so the mixer is asked about
        // the voice started by Play.
        EXPECT_TRUE(Mixer().IsMainPlaying(s->GetId()));  // the one-shot did not stop it
        // Half a second ends the shorter sound in both cases, whichever of the two it is, and
        // leaves one voice.
        engine.RunFor(0.5, kFrame);
        EXPECT_EQ(Mixer().VoiceCount(), 1u);
        EXPECT_TRUE(s->isPlaying());
        engine.RunFor(0.5, kFrame);
        EXPECT_FALSE(s->isPlaying()) << c.clipSeconds << " / " << c.oneShotSeconds;
    }
}

TEST_F(AudioSourceTest, StopEndsTheOwnClipButNotOneShots) {
    AudioSource* s = MakeSource(Constant(0.2f, 2.0f));
    s->Play();
    s->PlayOneShot(Constant(0.2f, 0.5f));
    s->Stop();
    EXPECT_FALSE(Mixer().IsMainPlaying(s->GetId()));
    EXPECT_TRUE(s->isPlaying());
    engine.RunFor(0.5, kFrame);
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioSourceTest, LoopPlaysOnUntilCleared) {
    AudioSource* s = MakeSource(Constant(0.2f, 0.25f));
    s->loop = true;
    s->Play();
    // Two seconds are eight whole passes of the 0.25 s clip, so the loop is cleared at the start
    // of a pass and one more quarter of a second plays it out.
    engine.RunFor(2.0, kFrame);
    EXPECT_TRUE(s->isPlaying());
    s->loop = false;  // takes effect from the next frame: the clip plays out
    engine.RunFor(0.25, kFrame);
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioSourceTest, DisablingOrDestroyingEndsEveryVoice) {
    AudioSource* s = MakeSource(Constant(0.2f, 5.0f));
    s->Play();
    s->PlayOneShot(Constant(0.2f, 5.0f));
    s->SetEnabled(false);
    EXPECT_FALSE(s->isPlaying());
    {
        LogCapture log;
        s->Play();
        EXPECT_TRUE(log.Has(LogLevel::Warning, "Can not play a disabled audio source"));
    }
    s->SetEnabled(true);
    s->Play();
    s->PlayOneShot(Constant(0.2f, 5.0f));
    // The id is copied first because the source no longer exists after the next frame, while the
    // mixer can still be asked about its id.
    ObjectId id = s->GetId();
    engine.Destroy(&s->GetSceneObject());
    engine.Frames(1, kFrame);
    EXPECT_FALSE(Mixer().IsPlaying(id));
    EXPECT_EQ(Mixer().VoiceCount(), 0u);
}

TEST_F(AudioSourceTest, RegisteredOperationsDriveTheSource) {
    const TypeInfo* type = TypeRegistry::Find("AudioSource");
    ASSERT_TRUE(type);
    for (const char* field : {"clip", "volume", "loop", "playOnAwake"}) EXPECT_TRUE(type->FindField(field)) << field;
    // Gives the first operation registered under the name, or null if there is none. The ASSERTs
    // that follow stop the test before a null one is invoked.
    auto op = [&](const char* name) {
        auto ops = type->FindOps(name);
        return ops.empty() ? nullptr : ops.front();
    };
    ASSERT_TRUE(op("Play") && op("Stop") && op("PlayOneShot"));
    ASSERT_TRUE(op("PlayOneShot")->param);

    AudioSource* s = MakeSource(Constant(0.2f, 1.0f));
    op("Play")->invoke(s, nullptr);
    EXPECT_TRUE(Mixer().IsMainPlaying(s->GetId()));
    std::shared_ptr<AudioClip> chime = AudioClip::Synth(AudioClip::Kind::Chime);
    // The argument is the address of the shared_ptr itself, not of the clip. Operations without a
    // parameter get nullptr instead.
    op("PlayOneShot")->invoke(s, &chime);
    op("Stop")->invoke(s, nullptr);
    EXPECT_FALSE(Mixer().IsMainPlaying(s->GetId()));
    EXPECT_TRUE(s->isPlaying());  // the chime
    LogCapture log;
    std::shared_ptr<AudioClip> none;
    op("PlayOneShot")->invoke(s, &none);
    EXPECT_TRUE(log.Has(LogLevel::Warning, "PlayOneShot was called without a clip"));
}

// Refuses to open on every machine, so the fallback can be tested with or without sound hardware.
// Its name differs from "null", which lets the test see that the device was replaced.
class UnopenableDevice final : public AudioDevice {
public:
    bool Open(AudioMixer&, std::string& error) override {
        error = "no sound card";
        return false;
    }
    void Close() override {}
    void Update(float) override {}
    const char* Name() const override { return "test"; }
};

TEST(AudioSystemTest, ADeviceThatCannotOpenFallsBackToKeepingTime) {
    Engine engine;
    LogCapture log;
    // The log capture has to exist before this line, since the warning is written while the system
    // is being added.
    AudioSystem& audio = engine.AddSystem<AudioSystem>(std::make_unique<UnopenableDevice>());
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].level, LogLevel::Warning);
    EXPECT_NE(log.Entries()[0].text.find("no sound card"), std::string::npos);
    EXPECT_STREQ(audio.Device().Name(), "null");

    auto* s = engine.ActiveScene().CreateObject("Speaker")->AddComponent<AudioSource>();
    s->clip = Constant(0.5f, 0.5f);
    s->Play();
    EXPECT_TRUE(s->isPlaying());
    // The clip still ends on time without a working device, so game logic that waits for a sound
    // does not hang.
    engine.RunFor(0.5, kFrame);
    EXPECT_FALSE(s->isPlaying());
}

// Mixing -----------------------------------------------------------------------

std::vector<float> Render(AudioMixer& m, int frames, int channels = 2) {
    // The buffer starts at 9, outside the mixer's range of -1 to 1, so a sample that Render fails
    // to write shows up in the comparison.
    std::vector<float> out(static_cast<size_t>(frames * channels), 9.0f);
    m.Render(out.data(), frames, channels);
    return out;
}

TEST(AudioMixerTest, RendersTheClampedSumOfItsVoices) {
    AudioMixer m;
    // The mixer uses ids only to tell owners apart, so made-up ones with different indices do
    // without a scene.
    ObjectId a{}, b{};
    a.index = 1;
    b.index = 2;
    m.Play(a, Constant(0.25f, 0.01f), 1.0f, false);
    m.PlayOneShot(a, Constant(0.5f, 0.01f), 0.5f, 0.5f);  // 0.5 × 0.5 × 0.5
    m.Play(b, AudioClip::FromSamples({0.5f, 0.5f, -1.0f, 0.2f}), 1.0f, false);

    std::vector<float> out = Render(m, 6);
    // Each frame appears twice, once per channel. The two voices of a give 0.25 + 0.125 = 0.375
    // throughout; b adds 0.5, 0.5, -1 and 0.2 in the first four frames and has ended by the fifth.
    const std::vector<float> expected = {0.875f, 0.875f, 0.875f, 0.875f, -0.625f, -0.625f,
                                         0.575f, 0.575f, 0.375f, 0.375f, 0.375f,  0.375f};
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_FLOAT_EQ(out[i], expected[i]) << i;
    EXPECT_FALSE(m.IsPlaying(b));  // rendered to its end
    EXPECT_TRUE(m.IsPlaying(a));

    m.Play(b, Constant(0.9f, 0.01f), 1.0f, false);
    EXPECT_FLOAT_EQ(Render(m, 1, 1)[0], 1.0f);  // 0.25 + 0.125 + 0.9, clamped
    m.Play(b, Constant(-3.0f, 0.01f), 1.0f, false);
    // 0.375 - 3.0 = -2.625, held at the lower limit.
    EXPECT_FLOAT_EQ(Render(m, 1, 1)[0], -1.0f);

    m.Clear();
    // Silence must be written out as zeros, not skipped, or the filler value would remain.
    EXPECT_EQ(Render(m, 2), std::vector<float>(4, 0.0f));
}

TEST(AudioMixerTest, LoopingVoicesWrapAndOthersEnd) {
    AudioMixer m;
    ObjectId a{};
    a.index = 1;
    m.Play(a, AudioClip::FromSamples({0.1f, 0.2f, 0.3f}), 1.0f, true);
    // Seven frames are two passes of three samples and one more, so the voice now stands at its
    // second sample.
    std::vector<float> out = Render(m, 7, 1);
    EXPECT_EQ(out, (std::vector<float>{0.1f, 0.2f, 0.3f, 0.1f, 0.2f, 0.3f, 0.1f}));
    // Volume and loop are passed by reference, and the callback changes them in place on a voice
    // that is already playing.
    m.UpdateVoices([](ObjectId, float& volume, bool& loop) {
        volume = 0.5f;
        loop = false;
        return true;
    });
    out = Render(m, 4, 1);
    // The voice carries on from 0.2 and 0.3 at half volume, giving 0.1 and 0.15. It no longer
    // wraps, so the rest is silence.
    EXPECT_EQ(out, (std::vector<float>{0.1f, 0.15f, 0.0f, 0.0f}));
    EXPECT_FALSE(m.IsPlaying(a));
}

TEST_F(AudioSourceTest, SourceVolumeReachesTheMixFromTheNextFrame) {
    AudioSource* s = MakeSource(Constant(1.0f, 10.0f));
    s->volume = 0.5f;
    s->Play();
    EXPECT_FLOAT_EQ(Render(Mixer(), 1, 1)[0], 0.5f);
    s->volume = 0.2f;
    // Changing the field alone does not reach the mixer; the frame carries the new volume to the
    // voice.
    engine.Frames(1, kFrame);
    EXPECT_FLOAT_EQ(Render(Mixer(), 1, 1)[0], 0.2f);
}

TEST_F(AudioSourceTest, GroupVolumesScaleTheirSourcesAndMuteSilencesAllUntilLifted) {
    AudioSource* music = MakeSource(Constant(1.0f, 10.0f));
    music->group = AudioGroup::Music;
    music->volume = 0.5f;
    audio.SetGroupVolume(AudioGroup::Music, 0.4f);
    music->Play();
    EXPECT_FLOAT_EQ(Render(Mixer(), 1, 1)[0], 0.2f);  // at once, from Play
    audio.SetGroupVolume(AudioGroup::Sound, 0.0f);    // another group's volume does not touch it
    audio.SetGroupVolume(AudioGroup::Music, 2.0f);    // kept within 0..1
    engine.Frames(1, kFrame);
    // The group volume of 2 counts as 1, so 0.5 × 1 = 0.5; taken as it stands it would have given
    // 1.0.
    EXPECT_FLOAT_EQ(Render(Mixer(), 1, 1)[0], 0.5f);
    audio.SetMuted(true);
    engine.Frames(1, kFrame);
    EXPECT_FLOAT_EQ(Render(Mixer(), 1, 1)[0], 0.0f);
    EXPECT_TRUE(music->isPlaying());  // muted, not stopped
    audio.SetMuted(false);
    engine.Frames(1, kFrame);
    EXPECT_FLOAT_EQ(Render(Mixer(), 1, 1)[0], 0.5f);
}

TEST_F(AudioSourceTest, PauseHoldsEverySoundWhereItIsButThoseThatIgnoreIt) {
    AudioSource* game = MakeSource(Constant(0.5f, 1.0f));
    AudioSource* menu = MakeSource(Constant(0.25f, 1.0f));
    menu->ignorePause = true;
    game->Play();
    engine.Frames(30, kFrame);  // half of the game's clip has played
    audio.SetPaused(true);
    menu->Play();
    EXPECT_FLOAT_EQ(Render(Mixer(), 1, 1)[0], 0.25f);  // only the menu's sound is heard
    // Two seconds are more than either clip had left, so only the pause can explain that the
    // game's clip is still there.
    engine.Frames(120, kFrame);
    EXPECT_TRUE(game->isPlaying());  // held, not stopped
    EXPECT_FALSE(menu->isPlaying()); // played out through the pause
    // The interface's own voice (a click) goes through the pause as well.
    audio.PlayInterfaceSound(Constant(0.75f, 0.1f));
    EXPECT_FLOAT_EQ(Render(Mixer(), 1, 1)[0], 0.75f);
    engine.Frames(10, kFrame);
    EXPECT_EQ(Mixer().VoiceCount(), 1u);  // the click has ended; the game's clip waits
    audio.SetPaused(false);
    // 30 frames before the pause and 29 now make 59 of the clip's 60. The next step runs two
    // frames, one more than needed, which leaves room for rounding.
    engine.Frames(29, kFrame);
    EXPECT_TRUE(game->isPlaying());
    engine.Frames(2, kFrame);
    EXPECT_FALSE(game->isPlaying());  // the other half played after the pause
}

TEST_F(AudioSourceTest, ASpokenClipsSubtitleShowsForTheClipsLengthOrUntilItStops) {
    auto spoken = Constant(0.5f, 1.0f);
    spoken->subtitle = "Rose";
    AudioSource* s = MakeSource(spoken);
    AudioSource* other = MakeSource(Constant(0.5f, 3.0f));  // no subtitle: changes nothing
    s->Play();
    other->Play();
    // The subtitle is there straight after Play, before any frame, and starting a clip without one
    // does not blank it.
    EXPECT_EQ(audio.CurrentSubtitle(), "Rose");
    engine.Frames(59, kFrame);
    EXPECT_EQ(audio.CurrentSubtitle(), "Rose");
    engine.Frames(1, kFrame);
    EXPECT_EQ(audio.CurrentSubtitle(), "") << "gone with the clip's end";
    // Held through a pause; cut short by a stop.
    s->Play();
    engine.Frames(30, kFrame);
    audio.SetPaused(true);
    engine.Frames(120, kFrame);
    EXPECT_EQ(audio.CurrentSubtitle(), "Rose");
    audio.SetPaused(false);
    // The clip has played 40 of its 60 frames by now, so the subtitle can only go because of Stop,
    // not because the clip ran out.
    engine.Frames(10, kFrame);
    s->Stop();
    engine.Frames(1, kFrame);
    EXPECT_EQ(audio.CurrentSubtitle(), "");
    // A one-shot speaks too.
    other->PlayOneShot(spoken);
    EXPECT_EQ(audio.CurrentSubtitle(), "Rose");
}

}  // namespace
}  // namespace tw
