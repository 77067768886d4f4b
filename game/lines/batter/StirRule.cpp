/*
 * Takes one stirrer report through the first-time setup, the sound, the voice and the bar, and
 * tests last whether the stirring has ended.
 */
#include "lines/batter/StirRule.h"

#include "core/SoundConfig.h"
#include "engine/base/Random.h"
#include "engine/render/ProgressTimer.h"
#include "framework/CMAudioUtil.h"
#include "scene/baseScene/ESMakeBaseScene.h"
#include "tools/MixSpoonNode.h"

using namespace eng;

bool StirRule::report(ESMakeBaseScene* scene, MixSpoonNode* stirrer, Flags& flags, float percent, const Work& work) {
    if (flags.firstReport) {
        flags.firstReport = false;
        scene->initProgressTimer();
        if (work.first) work.first();
    }
    SoundConfig::getInstance()->playLoopEffect(kLoopSound);
    if (work.each) work.each();
    // A percentage of 30 or less never beats the draw; at 40 only the draws 30 to 39 let the voice
    // play.
    const int r = Random::uniformInt(kVoiceLow, kVoiceHigh);
    if (static_cast<float>(r) < percent && flags.voice) {
        flags.voice = false;
        CMAudioUtil::getInstance()->playEffect(kKeepStirringVoice, false);
    }
    if (scene->_progressTimer) scene->_progressTimer->setPercentage(percent);
    if (percent <= kDonePercent) return false;
    // Bar, loop and callback are gone before `end` runs, so a step begun there starts without
    // them.
    scene->removeProgressTimer();
    SoundConfig::getInstance()->stopLoopEffect();
    if (stirrer) stirrer->mixProgressCall = nullptr;
    if (work.end) work.end();
    return true;
}
