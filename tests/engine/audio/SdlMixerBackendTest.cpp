// The desktop backend, on SDL's dummy audio driver (real mixing, no sound card).
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/PcmSound.h"
#include "engine/audio/SdlMixerAudioBackend.h"
#include "engine/files/ServiceFixture.h"

using eng::AudioEngine;
using eng::SdlMixerAudioBackend;

namespace {

// Runs the real backend through the engine. Each test picks its SDL driver by calling install
// first, and skips itself when that driver is not built in, except where a device that fails to
// open is the point.
class SdlMixerTest : public svc::ServiceTest {
protected:
    void SetUp() override {
        ServiceTest::SetUp();
        svc::writeFile(root / "long.mp3", svc::silentWav(20.0));
        svc::writeFile(root / "broken.mp3", "not audio");
    }
    // Installs the backend on the given driver; false when the device did not open.
    SdlMixerAudioBackend* install(const char* driver) {
        ::setenv("SDL_AUDIODRIVER", driver, 1);
        // The driver variable has to be set before the backend exists, since SDL reads it when it
        // opens the audio device.
        auto b = std::make_unique<SdlMixerAudioBackend>();
        // The engine takes ownership on the next line, so the plain pointer is taken first; it is
        // good only while this backend stays installed.
        SdlMixerAudioBackend* raw = b.get();
        AudioEngine::getInstance()->setBackend(std::move(b));
        return raw;
    }
    AudioEngine* audio() { return AudioEngine::getInstance(); }
};

TEST_F(SdlMixerTest, WhenEveryChannelIsBusyTheOldestOneShotStops) {
    SdlMixerAudioBackend* b = install("dummy");
    if (!b->isDeviceOpen()) GTEST_SKIP() << "no dummy audio driver";
    const uint32_t loop = audio()->playEffect("long.mp3", true);
    std::vector<uint32_t> shots;
    // Counting from 1 leaves one channel for the loop: 1 + (kChannels - 1) fills them all, and the
    // next play has to find room.
    for (int i = 1; i < SdlMixerAudioBackend::kChannels; ++i) shots.push_back(audio()->playEffect("long.mp3"));
    for (uint32_t id : shots) ASSERT_TRUE(audio()->isEffectPlaying(id));
    const uint32_t extra = audio()->playEffect("long.mp3");
    EXPECT_TRUE(audio()->isEffectPlaying(extra));
    EXPECT_FALSE(audio()->isEffectPlaying(shots[0]));  // the oldest one-shot made room
    EXPECT_TRUE(audio()->isEffectPlaying(shots[1]));
    EXPECT_TRUE(audio()->isEffectPlaying(loop));        // older, but a loop

    // Pause all remembers exactly what played; resume all brings back only that.
    audio()->pauseEffect(shots[1]);
    // shots[1] was paused by its id just before, so it must still be paused after the resume,
    // while the loop and the extra shot return.
    audio()->pauseAllEffects();
    EXPECT_FALSE(audio()->isEffectPlaying(loop));
    audio()->resumeAllEffects();
    EXPECT_TRUE(audio()->isEffectPlaying(loop));
    EXPECT_TRUE(audio()->isEffectPlaying(extra));
    EXPECT_FALSE(audio()->isEffectPlaying(shots[1]));

    audio()->stopAllEffects();
    EXPECT_FALSE(audio()->isEffectPlaying(loop));

    audio()->playMusic("long.mp3", true);
    EXPECT_TRUE(audio()->isMusicPlaying());
    audio()->stopMusic();
    EXPECT_FALSE(audio()->isMusicPlaying());

    const uint32_t bad = audio()->playEffect("broken.mp3");
    EXPECT_FALSE(audio()->isEffectPlaying(bad));
    EXPECT_EQ(countLogs("unreadable sound: broken.mp3"), 1u);
}

TEST_F(SdlMixerTest, PlaysRealMp3AsEffectAndMusic) {
    const auto wav = root / "tone.wav", mp3 = root / "sound/sound1/bgm1.mp3";
    svc::writeFile(wav, svc::silentWav(5.0));
    // The encoder does not make folders, so the one for its output has to exist first.
    svc::fs::create_directories(mp3.parent_path());
    const std::string cmd = "lame --quiet -b 32 '" + wav.string() + "' '" + mp3.string() + "' 2>/dev/null";
    if (std::system(cmd.c_str()) != 0) GTEST_SKIP() << "lame is not available";
    SdlMixerAudioBackend* b = install("dummy");
    if (!b->isDeviceOpen()) GTEST_SKIP() << "no dummy audio driver";
    const uint32_t id = audio()->playEffect("sound/sound1/bgm1.mp3");
    EXPECT_TRUE(audio()->isEffectPlaying(id));
    audio()->playMusic("sound/sound1/bgm1.mp3", true);
    EXPECT_TRUE(audio()->isMusicPlaying());
    EXPECT_EQ(countLogsContaining("missing sound"), 0u);
}

// A 16-bit mono WAV of a sine.
std::string sineWav(uint32_t rate, size_t frames, double hz, double amplitude) {
    // WAV numbers are stored low byte first whatever the machine's own order, so they are taken
    // apart by shifts: 16 becomes the bytes 16, 0, 0, 0.
    auto u32 = [](uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
    auto u16 = [](uint16_t v) { return std::string{char(v), char(v >> 8)}; };
    std::string pcm;
    for (size_t i = 0; i < frames; ++i) {
        const auto v = static_cast<int16_t>(std::lround(amplitude * 32767 * std::sin(2 * M_PI * hz * i / rate)));
        pcm += u16(static_cast<uint16_t>(v));
    }
    const auto data = static_cast<uint32_t>(pcm.size());
    // The RIFF size counts everything after itself: 4 bytes of "WAVE", 24 of the format chunk and
    // 8 of the data header make 36, plus the samples. One mono 16-bit frame is 2 bytes, hence rate
    // * 2 bytes a second.
    return "RIFF" + u32(36 + data) + "WAVE" + "fmt " + u32(16) + u16(1) + u16(1) + u32(rate) + u32(rate * 2) +
           u16(2) + u16(16) + "data" + u32(data) + pcm;
}

// What the mixer played: SDL's disk driver writes it to a file, as fast as it can mix.
TEST_F(SdlMixerTest, ALoopedMp3EffectRepeatsWithoutAGapOrAJump) {
    // 0.5 s of 440 Hz at 22.05 kHz: 220 whole cycles, so the loop played end to end is one sine.
    const uint32_t rate = 22050;
    const size_t frames = rate / 2;
    svc::writeFile(root / "loop.wav", sineWav(rate, frames, 440.0, 0.5));
    const std::string cmd = "lame --quiet -m m -b 64 '" + (root / "loop.wav").string() + "' '" +
                            (root / "loop.mp3").string() + "' 2>/dev/null";
    if (std::system(cmd.c_str()) != 0) GTEST_SKIP() << "lame is not available";
    eng::PcmSound pcm;
    std::string error;
    ASSERT_TRUE(eng::decodeMpegAudio((root / "loop.mp3").string(), pcm, error)) << error;
    // The decoded sound must have exactly the 11025 frames that went in, because extra ones would
    // be heard as a gap at each repeat.
    EXPECT_EQ(pcm.frames(), frames) << "the encoder's delay and padding are decoded as sound";

    const svc::fs::path played = base / "played.raw";
    ::setenv("SDL_DISKAUDIOFILE", played.c_str(), 1);
    ::setenv("SDL_DISKAUDIODELAY", "0", 1);
    SdlMixerAudioBackend* b = install("disk");
    if (!b->isDeviceOpen()) GTEST_SKIP() << "no disk audio driver";
    audio()->playEffect("loop.mp3", true);
    // The disk driver is not held to real time, so this short wait yields much more than 150 ms of
    // sound; the ASSERT on the size below catches a run that was too slow.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    eng::AudioEngine::resetForTesting();  // closes the device

    const std::string bytes = svc::readFile(played);
    std::vector<int16_t> left;
    // A stereo frame is 4 bytes, left sample first and low byte first. Only the left one is read,
    // and a cut-off last frame is dropped.
    for (size_t i = 0; i + 4 <= bytes.size(); i += 4)
        left.push_back(static_cast<int16_t>(static_cast<uint8_t>(bytes[i]) | (static_cast<uint8_t>(bytes[i + 1]) << 8)));
    const size_t start = std::find_if(left.begin(), left.end(), [](int16_t v) { return v != 0; }) - left.begin();
    // At 44.1 kHz a repeat is 22050 frames. The window starts a quarter into the first one and
    // spans three repeats, so the seams at 22050, 44100 and 66150 frames after the start all fall
    // inside it.
    const size_t out = 44100 / 2, from = start + out / 4, to = from + 3 * out;  // three seams
    ASSERT_GT(left.size(), to) << "the mixer played too little";

    // The best-fitting continuous sine over three repeats; a gap or a cut shows as a misfit.
    const double w = 2 * M_PI * 440.0 / 44100;
    double sa = 0, ca = 0;
    // Summing against a sine and a cosine finds the wave's size and phase without knowing where it
    // began. The window holds 660 whole cycles, so the two sums do not mix, and 2 / length turns
    // them into amplitudes.
    for (size_t i = from; i < to; ++i) sa += left[i] * std::sin(w * i), ca += left[i] * std::cos(w * i);
    sa *= 2.0 / static_cast<double>(to - from);
    ca *= 2.0 / static_cast<double>(to - from);
    const double amplitude = std::hypot(sa, ca);
    EXPECT_NEAR(amplitude, 0.5 * 32767, 0.1 * 32767);
    double worst = 0;
    size_t at = from;
    for (size_t i = from; i < to; ++i) {
        // The fitted wave runs on unbroken through the seams, so a slip in phase after one leaves
        // a difference that lasts, not just a single bad sample.
        const double misfit = std::abs(left[i] - (sa * std::sin(w * i) + ca * std::cos(w * i)));
        if (misfit > worst) worst = misfit, at = i;
    }
    EXPECT_LT(worst, 0.05 * amplitude) << "at " << (at - start) % out << " frames into a repeat";
}

TEST_F(SdlMixerTest, ADeviceThatCannotOpenIsLoggedOnceAndSilent) {
    SdlMixerAudioBackend* b = install("no-such-driver");
    // Cleared after the install, so the one line allowed must come from the calls below, however
    // many sounds they ask for.
    logs.clear();
    std::vector<uint32_t> ids;
    for (int i = 0; i < 5; ++i) ids.push_back(audio()->playEffect("long.mp3", i == 0));
    audio()->playMusic("long.mp3");
    EXPECT_FALSE(b->isDeviceOpen());
    // The message is built only on failure, and an empty log is one way to fail, so it is tested
    // before the first line is read.
    EXPECT_EQ(logs.size(), 1u) << (logs.empty() ? "" : logs[0]);
    EXPECT_EQ(countLogsContaining("missing sound"), 0u);  // the files are fine
    for (uint32_t id : ids) {
        EXPECT_NE(id, 0u);
        EXPECT_FALSE(audio()->isEffectPlaying(id));
    }
    EXPECT_FALSE(audio()->isMusicPlaying());
}

}  // namespace
