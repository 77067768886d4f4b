// The desktop backend, on SDL's dummy audio driver (real mixing, no sound card).
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/SdlMixerAudioBackend.h"
#include "engine/files/ServiceFixture.h"

using eng::AudioEngine;
using eng::SdlMixerAudioBackend;

namespace {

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
        auto b = std::make_unique<SdlMixerAudioBackend>();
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
    for (int i = 1; i < SdlMixerAudioBackend::kChannels; ++i) shots.push_back(audio()->playEffect("long.mp3"));
    for (uint32_t id : shots) ASSERT_TRUE(audio()->isEffectPlaying(id));
    const uint32_t extra = audio()->playEffect("long.mp3");
    EXPECT_TRUE(audio()->isEffectPlaying(extra));
    EXPECT_FALSE(audio()->isEffectPlaying(shots[0]));  // the oldest one-shot made room
    EXPECT_TRUE(audio()->isEffectPlaying(shots[1]));
    EXPECT_TRUE(audio()->isEffectPlaying(loop));        // older, but a loop

    // Pause all remembers exactly what played; resume all brings back only that.
    audio()->pauseEffect(shots[1]);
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

TEST_F(SdlMixerTest, ADeviceThatCannotOpenIsLoggedOnceAndSilent) {
    SdlMixerAudioBackend* b = install("no-such-driver");
    logs.clear();
    std::vector<uint32_t> ids;
    for (int i = 0; i < 5; ++i) ids.push_back(audio()->playEffect("long.mp3", i == 0));
    audio()->playMusic("long.mp3");
    EXPECT_FALSE(b->isDeviceOpen());
    EXPECT_EQ(logs.size(), 1u) << (logs.empty() ? "" : logs[0]);
    EXPECT_EQ(countLogsContaining("missing sound"), 0u);  // the files are fine
    for (uint32_t id : ids) {
        EXPECT_NE(id, 0u);
        EXPECT_FALSE(audio()->isEffectPlaying(id));
    }
    EXPECT_FALSE(audio()->isMusicPlaying());
}

}  // namespace
