// The device side of the audio engine. The engine hands out ids, resolves names to files, logs
// missing and unreadable sounds and keeps the pause-all set; a backend only plays, stops and reports.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace eng {

class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    // Whether the file at fullPath can be played (decodable). Backends cache the answer.
    virtual bool canDecode(const std::string& fullPath) = 0;
    virtual void preload(const std::string& fullPath) = 0;

    // name is the path as the caller passed it; fullPath is "" for a missing or undecodable file,
    // which plays silence and is finished at once.
    virtual void playEffect(uint32_t id, const std::string& name, const std::string& fullPath, bool loop) = 0;
    // Unknown or finished ids are ignored.
    virtual void stopEffect(uint32_t id) = 0;
    virtual void pauseEffect(uint32_t id) = 0;
    virtual void resumeEffect(uint32_t id) = 0;
    // Audible now: started, not finished, not paused.
    virtual bool isEffectPlaying(uint32_t id) const = 0;
    virtual std::vector<uint32_t> playingEffects() const = 0;
    // Pauses exactly these ids (the engine passes the ones playing now) / resumes these where paused.
    virtual void pauseAllEffects(const std::vector<uint32_t>& ids) = 0;
    virtual void resumeAllEffects(const std::vector<uint32_t>& ids) = 0;
    virtual void stopAllEffects() = 0;
    virtual void setEffectsVolume(float volume) = 0;

    virtual void playMusic(const std::string& name, const std::string& fullPath, bool loop) = 0;
    virtual void stopMusic() = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    virtual bool isMusicPlaying() const = 0;
    virtual void setMusicVolume(float volume) = 0;

    // Carries the engine's volumes over to a newly installed backend (not a call of the game).
    virtual void initVolumes(float effects, float music) {
        setEffectsVolume(effects);
        setMusicVolume(music);
    }
};

// Plays nothing; every effect is finished at once.
class NullAudioBackend : public AudioBackend {
public:
    bool canDecode(const std::string&) override { return true; }
    void preload(const std::string&) override {}
    void playEffect(uint32_t, const std::string&, const std::string&, bool) override {}
    void stopEffect(uint32_t) override {}
    void pauseEffect(uint32_t) override {}
    void resumeEffect(uint32_t) override {}
    bool isEffectPlaying(uint32_t) const override { return false; }
    std::vector<uint32_t> playingEffects() const override { return {}; }
    void pauseAllEffects(const std::vector<uint32_t>&) override {}
    void resumeAllEffects(const std::vector<uint32_t>&) override {}
    void stopAllEffects() override {}
    void setEffectsVolume(float) override {}
    void playMusic(const std::string&, const std::string&, bool) override {}
    void stopMusic() override {}
    void pauseMusic() override {}
    void resumeMusic() override {}
    bool isMusicPlaying() const override { return false; }
    void setMusicVolume(float) override {}
};

}  // namespace eng
