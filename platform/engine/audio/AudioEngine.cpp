/*
 * Fronts the installed backend: names become files, ids are issued and volumes are clamped here,
 * while playing, stopping and timing are passed on. Play and preload calls go through resolve
 * first, so a bad file is logged there and reaches playEffect or playMusic as an empty path. The
 * engine's own state is the volumes, the music name, the names already reported and the set of
 * effects paused together. That set links pauseAllEffects to resumeAllEffects, and stopping or
 * resuming a single effect takes its id out.
 */
#include "engine/audio/AudioEngine.h"

#include <algorithm>

#include "engine/audio/RecordingAudioBackend.h"
#include "engine/base/Log.h"
#include "engine/base/ResetRegistry.h"
#include "engine/files/FileUtils.h"

namespace eng {
namespace {

// Returned by reference so that getInstance can fill the pointer and resetForTesting can clear it.
AudioEngine*& instancePtr() {
    static AudioEngine* p = nullptr;
    return p;
}

float clamp01(float v) { return v >= 0.f ? (v <= 1.f ? v : 1.f) : 0.f; }  // NaN gives 0

}  // namespace

AudioEngine::AudioEngine() : _backend(std::make_unique<RecordingAudioBackend>()) {}

AudioEngine* AudioEngine::getInstance() {
    AudioEngine*& p = instancePtr();
    if (!p) {
        p = new AudioEngine();
        ResetRegistry::add("eng.AudioEngine", [] { AudioEngine::resetForTesting(); });
    }
    return p;
}

void AudioEngine::resetForTesting() {
    delete instancePtr();
    instancePtr() = nullptr;
}

uint32_t AudioEngine::nextId() {
    // Process-wide, so an id held across a reset never names a newer sound.
    static uint32_t counter = 0;
    ++counter;
    // After 0xFFFFFFFE the increment lands on kInvalidId, so the count restarts at 1.
    if (counter == 0 || counter == kInvalidId) counter = 1;
    return counter;
}

void AudioEngine::setBackend(std::unique_ptr<AudioBackend> backend) {
    _backend = backend ? std::move(backend) : std::make_unique<NullAudioBackend>();
    // The held ids and the track belong to the old backend and mean nothing to the new one.
    _pausedByAll.clear();
    _musicPath.clear();
    _backend->initVolumes(_effectsVolume, _musicVolume);
}

std::string AudioEngine::resolve(const std::string& path) {
    const std::string full = FileUtils::getInstance()->fullPathForFilename(path);
    const char* problem = full.empty() ? "missing sound" : !_backend->canDecode(full) ? "unreadable sound" : nullptr;
    if (!problem) return full;
    // insert reports true only for a name not seen before, which limits the log to one line per
    // name.
    if (_reportedBad.insert(path).second) log("%s: %s", problem, path.c_str());
    return "";
}

uint32_t AudioEngine::playEffect(const std::string& path, bool loop) {
    const std::string full = resolve(path);
    const uint32_t id = nextId();
    _backend->playEffect(id, path, full, loop);
    return id;
}

void AudioEngine::stopEffect(uint32_t id) {
    if (id == 0 || id == kInvalidId) return;  // never handed out
    _pausedByAll.erase(std::remove(_pausedByAll.begin(), _pausedByAll.end(), id), _pausedByAll.end());
    _backend->stopEffect(id);
}

void AudioEngine::pauseEffect(uint32_t id) {
    if (id == 0 || id == kInvalidId) return;
    _backend->pauseEffect(id);
}

void AudioEngine::resumeEffect(uint32_t id) {
    if (id == 0 || id == kInvalidId) return;
    // Once resumed on its own, the effect leaves the set; if it is then paused singly, a later
    // resume-all leaves it paused.
    _pausedByAll.erase(std::remove(_pausedByAll.begin(), _pausedByAll.end(), id), _pausedByAll.end());
    _backend->resumeEffect(id);
}

bool AudioEngine::isEffectPlaying(uint32_t id) const { return _backend->isEffectPlaying(id); }

void AudioEngine::pauseAllEffects() {
    // A second pause-all while paused keeps the first set (nothing is playing by then anyway).
    std::vector<uint32_t> playing = _backend->playingEffects();
    for (uint32_t id : playing)
        if (std::find(_pausedByAll.begin(), _pausedByAll.end(), id) == _pausedByAll.end()) _pausedByAll.push_back(id);
    _backend->pauseAllEffects(playing);
}

void AudioEngine::resumeAllEffects() {
    std::vector<uint32_t> ids;
    // The set is emptied before the backend is called, so a second resume-all passes an empty
    // list.
    ids.swap(_pausedByAll);
    _backend->resumeAllEffects(ids);
}

void AudioEngine::stopAllEffects() {
    _pausedByAll.clear();
    _backend->stopAllEffects();
}

void AudioEngine::setEffectsVolume(float volume) {
    _effectsVolume = clamp01(volume);
    _backend->setEffectsVolume(_effectsVolume);
}

void AudioEngine::preload(const std::string& path) {
    const std::string full = resolve(path);
    if (!full.empty()) _backend->preload(full);
}

void AudioEngine::playMusic(const std::string& path, bool loop) {
    const std::string full = resolve(path);
    // Kept even when the file is bad, so musicPath names the requested track although it is
    // silent.
    _musicPath = path;
    _backend->playMusic(path, full, loop);
}

void AudioEngine::stopMusic() {
    _musicPath.clear();
    _backend->stopMusic();
}

void AudioEngine::pauseMusic() { _backend->pauseMusic(); }
void AudioEngine::resumeMusic() { _backend->resumeMusic(); }
bool AudioEngine::isMusicPlaying() const { return _backend->isMusicPlaying(); }

void AudioEngine::setMusicVolume(float volume) {
    _musicVolume = clamp01(volume);
    _backend->setMusicVolume(_musicVolume);
}

}  // namespace eng
