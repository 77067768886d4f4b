/*
 * Plays voices and effects through CMAudioUtil, choosing files by number or at random. One-shot
 * sounds go through playOnce and are not tracked. The one looping effect is remembered in
 * _loopEffectId, and a second loop is refused until stopLoopEffect, or a stop from elsewhere,
 * frees that slot.
 */
#include "core/SoundConfig.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/base/ResetRegistry.h"
#include "engine/node/Director.h"
#include "engine/node/Scene.h"
#include "framework/CMAudioUtil.h"

using namespace eng;

namespace {

// Answers a reference, so the reset hook can clear the pointer as well as delete the object.
SoundConfig*& instancePtr() {
    static SoundConfig* p = nullptr;
    return p;
}

void playOnce(const std::string& path) { CMAudioUtil::getInstance()->playEffect(path, false); }

}  // namespace

SoundConfig* SoundConfig::getInstance() {
    SoundConfig*& p = instancePtr();
    if (!p) {
        p = new SoundConfig();
        // After a reset the next getInstance builds a new object and registers this hook again.
        ResetRegistry::add("SoundConfig", [] {
            delete instancePtr();
            instancePtr() = nullptr;
        });
    }
    return p;
}

void SoundConfig::playLoopEffect(const std::string& path) {
    if (_loopEffectId != kNoLoop && !AudioEngine::getInstance()->isEffectPlaying(_loopEffectId))
        _loopEffectId = kNoLoop;  // silenced by someone else's stop: nothing is really held
    if (_loopEffectId != kNoLoop) return;
    _loopEffectId = CMAudioUtil::getInstance()->playEffect(path, true);
}

void SoundConfig::stopLoopEffect() {
    if (_loopEffectId == kNoLoop) return;
    CMAudioUtil::getInstance()->stopEffectBySoundId(_loopEffectId);
    _loopEffectId = kNoLoop;
}

void SoundConfig::playVoiceOver(int n) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "sound/voice over/%d.mp3", n);
    playOnce(buf);
}

void SoundConfig::playRandomVoice() {
    // One remainder in four lets a voice through. The next draw gives 0 to 8, so the files are 100
    // to 108.
    if (Random::crand() % 4 != 2) return;
    playVoiceOver(100 + static_cast<int>(Random::crand() % 9));
}

void SoundConfig::playRandomStepFinishVoice() {
    const std::vector<std::string> names = {
        "sound/voice over1/good/Fabulous.mp3", "sound/voice over1/good/Good.mp3",
        "sound/voice over1/good/Great.mp3",    "sound/voice over1/good/Good job.mp3",
        "sound/voice over1/good/Nice.mp3",     "sound/voice over1/good/Well done.mp3",
    };
    // The bounds belong to the six names above; change them with the list.
    const int index = std::clamp(Random::uniformInt(0, 5), 0, 5);
    playOnce(names[static_cast<size_t>(index)]);
}

void SoundConfig::playRandomEatVoice() {
    const std::vector<std::string> names = {
        "sound/voice over1/tasty/tasty.mp3",
        "sound/voice over1/tasty/yummy.mp3",
    };
    playOnce(names[Random::crand() % 2]);
}

void SoundConfig::playRandomIcing() {
    char buf[64];
    // A draw of 0 to 2 becomes icing_01 to icing_03. The pick goes through the loop slot, so it is
    // dropped while another loop is playing.
    std::snprintf(buf, sizeof buf, "sound/other/icing_0%d.mp3", static_cast<int>(Random::crand() % 3) + 1);
    playLoopEffect(buf);
}

void SoundConfig::playEffectWithCallback(const std::string& path, float delay, std::function<void()> callback) {
    // Starts before the scene check, so the sound is heard even when no scene runs and the
    // callback is dropped.
    playOnce(path);
    Scene* scene = Director::getInstance()->getRunningScene();
    if (!ASSERT_LOG(scene != nullptr, "playEffectWithCallback: no running scene")) return;
    // The wait is the given delay, not the sound's length, and runs as an action of the current
    // scene. A delay of -0.5 counts as 0.
    scene->runAction(Sequence::create(Delay::create(std::max(0.f, delay)), Call::create([callback = std::move(callback)] {
        if (callback) callback();
    })));
}
