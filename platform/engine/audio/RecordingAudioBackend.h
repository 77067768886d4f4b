// A backend that plays nothing but remembers: every call in order (with the director's frame and
// time), and which effects are live. Loops are live until stopped; a one-shot is live for its
// duration on the director clock (from the file when it decodes, else 0). It also logs each call
// as one line ("Audio: effect NAME loop=0|1 id=N", "Audio: stop N", ...), which can be switched off.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/SoundProbe.h"

namespace eng {

enum class AudioCall {
    PlayEffect,
    StopEffect,
    StopAll,
    PauseAll,
    ResumeAll,
    PlayMusic,
    StopMusic,
    Volume,       // effects volume
    MusicVolume,
    PauseEffect,  // the single-effect and music pauses are recorded but not logged
    ResumeEffect,
    PauseMusic,
    ResumeMusic,
};
const char* audioCallName(AudioCall call);

struct AudioEntry {
    uint64_t frame = 0;
    double time = 0.0;
    AudioCall call = AudioCall::PlayEffect;
    std::string path;    // as the caller named it (effects and music)
    bool loop = false;
    uint32_t id = 0;     // effect calls
    std::string result;  // "ok"; "missing" for a silent play; "not playing" for a stop of a dead id
    float value = 0.f;   // volumes
};

struct LiveEffect {
    uint32_t id = 0;
    std::string path;
    bool loop = false;
    bool paused = false;
    double duration = 0.0;
};

class RecordingAudioBackend : public AudioBackend {
public:
    struct ClockReading {
        uint64_t frame = 0;
        double time = 0.0;
    };
    using Clock = std::function<ClockReading()>;

    explicit RecordingAudioBackend(bool logging = true);

    void setLogging(bool on) { _logging = on; }
    bool isLogging() const { return _logging; }
    // Where frame and time come from; null means the director.
    void setClock(Clock clock);

    const std::vector<AudioEntry>& entries() const { return _entries; }
    void clearEntries() { _entries.clear(); }
    // Effects started and not yet finished or stopped (paused ones included), in start order.
    std::vector<LiveEffect> liveEffects() const;
    std::vector<LiveEffect> liveLoops() const;
    // The track started last and not stopped ("" when none), and whether it loops.
    const std::string& musicTrack() const { return _music.path; }
    bool musicLoops() const { return _music.loop; }
    float effectsVolume() const { return _effectsVolume; }
    float musicVolume() const { return _musicVolume; }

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
    void initVolumes(float effects, float music) override {
        _effectsVolume = effects;
        _musicVolume = music;
    }

private:
    struct Track {
        std::string path;
        bool loop = false;
        double duration = 0.0;
        double played = 0.0;  // seconds heard before the current run
        double since = 0.0;   // clock time the current run began
        bool paused = false;
    };
    ClockReading now() const;
    double heard(const Track& t, double time) const;
    bool finished(const Track& t, double time) const;
    void prune();
    AudioEntry& record(AudioCall call);
    const SoundInfo& info(const std::string& fullPath);

    bool _logging;
    Clock _clock;
    std::vector<AudioEntry> _entries;
    std::map<uint32_t, Track> _live;  // ids grow, so this is start order
    Track _music;
    bool _musicActive = false;
    std::map<std::string, SoundInfo> _probed;
    float _effectsVolume = 1.f;
    float _musicVolume = 1.f;
};

}  // namespace eng
