/*
 * Checks the audio helper by looking at the calls it makes to the engine, which a recorder
 * captures. Effects and music each have an on/off switch that is stored in the settings, so tests
 * drop the in-memory objects to imitate a new run and read the switch again. While a switch is
 * off, play calls must not reach the engine.
 */
#include <gtest/gtest.h>

#include "engine/files/ServiceFixture.h"
#include "framework/CMAudioUtil.h"
#include "testing/AudioRecording.h"

using eng::AudioCall;
using eng::AudioRecording;

namespace {

class CMAudioUtilTest : public svc::ServiceTest {
protected:
    void SetUp() override {
        ServiceTest::SetUp();
        // The helper is reset after the base fixture is ready and, in TearDown, before the base
        // fixture is taken down, so no instance carries over from one test to the next.
        CMAudioUtil::resetForTesting();
        // The files hold generated silent WAV data despite their .mp3 names, so the tests need no
        // real sound files.
        svc::writeFile(root / "sound/sound1/bgm1.mp3", svc::silentWav(2.0));
        svc::writeFile(root / "sound/sound1/bgm2.mp3", svc::silentWav(2.0));
        svc::writeFile(root / "sound/sound1/next page.mp3", svc::silentWav(0.3));
        AudioRecording::install();
    }
    void TearDown() override {
        CMAudioUtil::resetForTesting();
        ServiceTest::TearDown();
    }
    // Fetches the instance on each call, so it stays correct after a test has reset the helper
    // halfway through.
    CMAudioUtil* cm() { return CMAudioUtil::getInstance(); }
};

TEST_F(CMAudioUtilTest, EffectsSwitchOffPlaysNothingAndReturnsAllBits) {
    EXPECT_TRUE(cm()->isEffectOn());  // default on
    const uint32_t loop = cm()->playEffect("sound/sound1/next page.mp3", true);
    // A real sound id is neither 0 nor the all-bits value, which leaves both free to mean that
    // there is nothing to stop.
    EXPECT_NE(loop, CMAudioUtil::kNoSound);
    EXPECT_NE(loop, 0u);

    cm()->setEffectOn(false);
    EXPECT_TRUE(AudioRecording::liveLoops().empty());  // switching off silences what plays
    // Clearing the record here means that whatever appears below was sent while effects were off.
    AudioRecording::clear();
    logs.clear();
    EXPECT_EQ(cm()->playEffect("sound/sound1/next page.mp3"), 0xFFFFFFFFu);
    EXPECT_EQ(cm()->playEffect("sound/sound1/next page.mp3", true), 0xFFFFFFFFu);
    // Both no-sound values are dropped by the helper itself, so callers may pass on the result of
    // a refused play without checking it.
    cm()->stopEffectBySoundId(0xFFFFFFFFu);
    cm()->stopEffectBySoundId(0);
    EXPECT_TRUE(AudioRecording::entries().empty()) << AudioRecording::describeAll();
    EXPECT_TRUE(logs.empty());

    // The switch is stored: a new run still has effects off.
    eng::Settings::resetForTesting();
    CMAudioUtil::resetForTesting();
    EXPECT_FALSE(cm()->isEffectOn());
    // The default passed is true, so reading false proves that the value was really stored.
    EXPECT_FALSE(eng::Settings::getInstance()->getBool("cm_effect_on", true));
    cm()->setEffectOn(true);
    const uint32_t id = cm()->playEffect("sound/sound1/next page.mp3");
    // Ids keep growing across the helper's reset, so the earlier loop's id is not handed out again
    // for this sound.
    EXPECT_GT(id, loop);
    cm()->stopEffectBySoundId(id);
    EXPECT_EQ(AudioRecording::entries().back().call, AudioCall::StopEffect);
    EXPECT_EQ(AudioRecording::entries().back().id, id);
}

TEST_F(CMAudioUtilTest, BackgroundMusicLoopsAndTheSameTrackIsNotRestarted) {
    cm()->playBackGroundMusic("sound/sound1/bgm1.mp3");
    cm()->setBgMusicVolume(0.5f);
    cm()->playBackGroundMusic("sound/sound1/bgm1.mp3");  // already playing: nothing
    cm()->playBackGroundMusic("sound/sound1/bgm2.mp3");
    cm()->playBackGroundMusic("sound/sound1/bgm1.mp3");
    auto plays = AudioRecording::entriesOf(AudioCall::PlayMusic);
    // Four play calls give three engine calls, because the repeat of bgm1 is skipped. Going back
    // to bgm1 after bgm2 does count, since only the current track is compared.
    ASSERT_EQ(plays.size(), 3u);
    EXPECT_EQ(plays[0].path, "sound/sound1/bgm1.mp3");
    EXPECT_EQ(plays[1].path, "sound/sound1/bgm2.mp3");
    EXPECT_TRUE(plays[0].loop);
    EXPECT_EQ(countLogs("Audio: music volume 0.5"), 1u);

    cm()->stopBackGroundMusic();
    cm()->playBackGroundMusic("sound/sound1/bgm1.mp3");  // stopped, so it starts again
    EXPECT_EQ(AudioRecording::entriesOf(AudioCall::PlayMusic).size(), 4u);

    // Music off stops the track and ignores plays, across runs.
    cm()->setMusicOn(false);
    EXPECT_FALSE(eng::AudioEngine::getInstance()->isMusicPlaying());
    cm()->playBackGroundMusic("sound/sound1/bgm2.mp3");
    EXPECT_EQ(AudioRecording::entriesOf(AudioCall::PlayMusic).size(), 4u);
    eng::Settings::resetForTesting();
    EXPECT_FALSE(cm()->isMusicOn());
    cm()->setMusicOn(true);
    cm()->playBackGroundMusic("sound/sound1/bgm2.mp3");
    EXPECT_TRUE(eng::AudioEngine::getInstance()->isMusicPlaying());
}

TEST_F(CMAudioUtilTest, StopAllAndVolumeReachTheEngine) {
    cm()->setEffectMusicVolume(1.0f);
    const uint32_t a = cm()->playEffect("sound/sound1/next page.mp3", true);
    // A second loop of the same file, so that stopAllEffect has more than one sound to end.
    cm()->playEffect("sound/sound1/next page.mp3", true);
    cm()->stopAllEffect();
    EXPECT_TRUE(AudioRecording::liveLoops().empty());
    EXPECT_FLOAT_EQ(eng::AudioEngine::getInstance()->getEffectsVolume(), 1.0f);
    // Unlike 0 and the no-sound value, an id that was once valid is passed on, and the engine
    // records that it was not playing.
    cm()->stopEffectBySoundId(a);  // already stopped: ignored by the engine
    EXPECT_EQ(AudioRecording::entries().back().result, "not playing");
}

}  // namespace
