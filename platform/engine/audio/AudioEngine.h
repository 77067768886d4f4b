// Process-wide sound effects and background music over a replaceable backend.
// Names resolve through FileUtils. A missing or undecodable file is logged once per name
// ("missing sound: NAME", "unreadable sound: NAME") and plays silence; playEffect still returns a fresh id, already finished.
// Effect ids count from 1, are unique for the whole process (resets included), and are never
// 0 or 0xFFFFFFFF, so callers can use those two as "none".
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace eng {

class AudioEngine {
public:
    static constexpr uint32_t kInvalidId = 0xFFFFFFFFu;

    // The default backend records every call (and logs it), as tests and headless runs want;
    // the desktop program installs the SDL2_mixer backend.
    static AudioEngine* getInstance();
    // A fresh engine with the default backend; the id counter keeps counting.
    static void resetForTesting();

    void setBackend(std::unique_ptr<AudioBackend> backend);
    AudioBackend* getBackend() const { return _backend.get(); }

    uint32_t playEffect(const std::string& path, bool loop = false);
    void stopEffect(uint32_t id);
    void pauseEffect(uint32_t id);
    void resumeEffect(uint32_t id);
    bool isEffectPlaying(uint32_t id) const;
    // Pauses the effects playing now and remembers them; resumeAllEffects resumes only those.
    void pauseAllEffects();
    void resumeAllEffects();
    void stopAllEffects();
    void setEffectsVolume(float volume);  // clamped to 0..1
    float getEffectsVolume() const { return _effectsVolume; }
    void preload(const std::string& path);

    void playMusic(const std::string& path, bool loop = true);
    void stopMusic();
    void pauseMusic();
    void resumeMusic();
    bool isMusicPlaying() const;
    // The track as its caller named it; "" when none was started or after stopMusic.
    const std::string& musicPath() const { return _musicPath; }
    void setMusicVolume(float volume);  // clamped to 0..1
    float getMusicVolume() const { return _musicVolume; }

private:
    AudioEngine();
    // The file to play, or "" (after logging once per name) when it is missing or undecodable.
    std::string resolve(const std::string& path);
    static uint32_t nextId();

    std::unique_ptr<AudioBackend> _backend;
    std::set<std::string> _reportedBad;
    std::vector<uint32_t> _pausedByAll;
    std::string _musicPath;
    float _effectsVolume = 1.f;
    float _musicVolume = 1.f;
};

}  // namespace eng
