// Passes every call to a real backend and logs it as the recording backend does
// ("Audio: effect NAME loop=0|1 id=N", "Audio: stop N", "Audio: stop all", "Audio: pause all",
// "Audio: resume all", "Audio: music NAME", "Audio: music volume V"), so a windowed run's log reads
// like a headless one.
#pragma once

#include <memory>

#include "engine/audio/AudioBackend.h"

namespace eng::desktop {

class LoggedAudioBackend : public AudioBackend {
public:
    explicit LoggedAudioBackend(std::unique_ptr<AudioBackend> inner) : _inner(std::move(inner)) {}

    bool canDecode(const std::string& fullPath) override { return _inner->canDecode(fullPath); }
    void preload(const std::string& fullPath) override { _inner->preload(fullPath); }
    void playEffect(uint32_t id, const std::string& name, const std::string& fullPath, bool loop) override;
    void stopEffect(uint32_t id) override;
    void pauseEffect(uint32_t id) override { _inner->pauseEffect(id); }
    void resumeEffect(uint32_t id) override { _inner->resumeEffect(id); }
    bool isEffectPlaying(uint32_t id) const override { return _inner->isEffectPlaying(id); }
    std::vector<uint32_t> playingEffects() const override { return _inner->playingEffects(); }
    void pauseAllEffects(const std::vector<uint32_t>& ids) override;
    void resumeAllEffects(const std::vector<uint32_t>& ids) override;
    void stopAllEffects() override;
    void setEffectsVolume(float volume) override { _inner->setEffectsVolume(volume); }
    void playMusic(const std::string& name, const std::string& fullPath, bool loop) override;
    void stopMusic() override { _inner->stopMusic(); }
    void pauseMusic() override { _inner->pauseMusic(); }
    void resumeMusic() override { _inner->resumeMusic(); }
    bool isMusicPlaying() const override { return _inner->isMusicPlaying(); }
    void setMusicVolume(float volume) override;
    void initVolumes(float effects, float music) override { _inner->initVolumes(effects, music); }

private:
    std::unique_ptr<AudioBackend> _inner;
};

}  // namespace eng::desktop
