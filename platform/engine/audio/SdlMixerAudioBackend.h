// Real sound through SDL2_mixer: 32 effect channels and one music stream. The audio device opens
// at the first sound; if it cannot be opened, one line is logged and everything stays silent.
// When every channel is busy, the oldest one-shot is cut for the new effect.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/audio/AudioBackend.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace eng {

class SdlMixerAudioBackend : public AudioBackend {
public:
    static constexpr int kChannels = 32;

    SdlMixerAudioBackend();
    ~SdlMixerAudioBackend() override;
    SdlMixerAudioBackend(const SdlMixerAudioBackend&) = delete;
    SdlMixerAudioBackend& operator=(const SdlMixerAudioBackend&) = delete;

    // Whether the device is open (opening it now if this is the first use).
    bool isDeviceOpen();

    bool canDecode(const std::string& fullPath) override;
    void preload(const std::string& fullPath) override;
    void playEffect(uint32_t id, const std::string& name, const std::string& fullPath, bool loop) override;
    void stopEffect(uint32_t id) override;
    void pauseEffect(uint32_t id) override;
    void resumeEffect(uint32_t id) override;
    bool isEffectPlaying(uint32_t id) const override;
    std::vector<uint32_t> playingEffects() const override;
    void pauseAllEffects(const std::vector<uint32_t>& ids) override;
    void resumeAllEffects(const std::vector<uint32_t>& ids) override;
    void stopAllEffects() override;
    void setEffectsVolume(float volume) override;
    void playMusic(const std::string& name, const std::string& fullPath, bool loop) override;
    void stopMusic() override;
    void pauseMusic() override;
    void resumeMusic() override;
    bool isMusicPlaying() const override;
    void setMusicVolume(float volume) override;

private:
    struct Channel {
        uint32_t id = 0;
        bool loop = false;
        uint64_t started = 0;  // play order, to find the oldest one-shot
    };
    bool open();
    // A loop and a one-shot of one file are converted apart (see convertPcm).
    Mix_Chunk* chunk(const std::string& fullPath, bool loop);
    int channelOf(uint32_t id) const;  // -1 when the id is not live

    enum class Device { Closed, Open, Failed } _device = Device::Closed;
    struct LoadedChunk {
        Mix_Chunk* chunk = nullptr;
        std::vector<uint8_t> pcm;  // the samples of a chunk made here; SDL2_mixer does not own them
    };
    std::map<std::pair<std::string, bool>, LoadedChunk> _chunks;
    std::map<std::string, bool> _decodable;
    std::vector<Channel> _channels;
    std::unordered_map<uint32_t, int> _idToChannel;
    uint64_t _playCount = 0;
    Mix_Music* _music = nullptr;
    float _effectsVolume = 1.f;
    float _musicVolume = 1.f;
};

}  // namespace eng
