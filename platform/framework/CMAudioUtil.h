// The game's sound helper: effects and background music through the engine's audio, behind two
// stored switches, "cm_effect_on" and "cm_music_on" (default on).
#pragma once

#include <cstdint>
#include <string>

#include "framework/SingleTon.h"

class CMAudioUtil : public SingleTon<CMAudioUtil> {
    friend class SingleTon<CMAudioUtil>;

public:
    // Returned by playEffect while effects are switched off; stopping it does nothing.
    static constexpr uint32_t kNoSound = 0xFFFFFFFFu;

    // Created on first use and never destroyed by static destructors; a test reset drops it.
    using SingleTon<CMAudioUtil>::getInstance;
    static void resetForTesting() { destroyInstance(); }

    // kNoSound when effects are off; otherwise the engine's id (never 0 or kNoSound).
    uint32_t playEffect(const std::string& path, bool loop = false);
    void stopEffectBySoundId(uint32_t id);
    void stopAllEffect();
    void setEffectMusicVolume(float volume);

    // Loops the track; does nothing while that same track plays, or while music is off.
    void playBackGroundMusic(const std::string& path);
    void stopBackGroundMusic();
    void setBgMusicVolume(float volume);

    bool isEffectOn() const;
    // Switching effects off also stops the ones playing.
    void setEffectOn(bool on);
    bool isMusicOn() const;
    // Switching music off stops the track.
    void setMusicOn(bool on);

    ~CMAudioUtil() override = default;

private:
    CMAudioUtil() = default;
};
