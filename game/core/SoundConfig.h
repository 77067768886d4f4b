// The game's sound helper: the one looping effect that may run at a time (stirring, shaking, a
// machine's crank, a hold-to-fill sound) and the spoken voices chosen by number or at random.
// Everything plays through CMAudioUtil, so its sound switches apply.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

class SoundConfig {
public:
    // The id value meaning "no looping effect held".
    static constexpr uint32_t kNoLoop = 0xFFFFFFFFu;

    // Created on first use; lives until the process ends (a test reset drops it).
    static SoundConfig* getInstance();

    // Starts a looping effect unless one is held and still playing; a held loop keeps playing
    // and the new path is ignored. A held id whose effect no longer plays (stopped by a stop-all)
    // is dropped and the new loop starts.
    void playLoopEffect(const std::string& path);
    // Stops the held looping effect, if any.
    void stopLoopEffect();
    // "sound/voice over/%d.mp3" once.
    void playVoiceOver(int n);
    // One call in four on average: a voice-over from 100 to 108.
    void playRandomVoice();
    // One of the six praise voices, once.
    void playRandomStepFinishVoice();
    // "tasty" or "yummy", once.
    void playRandomEatVoice();
    // One of three icing sounds, as the looping effect.
    void playRandomIcing();
    // Plays the effect once; the running scene calls `callback` after `delay` seconds (a scene
    // change before then cancels it).
    void playEffectWithCallback(const std::string& path, float delay, std::function<void()> callback);

    uint32_t getLoopEffectId() const { return _loopEffectId; }

    virtual ~SoundConfig() = default;

private:
    SoundConfig() = default;
    SoundConfig(const SoundConfig&) = delete;
    SoundConfig& operator=(const SoundConfig&) = delete;

    uint32_t _loopEffectId = kNoLoop;
};
