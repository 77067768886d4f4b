/*
 * Passes sound calls on to the engine and checks the stored switches before starting anything. The
 * switches are read from the settings on each call, so no copy is kept here. Stopping and volume
 * calls ignore them.
 */
#include "framework/CMAudioUtil.h"

#include "engine/audio/AudioEngine.h"
#include "engine/files/Settings.h"

namespace {

const char* const kEffectKey = "cm_effect_on";
const char* const kMusicKey = "cm_music_on";

eng::AudioEngine* audio() { return eng::AudioEngine::getInstance(); }

}  // namespace

uint32_t CMAudioUtil::playEffect(const std::string& path, bool loop) {
    if (!isEffectOn()) return kNoSound;
    return audio()->playEffect(path, loop);
}

void CMAudioUtil::stopEffectBySoundId(uint32_t id) {
    // Both ids mean that no effect was started, so the engine is not asked.
    if (id == kNoSound || id == 0) return;
    audio()->stopEffect(id);
}

void CMAudioUtil::stopAllEffect() { audio()->stopAllEffects(); }

void CMAudioUtil::setEffectMusicVolume(float volume) { audio()->setEffectsVolume(volume); }

void CMAudioUtil::playBackGroundMusic(const std::string& path) {
    if (!isMusicOn()) return;
    eng::AudioEngine* a = audio();
    // Asking again for the playing track lets it run on instead of starting over.
    if (a->isMusicPlaying() && a->musicPath() == path) return;
    a->playMusic(path, true);
}

void CMAudioUtil::stopBackGroundMusic() { audio()->stopMusic(); }

void CMAudioUtil::setBgMusicVolume(float volume) { audio()->setMusicVolume(volume); }

bool CMAudioUtil::isEffectOn() const { return eng::Settings::getInstance()->getBool(kEffectKey, true); }

void CMAudioUtil::setEffectOn(bool on) {
    const bool was = isEffectOn();
    eng::Settings::getInstance()->setBool(kEffectKey, on);
    if (was && !on) audio()->stopAllEffects();
}

bool CMAudioUtil::isMusicOn() const { return eng::Settings::getInstance()->getBool(kMusicKey, true); }

void CMAudioUtil::setMusicOn(bool on) {
    // Read before the new value is stored, since only a change from on to off stops the track.
    // Switching on starts nothing; playBackGroundMusic has to be called again.
    const bool was = isMusicOn();
    eng::Settings::getInstance()->setBool(kMusicKey, on);
    if (was && !on) audio()->stopMusic();
}
