/*
 * Drives the AudioEngine singleton against a backend that records calls instead of sounding them,
 * and checks both the record and the engine's own answers. The fixture writes small sound files,
 * installs the backend and gives it a clock that the tests set by hand, so durations run out
 * without waiting. A call goes through the engine to the backend, and AudioRecording then reads
 * back the entries and which effects are still live at the clock's present time. Tests that reset
 * the engine or install another backend have to set up what they need again.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/audio/SoundProbe.h"
#include "engine/files/ServiceFixture.h"
#include "engine/node/Director.h"
#include "testing/AudioRecording.h"

using eng::AudioCall;
using eng::AudioEngine;
using eng::AudioRecording;
using eng::RecordingAudioBackend;

namespace {

// Tests share this set of sounds: one of 0.5 s, one of 3 s, one of 1 s that is reached by its bare
// name, and one whose bytes are no sound at all.
class AudioTest : public svc::ServiceTest {
protected:
    void SetUp() override {
        ServiceTest::SetUp();
        svc::writeFile(root / "sound/sound1/short.mp3", svc::silentWav(0.5));  // content decides, not the name
        svc::writeFile(root / "sound/sound1/long.mp3", svc::silentWav(3.0));
        svc::writeFile(root / "sound/sound1/popcorn/Liquid mixing.mp3", svc::silentWav(1.0));
        svc::writeFile(root / "sound/sound1/broken.mp3", "this is not a sound at all");
        // The popcorn folder is itself a search path, which is why "Liquid mixing.mp3" is found
        // without its folder.
        eng::FileUtils::getInstance()->setSearchPaths({"ui", "res", "sound/sound1/popcorn"});
        rec = AudioRecording::install();
        // The clock reads the fixture's two fields at each request, so a call to at() takes effect
        // at once, with no step in between. It holds this, so it must not be asked after the
        // fixture is gone.
        rec->setClock([this] { return RecordingAudioBackend::ClockReading{frame, time}; });
    }
    AudioEngine* audio() { return AudioEngine::getInstance(); }
    // Frame and time are set independently; nothing ties them to a frame rate, so a test can jump
    // from 10.5 to 99 s in one call.
    void at(uint64_t f, double t) {
        frame = f;
        time = t;
    }
    std::vector<uint32_t> liveIds() {
        std::vector<uint32_t> ids;
        for (const auto& e : AudioRecording::liveEffects()) ids.push_back(e.id);
        return ids;
    }

    // Not owned here. It is the backend from SetUp, so a test that installs another works with the
    // pointer it gets back.
    RecordingAudioBackend* rec = nullptr;
    uint64_t frame = 0;
    double time = 0.0;
};

TEST_F(AudioTest, RecordsAndLogsEveryCallInOrder) {
    at(3, 0.05);
    const uint32_t a = audio()->playEffect("sound/sound1/short.mp3");
    const uint32_t b = audio()->playEffect("Liquid mixing.mp3", true);  // bare name through the search paths
    audio()->stopEffect(b);
    at(4, 0.0625);
    audio()->pauseAllEffects();
    audio()->resumeAllEffects();
    audio()->stopAllEffects();
    audio()->playMusic("sound/sound1/long.mp3", true);
    audio()->setMusicVolume(0.5f);
    audio()->setEffectsVolume(0.75f);
    audio()->stopMusic();

    // Ten calls are made but eight lines are expected: setting the effects volume and stopping the
    // music are recorded without being logged. The lists are compared whole, so an extra line
    // fails too.
    const std::vector<std::string> expectLog = {
        "Audio: effect sound/sound1/short.mp3 loop=0 id=" + std::to_string(a),
        "Audio: effect Liquid mixing.mp3 loop=1 id=" + std::to_string(b),
        "Audio: stop " + std::to_string(b),
        "Audio: pause all",
        "Audio: resume all",
        "Audio: stop all",
        "Audio: music sound/sound1/long.mp3",
        "Audio: music volume 0.5",
    };
    EXPECT_EQ(logs, expectLog);

    const auto& e = AudioRecording::entries();
    const std::vector<AudioCall> expectCalls = {AudioCall::PlayEffect, AudioCall::PlayEffect, AudioCall::StopEffect,
                                                AudioCall::PauseAll,   AudioCall::ResumeAll,  AudioCall::StopAll,
                                                AudioCall::PlayMusic,  AudioCall::MusicVolume, AudioCall::Volume,
                                                AudioCall::StopMusic};
    // Equal sizes are required before the loop, which indexes both lists with one counter.
    ASSERT_EQ(e.size(), expectCalls.size()) << AudioRecording::describeAll();
    for (size_t i = 0; i < e.size(); ++i) EXPECT_EQ(e[i].call, expectCalls[i]) << AudioRecording::describe(e[i]);
    // Play and stop in one frame both stay in the record.
    EXPECT_EQ(e[1].frame, 3u);
    EXPECT_EQ(e[2].frame, 3u);
    // The stop entry carries the id that the looping play returned, which ties the two calls
    // together in the record.
    EXPECT_EQ(e[2].id, b);
    EXPECT_EQ(e[2].result, "ok");
    EXPECT_EQ(e[1].path, "Liquid mixing.mp3");
    EXPECT_TRUE(e[1].loop);
    EXPECT_EQ(e[3].frame, 4u);
    EXPECT_DOUBLE_EQ(e[3].time, 0.0625);
    EXPECT_FLOAT_EQ(e[7].value, 0.5f);
    EXPECT_FLOAT_EQ(e[8].value, 0.75f);

    // The same record with logging switched off.
    logs.clear();
    AudioRecording::clear();
    // Logging and recording are separate: with the log off, the play must still appear in the
    // record.
    AudioRecording::setLogging(false);
    audio()->playEffect("sound/sound1/short.mp3");
    EXPECT_TRUE(logs.empty());
    EXPECT_EQ(AudioRecording::effectPaths(), std::vector<std::string>{"sound/sound1/short.mp3"});
}

// A sound that cannot play must not disturb the game: each play still returns a new id, reports
// itself as not playing, and leaves an entry. The log tells a file that is absent from one that is
// there but cannot be decoded.
TEST_F(AudioTest, MissingAndUndecodableSoundsAreSilentWithFreshIdsAndOneLinePerName) {
    std::vector<uint32_t> ids;
    for (int i = 0; i < 3; ++i) {
        ids.push_back(audio()->playEffect("sound/voice over1/topping decorate.mp3111"));
        ids.push_back(audio()->playEffect("sound/sound1/broken.mp3", true));
    }
    // Preloading reports the missing name first, so the play that follows must add no second line.
    audio()->preload("sound/sound1/none.mp3");
    ids.push_back(audio()->playEffect("sound/sound1/none.mp3"));
    audio()->playMusic("sound/sound1/bgm9.mp3");
    audio()->playMusic("sound/sound1/bgm9.mp3");

    EXPECT_EQ(countLogs("missing sound: sound/voice over1/topping decorate.mp3111"), 1u);
    EXPECT_EQ(countLogs("unreadable sound: sound/sound1/broken.mp3"), 1u) << "the file is there";
    EXPECT_EQ(countLogs("missing sound: sound/sound1/none.mp3"), 1u);
    EXPECT_EQ(countLogs("missing sound: sound/sound1/bgm9.mp3"), 1u);
    // A set drops duplicates, so equal sizes mean that no id was given twice.
    EXPECT_EQ(std::set<uint32_t>(ids.begin(), ids.end()).size(), ids.size());
    for (uint32_t id : ids) EXPECT_FALSE(audio()->isEffectPlaying(id));
    EXPECT_TRUE(AudioRecording::liveEffects().empty());  // even the missing loop is already finished
    EXPECT_FALSE(audio()->isMusicPlaying());
    EXPECT_EQ(AudioRecording::entriesOf(AudioCall::PlayEffect).front().result, "missing");
    // Three rounds of two plays and the one after the preload make 7; the preload and the music
    // calls are not effect plays.
    EXPECT_EQ(AudioRecording::entriesOf(AudioCall::PlayEffect).size(), 7u);  // still recorded
}

TEST_F(AudioTest, IdsCountUpNeverZeroOrAllBitsAndStayUniqueAcrossResets) {
    std::set<uint32_t> seen;
    uint32_t last = 0;
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 50; ++i) {
            // Odd turns play a real sound and even turns a missing one, and every third turn
            // loops, so ids are drawn in all four combinations.
            const uint32_t id = audio()->playEffect(i % 2 ? "sound/sound1/short.mp3" : "nothing.mp3", i % 3 == 0);
            EXPECT_NE(id, 0u);
            EXPECT_NE(id, AudioEngine::kInvalidId);
            // The last id is kept across rounds, so this also fails if a reset starts the count
            // over.
            EXPECT_GT(id, last);
            last = id;
            seen.insert(id);
        }
        // The reset is followed by a new install, because the next round needs a recording backend
        // again.
        AudioEngine::resetForTesting();
        AudioRecording::install(false);
    }
    EXPECT_EQ(seen.size(), 150u);
    // Stopping ids that were never handed out does nothing, and does not reach the record.
    AudioRecording::clear();
    audio()->stopEffect(0);
    audio()->stopEffect(AudioEngine::kInvalidId);
    EXPECT_TRUE(AudioRecording::entries().empty());
}

TEST_F(AudioTest, OneShotsLiveForTheirDurationAndLoopsUntilStopped) {
    at(1, 10.0);
    const uint32_t shot = audio()->playEffect("sound/sound1/short.mp3");  // 0.5 s
    const uint32_t loop = audio()->playEffect("Liquid mixing.mp3", true);
    EXPECT_TRUE(audio()->isEffectPlaying(shot));
    // The shot began at 10.0 and lasts 0.5 s. At 10.49 it is live and at exactly 10.5 it is over,
    // so the end time itself no longer counts as playing.
    at(30, 10.49);
    EXPECT_EQ(liveIds(), (std::vector<uint32_t>{shot, loop}));
    at(31, 10.5);
    EXPECT_EQ(liveIds(), std::vector<uint32_t>{loop});
    EXPECT_FALSE(audio()->isEffectPlaying(shot));
    at(5000, 99.0);
    ASSERT_EQ(AudioRecording::liveLoops().size(), 1u);
    EXPECT_TRUE(AudioRecording::isLooping("Liquid mixing.mp3"));
    audio()->stopEffect(shot);  // finished already: recorded, nothing else happens
    EXPECT_EQ(AudioRecording::entries().back().result, "not playing");
    audio()->stopEffect(loop);
    EXPECT_TRUE(AudioRecording::liveLoops().empty());
}

// Pausing everything notes which effects it paused itself. An effect that was already paused is
// not among them, so resuming everything leaves it alone until it is resumed by its id.
TEST_F(AudioTest, ResumeAllResumesOnlyWhatPauseAllPaused) {
    at(1, 0.0);
    const uint32_t loopA = audio()->playEffect("Liquid mixing.mp3", true);
    const uint32_t loopB = audio()->playEffect("Liquid mixing.mp3", true);
    const uint32_t shot = audio()->playEffect("sound/sound1/long.mp3");  // 3 s
    audio()->pauseEffect(loopB);                                        // paused by its owner before
    at(2, 1.0);
    audio()->pauseAllEffects();  // the app goes to the background
    for (uint32_t id : {loopA, loopB, shot}) EXPECT_FALSE(audio()->isEffectPlaying(id));

    at(3, 50.0);  // time passes while paused; a one-shot does not run out
    // Started while all the others are paused; it must be playing once they resume, though the
    // pause never touched it.
    const uint32_t during = audio()->playEffect("Liquid mixing.mp3", true);
    audio()->resumeAllEffects();
    EXPECT_TRUE(audio()->isEffectPlaying(loopA));
    EXPECT_TRUE(audio()->isEffectPlaying(shot));
    EXPECT_FALSE(audio()->isEffectPlaying(loopB));  // its owner paused it; it stays paused
    EXPECT_TRUE(audio()->isEffectPlaying(during));

    // The shot had 1 s of its 3 s behind it when paused and goes on at 50.0, so it ends at 50 + 2
    // = 52.
    at(4, 51.99);  // 1 s heard before the pause + 1.99 s after
    EXPECT_TRUE(audio()->isEffectPlaying(shot));
    at(5, 52.0);
    EXPECT_FALSE(audio()->isEffectPlaying(shot));

    // A second resume has nothing left to resume.
    audio()->pauseEffect(loopA);
    // The first resume used up what the pause had noted. If it kept the list, this call would wake
    // loopA, which has been paused by id since.
    audio()->resumeAllEffects();
    EXPECT_FALSE(audio()->isEffectPlaying(loopA));
    audio()->resumeEffect(loopB);
    EXPECT_TRUE(audio()->isEffectPlaying(loopB));
}

TEST_F(AudioTest, MusicStateAndPath) {
    EXPECT_FALSE(audio()->isMusicPlaying());
    audio()->playMusic("sound/sound1/long.mp3", true);
    EXPECT_TRUE(audio()->isMusicPlaying());
    EXPECT_EQ(audio()->musicPath(), "sound/sound1/long.mp3");
    audio()->pauseMusic();
    EXPECT_FALSE(audio()->isMusicPlaying());
    audio()->resumeMusic();
    EXPECT_TRUE(audio()->isMusicPlaying());
    at(9, 1000.0);
    EXPECT_TRUE(audio()->isMusicPlaying());  // a looping track never runs out
    // The new track takes over without a stop between. It starts at 1000.0 and lasts 0.5 s, so at
    // 1000.6 it has run out.
    audio()->playMusic("sound/sound1/short.mp3", false);
    at(10, 1000.6);
    EXPECT_FALSE(audio()->isMusicPlaying());  // a one-pass track does
    audio()->stopMusic();
    EXPECT_EQ(audio()->musicPath(), "");
    // The engine's path and the backend's track are held separately, and a stop has to clear both.
    EXPECT_EQ(rec->musicTrack(), "");
}

TEST_F(AudioTest, VolumesAreClampedAndCarriedToANewBackend) {
    audio()->setEffectsVolume(1.5f);
    EXPECT_FLOAT_EQ(audio()->getEffectsVolume(), 1.f);
    audio()->setMusicVolume(-2.f);
    EXPECT_FLOAT_EQ(audio()->getMusicVolume(), 0.f);
    audio()->setMusicVolume(0.5f);
    audio()->setEffectsVolume(0.25f);
    logs.clear();
    // The new backend has to be told the present volumes when it is installed, or it would start
    // at its defaults while the engine reports 0.25 and 0.5.
    RecordingAudioBackend* fresh = AudioRecording::install();
    EXPECT_FLOAT_EQ(fresh->effectsVolume(), 0.25f);
    EXPECT_FLOAT_EQ(fresh->musicVolume(), 0.5f);
    EXPECT_TRUE(fresh->entries().empty());  // carrying the volumes over is not a call of the game
    EXPECT_TRUE(logs.empty());
}

TEST_F(AudioTest, EntriesTakeFrameAndTimeFromTheDirector) {
    // With no clock of its own the backend reads the Director, which is the case under test here.
    rec->setClock(nullptr);
    eng::Director::resetForTesting();
    eng::Director* d = eng::Director::getInstance();
    // A step of 1/64 s has an exact binary value, so four steps give exactly 0.0625 and the
    // comparisons below need no tolerance.
    for (int i = 0; i < 4; ++i) d->step(1.0 / 64);
    audio()->playEffect("sound/sound1/short.mp3");  // 0.5 s from 0.0625
    const auto& e = AudioRecording::entries().back();
    EXPECT_EQ(e.frame, d->getFrameIndex());
    EXPECT_DOUBLE_EQ(e.time, 0.0625);
    // 4 + 31 steps are 35/64 s, about 0.547, still short of the end at 0.5625; the next step
    // reaches it.
    for (int i = 0; i < 31; ++i) d->step(1.0 / 64);
    EXPECT_EQ(AudioRecording::liveEffects().size(), 1u);
    d->step(1.0 / 64);  // 0.5625 s: over
    EXPECT_TRUE(AudioRecording::liveEffects().empty());
    // The Director is shared by the whole process, so its frame and time are put back for the
    // tests that follow.
    eng::Director::resetForTesting();
}

TEST_F(AudioTest, ProbeReadsDurationsFromContent) {
    EXPECT_NEAR(eng::probeSound((root / "sound/sound1/long.mp3").string()).duration, 3.0, 1e-3);
    EXPECT_FALSE(eng::probeSound((root / "sound/sound1/broken.mp3").string()).decodable);
    EXPECT_FALSE(eng::probeSound((root / "nothing.mp3").string()).decodable);
    // A PCM WAV needs 44 bytes before its first sample, so 30 bytes end inside the header.
    svc::writeFile(root / "trunc.wav", svc::silentWav(1.0).substr(0, 30));
    EXPECT_FALSE(eng::probeSound((root / "trunc.wav").string()).decodable);

    // A real MP3, made by the encoder the content build uses.
    const auto wav = root / "tone.wav", mp3 = root / "tone.mp3";
    svc::writeFile(wav, svc::silentWav(1.5));
    const std::string cmd = "lame --quiet -b 32 '" + wav.string() + "' '" + mp3.string() + "' 2>/dev/null";
    // The checks above have already run by now; only the MP3 part is skipped.
    if (std::system(cmd.c_str()) != 0) GTEST_SKIP() << "lame is not available";
    const eng::SoundInfo info = eng::probeSound(mp3.string());
    EXPECT_TRUE(info.decodable);
    // MP3 is coded in whole frames and the encoder adds delay and padding, so the length may be
    // slightly off.
    EXPECT_NEAR(info.duration, 1.5, 0.06);
}

}  // namespace
