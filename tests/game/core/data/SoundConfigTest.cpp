// The sound helper against the recording audio: the one held loop, the voices chosen by the
// seeded generators, and the delayed callback on the running scene.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "core/SoundConfig.h"
#include "engine/base/Random.h"
#include "engine/node/Director.h"
#include "engine/node/Scene.h"
#include "framework/CMAudioUtil.h"
#include "testing/AudioRecording.h"
#include "testing/TestHost.h"

using namespace eng;

namespace {

// Judges a shared sound helper by what reaches the recorded audio: the ordered effect plays, the
// loops still live and the stop requests. Each test has its own host with a temporary resource
// root, and the recording is installed once the files are in place. Random choices are steered by
// scripting the draws before the call, or by seeding when the spread matters. Time is moved
// through the host, so delays and clip lengths are stepped, not waited for.
const std::string kStir = "sound/sound1/Smear cream.mp3";
const std::string kBlend = "sound/sound1/blender.mp3";

// A short silent WAV: a file the audio decodes, whatever its name says.
std::string silentWav(double seconds) {
    const uint32_t rate = 8000, byteRate = rate * 2;
    // At 16000 bytes a second, 0.5 s gives 8000 bytes. Clearing the lowest bit keeps the length a
    // whole number of two-byte samples.
    const uint32_t data = static_cast<uint32_t>(seconds * byteRate) & ~1u;
    auto u32 = [](uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
    auto u16 = [](uint16_t v) { return std::string{char(v), char(v >> 8)}; };
    // The RIFF size counts what follows it: 4 bytes for WAVE, 24 for the fmt chunk and 8 for the
    // data header, so 36 plus the samples. The format fields say PCM, one channel, 16 bits.
    return "RIFF" + u32(36 + data) + "WAVE" + "fmt " + u32(16) + u16(1) + u16(1) + u32(rate) + u32(byteRate) + u16(2) +
           u16(16) + "data" + u32(data) + std::string(data, '\0');
}

class SoundConfigTest : public ::testing::Test {
protected:
    void SetUp() override {
        host.useTempResourceRoot();
        // Files exist only for the loops and one praise clip. The other voice paths expected
        // further down have none, so those checks rest on the recorded request.
        for (const std::string& name : {kStir, kBlend, std::string("sound/other/icing_01.mp3"),
                                        std::string("sound/other/icing_02.mp3"), std::string("sound/other/icing_03.mp3"),
                                        std::string("sound/voice over1/good/Nice.mp3")})
            host.writeResource(name, silentWav(0.5));
        AudioRecording::install(false);
    }
    SoundConfig* sound() { return SoundConfig::getInstance(); }
    // A list, not a set: comparing it with a single path also fails when a second loop is live.
    std::vector<std::string> loopPaths() {
        std::vector<std::string> paths;
        for (const auto& e : AudioRecording::liveLoops()) paths.push_back(e.path);
        return paths;
    }
    TestHost host;
};

TEST_F(SoundConfigTest, OnlyOneLoopIsHeldUntilItIsStopped) {
    EXPECT_EQ(sound()->getLoopEffectId(), SoundConfig::kNoLoop);
    sound()->stopLoopEffect();  // nothing held: nothing happens
    EXPECT_TRUE(AudioRecording::entries().empty()) << AudioRecording::describeAll();

    sound()->playLoopEffect(kStir);
    sound()->playLoopEffect(kBlend);
    host.advance(1.0);  // longer than the file: loops keep playing
    // Asked again after twice the clip's length, to show that the place is still taken and has not
    // lapsed with the first pass.
    sound()->playLoopEffect(kBlend);
    EXPECT_EQ(AudioRecording::effectPaths(), std::vector<std::string>{kStir});
    EXPECT_EQ(loopPaths(), std::vector<std::string>{kStir});
    // Read before the stop, since the getter goes back to kNoLoop afterwards and the stop entry
    // must carry this id.
    const uint32_t held = sound()->getLoopEffectId();
    EXPECT_EQ(AudioRecording::entries().at(0).id, held);

    sound()->stopLoopEffect();
    EXPECT_TRUE(loopPaths().empty());
    EXPECT_EQ(sound()->getLoopEffectId(), SoundConfig::kNoLoop);
    const auto stops = AudioRecording::entriesOf(AudioCall::StopEffect);
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_EQ(stops[0].id, held);
    sound()->stopLoopEffect();
    EXPECT_EQ(AudioRecording::entriesOf(AudioCall::StopEffect).size(), 1u);

    sound()->playLoopEffect(kBlend);
    EXPECT_EQ(loopPaths(), std::vector<std::string>{kBlend});
}

TEST_F(SoundConfigTest, ALoopSilencedByAStopAllIsNotHeldAnyMore) {
    sound()->playLoopEffect(kStir);
    CMAudioUtil::getInstance()->stopAllEffect();  // the home button, the back key's yes, ...
    // The stop above went to the audio directly, not through stopLoopEffect. Going by a remembered
    // id alone, the helper would refuse kBlend here as it does while a loop is live.
    sound()->playLoopEffect(kBlend);
    EXPECT_EQ(loopPaths(), std::vector<std::string>{kBlend});
    sound()->stopLoopEffect();
    EXPECT_TRUE(loopPaths().empty());
}

TEST_F(SoundConfigTest, WithEffectsOffNothingIsHeldAndTheNextCallTriesAgain) {
    CMAudioUtil::getInstance()->setEffectOn(false);
    // A refused play leaves kNoLoop behind, so the stop below has no id to send and the later
    // retry finds the place free.
    sound()->playLoopEffect(kStir);
    EXPECT_EQ(sound()->getLoopEffectId(), SoundConfig::kNoLoop);
    EXPECT_TRUE(AudioRecording::effectPaths().empty());
    sound()->stopLoopEffect();
    EXPECT_TRUE(AudioRecording::entriesOf(AudioCall::StopEffect).empty());

    CMAudioUtil::getInstance()->setEffectOn(true);
    sound()->playLoopEffect(kBlend);
    EXPECT_EQ(loopPaths(), std::vector<std::string>{kBlend});
}

TEST_F(SoundConfigTest, VoicesAreChosenByTheirGenerators) {
    using S = Random::Stream;
    struct Case {
        const char* label;
        S stream;
        std::vector<double> draws;
        std::function<void()> play;
        std::vector<std::string> want;  // one-shot effects, in order
    };
    auto* s = sound();
    // A random voice takes up to two draws: the first must leave 2 modulo 4, the second modulo 9
    // is added to 100. So 2 then 13 gives 104, 6 then 8 gives 108, and 10 then 9 wraps round to
    // 100.
    const std::vector<Case> cases = {
        {"voice-over", S::CRand, {}, [s] { s->playVoiceOver(7); }, {"sound/voice over/7.mp3"}},
        {"random voice when r % 4 == 2", S::CRand, {2, 13}, [s] { s->playRandomVoice(); }, {"sound/voice over/104.mp3"}},
        {"random voice, the last of nine", S::CRand, {6, 8}, [s] { s->playRandomVoice(); }, {"sound/voice over/108.mp3"}},
        {"random voice, first", S::CRand, {10, 9}, [s] { s->playRandomVoice(); }, {"sound/voice over/100.mp3"}},
        {"no random voice otherwise", S::CRand, {0, 1, 3, 5}, [s] {
             // 0, 1, 3 and 5 leave 0, 1, 3 and 1 modulo 4, so each call ends after its first draw
             // and four draws serve four calls.
             for (int i = 0; i < 4; ++i) s->playRandomVoice();
         }, {}},
        {"praise in its order", S::UniformInt, {0, 1, 2, 3, 4, 5}, [s] {
             for (int i = 0; i < 6; ++i) s->playRandomStepFinishVoice();
         }, {"sound/voice over1/good/Fabulous.mp3", "sound/voice over1/good/Good.mp3",
             "sound/voice over1/good/Great.mp3", "sound/voice over1/good/Good job.mp3",
             "sound/voice over1/good/Nice.mp3", "sound/voice over1/good/Well done.mp3"}},
        {"eating voices", S::CRand, {4, 7, 2147483647}, [s] {
             // The even 4 gives tasty; the odd 7 and the largest 31-bit value give yummy.
             for (int i = 0; i < 3; ++i) s->playRandomEatVoice();
         }, {"sound/voice over1/tasty/tasty.mp3", "sound/voice over1/tasty/yummy.mp3",
             "sound/voice over1/tasty/yummy.mp3"}},
    };
    for (const Case& c : cases) {
        AudioRecording::clear();
        Random::script(c.stream, c.draws);
        c.play();
        EXPECT_EQ(AudioRecording::effectPaths(), c.want) << c.label;
        for (const auto& e : AudioRecording::entriesOf(AudioCall::PlayEffect)) EXPECT_FALSE(e.loop) << c.label;
        EXPECT_EQ(Random::scriptedLeft(c.stream), 0u) << c.label << ": every scripted draw is used";
    }
    EXPECT_EQ(sound()->getLoopEffectId(), SoundConfig::kNoLoop) << "voices are not held";
}

TEST_F(SoundConfigTest, SeededVoicesCoverTheirRanges) {
    Random::seedAll(12345);
    std::map<std::string, int> praise;
    for (int i = 0; i < 300; ++i) sound()->playRandomStepFinishVoice();
    for (const auto& p : AudioRecording::effectPaths()) ++praise[p];
    EXPECT_EQ(praise.size(), 6u);
    // Searching backwards from position 0 can match only at the front, which makes this a prefix
    // test.
    for (const auto& [path, n] : praise) EXPECT_EQ(path.rfind("sound/voice over1/good/", 0), 0u) << path;

    AudioRecording::clear();
    for (int i = 0; i < 800; ++i) sound()->playRandomVoice();
    const auto voices = AudioRecording::effectPaths();
    // One call in four of 800 makes about 200 plays. The bounds leave some 60 on either side, and
    // the fixed seed keeps the count the same from run to run.
    EXPECT_GT(voices.size(), 140u) << "about one call in four plays";
    EXPECT_LT(voices.size(), 260u);
    std::set<std::string> distinct(voices.begin(), voices.end());
    EXPECT_EQ(distinct.size(), 9u);
    for (const auto& p : distinct) {
        const int n = std::stoi(p.substr(std::string("sound/voice over/").size()));
        EXPECT_TRUE(n >= 100 && n <= 108) << p;
    }
}

TEST_F(SoundConfigTest, IcingIsTheHeldLoop) {
    Random::script(Random::Stream::CRand, {0});
    sound()->playRandomIcing();
    EXPECT_EQ(loopPaths(), std::vector<std::string>{"sound/other/icing_01.mp3"});
    Random::script(Random::Stream::CRand, {5});
    sound()->playRandomIcing();  // ignored while the first plays
    EXPECT_EQ(loopPaths(), std::vector<std::string>{"sound/other/icing_01.mp3"});
    sound()->stopLoopEffect();
    // Scripted anew, so the next draw is 5 whether or not the ignored call used up its own. 5
    // modulo 3 is 2, which picks the third file.
    Random::script(Random::Stream::CRand, {5});
    sound()->playRandomIcing();
    EXPECT_EQ(loopPaths(), std::vector<std::string>{"sound/other/icing_03.mp3"});
}

TEST_F(SoundConfigTest, EffectWithCallbackCallsBackOnTheRunningScene) {
    Director::getInstance()->runWithScene(Scene::create());
    host.step();
    int calls = 0;
    sound()->playEffectWithCallback("sound/voice over1/good/Nice.mp3", 0.5f, [&calls] { ++calls; });
    EXPECT_EQ(AudioRecording::effectPaths(), std::vector<std::string>{"sound/voice over1/good/Nice.mp3"});
    EXPECT_TRUE(loopPaths().empty());
    // 0.45 s falls short of the 0.5 s delay and the next 0.1 s passes it; the further second shows
    // that the callback does not repeat.
    host.advance(0.45);
    EXPECT_EQ(calls, 0);
    host.advance(0.1);
    EXPECT_EQ(calls, 1);
    host.advance(1.0);
    EXPECT_EQ(calls, 1);

    // A scene change before the delay ends cancels the callback.
    sound()->playEffectWithCallback("sound/voice over1/good/Nice.mp3", 0.5f, [&calls] { ++calls; });
    host.advance(0.2);
    Director::getInstance()->replaceScene(Scene::create());
    // Only 0.3 s of the delay was left, so a surviving callback would have raised the count to 2
    // by now.
    host.advance(1.0);
    EXPECT_EQ(calls, 1);
}

// No scene is run here, so nothing can carry the delay: the sound still plays, the failure is
// logged and the callback is dropped.
TEST_F(SoundConfigTest, EffectWithCallbackWithoutAScenePlaysAndLogs) {
    bool called = false;
    sound()->playEffectWithCallback(kStir, 0.1f, [&called] { called = true; });
    host.advance(0.5);
    EXPECT_FALSE(called);
    EXPECT_EQ(AudioRecording::effectPaths(), std::vector<std::string>{kStir});
    EXPECT_TRUE(host.logContains("Assert failed: playEffectWithCallback: no running scene"));
}

}  // namespace
