/*
 * Simulates playback by arithmetic on a clock and keeps a list of the calls made. The play, stop,
 * pause and resume calls for effects, stop-all aside, first prune one-shots that have run out,
 * then record an entry stamped with the current frame and time, then change the live map using
 * that same time. The queries are const and cannot prune, so they test for finished tracks
 * themselves. Music follows the same timing rules in one separate track, with _musicActive telling
 * whether a file is behind it.
 */
#include "engine/audio/RecordingAudioBackend.h"

#include "engine/base/Log.h"
#include "engine/base/Types.h"

#if __has_include("engine/node/Director.h")
#include "engine/node/Director.h"
#define ENG_AUDIO_HAS_DIRECTOR 1
#else
#define ENG_AUDIO_HAS_DIRECTOR 0
#endif

namespace eng {
namespace {

// The director's frame counter and clock; the only place this backend touches the director.
RecordingAudioBackend::ClockReading directorClock() {
#if ENG_AUDIO_HAS_DIRECTOR
    Director* d = Director::getInstance();
    return {static_cast<uint64_t>(d->getFrameIndex()), d->getTotalTime()};
#else
    // Without a director the clock stands at 0, so a one-shot with a real length stays live until
    // stopped unless setClock supplies the time.
    return {};
#endif
}

}  // namespace

const char* audioCallName(AudioCall call) {
    switch (call) {
        case AudioCall::PlayEffect: return "playEffect";
        case AudioCall::StopEffect: return "stopEffect";
        case AudioCall::StopAll: return "stopAll";
        case AudioCall::PauseAll: return "pauseAll";
        case AudioCall::ResumeAll: return "resumeAll";
        case AudioCall::PlayMusic: return "playMusic";
        case AudioCall::StopMusic: return "stopMusic";
        case AudioCall::Volume: return "volume";
        case AudioCall::MusicVolume: return "musicVolume";
        case AudioCall::PauseEffect: return "pauseEffect";
        case AudioCall::ResumeEffect: return "resumeEffect";
        case AudioCall::PauseMusic: return "pauseMusic";
        case AudioCall::ResumeMusic: return "resumeMusic";
    }
    return "?";
}

RecordingAudioBackend::RecordingAudioBackend(bool logging) : _logging(logging) {}

void RecordingAudioBackend::setClock(Clock clock) { _clock = std::move(clock); }

RecordingAudioBackend::ClockReading RecordingAudioBackend::now() const { return _clock ? _clock() : directorClock(); }

// Seconds of sound played so far. A track started at 10 and paused at 12 has played = 2; resumed
// at 20, it has since = 20, so at 21 it has been heard for 2 + 1 = 3 seconds and the pause does
// not count.
double RecordingAudioBackend::heard(const Track& t, double time) const {
    return t.paused ? t.played : t.played + (time - t.since);
}

// A loop does not finish by time, so it leaves the live map only when stopped. The kTimeEps margin
// absorbs rounding in the time arithmetic.
bool RecordingAudioBackend::finished(const Track& t, double time) const {
    return !t.loop && heard(t, time) >= t.duration - kTimeEps;
}

void RecordingAudioBackend::prune() {
    const double t = now().time;
    for (auto it = _live.begin(); it != _live.end();)
        it = finished(it->second, t) ? _live.erase(it) : std::next(it);
}

// The reference points into _entries and holds only until the next record or clearEntries, so
// callers finish with it before either.
AudioEntry& RecordingAudioBackend::record(AudioCall call) {
    const ClockReading c = now();
    AudioEntry e;
    e.frame = c.frame;
    e.time = c.time;
    e.call = call;
    e.result = "ok";
    _entries.push_back(std::move(e));
    return _entries.back();
}

// Each path is probed once and the result kept, failures included, so a file changed on disk later
// is not noticed.
const SoundInfo& RecordingAudioBackend::info(const std::string& fullPath) {
    auto it = _probed.find(fullPath);
    if (it == _probed.end()) it = _probed.emplace(fullPath, probeSound(fullPath)).first;
    return it->second;
}

bool RecordingAudioBackend::canDecode(const std::string& fullPath) { return info(fullPath).decodable; }

void RecordingAudioBackend::preload(const std::string& fullPath) { info(fullPath); }

void RecordingAudioBackend::playEffect(uint32_t id, const std::string& name, const std::string& fullPath, bool loop) {
    prune();
    AudioEntry& e = record(AudioCall::PlayEffect);
    e.path = name;
    e.loop = loop;
    e.id = id;
    if (fullPath.empty()) {
        e.result = "missing";
    } else {
        Track t;
        t.path = name;
        t.loop = loop;
        t.duration = info(fullPath).duration;
        t.since = e.time;
        // A one-shot of duration 0 counts as finished at once and is not made live, though its
        // entry still says "ok".
        if (!finished(t, e.time)) _live[id] = t;
    }
    if (_logging) log("Audio: effect %s loop=%d id=%u", name.c_str(), loop ? 1 : 0, id);
}

void RecordingAudioBackend::stopEffect(uint32_t id) {
    // Pruning first makes a one-shot that has run out report "not playing" instead of a successful
    // stop.
    prune();
    AudioEntry& e = record(AudioCall::StopEffect);
    e.id = id;
    auto it = _live.find(id);
    if (it != _live.end()) {
        e.path = it->second.path;
        e.loop = it->second.loop;
        _live.erase(it);
    } else {
        e.result = "not playing";
    }
    if (_logging) log("Audio: stop %u", id);
}

void RecordingAudioBackend::pauseEffect(uint32_t id) {
    prune();
    AudioEntry& e = record(AudioCall::PauseEffect);
    e.id = id;
    auto it = _live.find(id);
    if (it == _live.end() || it->second.paused) {
        e.result = "not playing";
        return;
    }
    // Must come before paused is set: heard returns just the old played for a paused track, and
    // the current run would be lost.
    it->second.played = heard(it->second, e.time);
    it->second.paused = true;
}

void RecordingAudioBackend::resumeEffect(uint32_t id) {
    prune();
    AudioEntry& e = record(AudioCall::ResumeEffect);
    e.id = id;
    auto it = _live.find(id);
    if (it == _live.end() || !it->second.paused) {
        e.result = "not paused";
        return;
    }
    it->second.since = e.time;
    it->second.paused = false;
}

bool RecordingAudioBackend::isEffectPlaying(uint32_t id) const {
    auto it = _live.find(id);
    return it != _live.end() && !it->second.paused && !finished(it->second, now().time);
}

std::vector<uint32_t> RecordingAudioBackend::playingEffects() const {
    const double t = now().time;
    std::vector<uint32_t> ids;
    for (const auto& [id, track] : _live)
        if (!track.paused && !finished(track, t)) ids.push_back(id);
    return ids;
}

std::vector<LiveEffect> RecordingAudioBackend::liveEffects() const {
    const double t = now().time;
    std::vector<LiveEffect> out;
    for (const auto& [id, track] : _live)
        if (!finished(track, t)) out.push_back({id, track.path, track.loop, track.paused, track.duration});
    return out;
}

std::vector<LiveEffect> RecordingAudioBackend::liveLoops() const {
    std::vector<LiveEffect> out;
    for (LiveEffect& e : liveEffects())
        if (e.loop) out.push_back(std::move(e));
    return out;
}

void RecordingAudioBackend::pauseAllEffects(const std::vector<uint32_t>& ids) {
    prune();
    // One time serves the whole group, so effects paused together stop at the same instant.
    const double t = record(AudioCall::PauseAll).time;
    for (uint32_t id : ids) {
        auto it = _live.find(id);
        if (it == _live.end() || it->second.paused) continue;
        it->second.played = heard(it->second, t);
        it->second.paused = true;
    }
    if (_logging) log("Audio: pause all");
}

void RecordingAudioBackend::resumeAllEffects(const std::vector<uint32_t>& ids) {
    prune();
    const double t = record(AudioCall::ResumeAll).time;
    for (uint32_t id : ids) {
        auto it = _live.find(id);
        // Ids that finished, were stopped or were already resumed since the pause are skipped;
        // resetting since for a running effect would drop the seconds of its current run.
        if (it == _live.end() || !it->second.paused) continue;
        it->second.since = t;
        it->second.paused = false;
    }
    if (_logging) log("Audio: resume all");
}

void RecordingAudioBackend::stopAllEffects() {
    record(AudioCall::StopAll);
    _live.clear();
    if (_logging) log("Audio: stop all");
}

void RecordingAudioBackend::setEffectsVolume(float volume) {
    record(AudioCall::Volume).value = volume;
    _effectsVolume = volume;
}

void RecordingAudioBackend::playMusic(const std::string& name, const std::string& fullPath, bool loop) {
    AudioEntry& e = record(AudioCall::PlayMusic);
    e.path = name;
    e.loop = loop;
    // A fresh track clears the pause and played time of the previous one, so new music starts from
    // zero even if the old was paused.
    _music = Track();
    _music.path = name;
    _music.loop = loop;
    _music.since = e.time;
    // Only a resolved file makes music active; for a missing one the name is still kept, so
    // musicTrack reports it while isMusicPlaying is false.
    _musicActive = !fullPath.empty();
    if (_musicActive) {
        _music.duration = info(fullPath).duration;
    } else {
        e.result = "missing";
    }
    if (_logging) log("Audio: music %s", name.c_str());
}

void RecordingAudioBackend::stopMusic() {
    AudioEntry& e = record(AudioCall::StopMusic);
    e.path = _music.path;
    _music = Track();
    _musicActive = false;
}

void RecordingAudioBackend::pauseMusic() {
    AudioEntry& e = record(AudioCall::PauseMusic);
    e.path = _music.path;
    // The entry stays "ok" even when there is nothing to pause.
    if (!_musicActive || _music.paused) return;
    _music.played = heard(_music, e.time);
    _music.paused = true;
}

void RecordingAudioBackend::resumeMusic() {
    AudioEntry& e = record(AudioCall::ResumeMusic);
    e.path = _music.path;
    if (!_musicActive || !_music.paused) return;
    _music.since = e.time;
    _music.paused = false;
}

bool RecordingAudioBackend::isMusicPlaying() const {
    return _musicActive && !_music.paused && !finished(_music, now().time);
}

void RecordingAudioBackend::setMusicVolume(float volume) {
    record(AudioCall::MusicVolume).value = volume;
    _musicVolume = volume;
    if (_logging) log("Audio: music volume %g", static_cast<double>(volume));
}

}  // namespace eng
