/*
 * Wraps another audio backend: each call here goes to _inner first, with its arguments unchanged,
 * and is then logged as one line, so _inner must be set before any call.
 */
#include "LoggedAudioBackend.h"

#include "engine/base/Log.h"

namespace eng::desktop {

// The line gives the short name, not the full path, and the loop flag as 1 or 0.
void LoggedAudioBackend::playEffect(uint32_t id, const std::string& name, const std::string& fullPath, bool loop) {
    _inner->playEffect(id, name, fullPath, loop);
    log("Audio: effect %s loop=%d id=%u", name.c_str(), loop ? 1 : 0, id);
}

void LoggedAudioBackend::stopEffect(uint32_t id) {
    _inner->stopEffect(id);
    log("Audio: stop %u", id);
}

// The ids are passed on but don't appear in the log.
void LoggedAudioBackend::pauseAllEffects(const std::vector<uint32_t>& ids) {
    _inner->pauseAllEffects(ids);
    log("Audio: pause all");
}

void LoggedAudioBackend::resumeAllEffects(const std::vector<uint32_t>& ids) {
    _inner->resumeAllEffects(ids);
    log("Audio: resume all");
}

void LoggedAudioBackend::stopAllEffects() {
    _inner->stopAllEffects();
    log("Audio: stop all");
}

void LoggedAudioBackend::playMusic(const std::string& name, const std::string& fullPath, bool loop) {
    _inner->playMusic(name, fullPath, loop);
    log("Audio: music %s", name.c_str());
}

void LoggedAudioBackend::setMusicVolume(float volume) {
    _inner->setMusicVolume(volume);
    // %g drops trailing zeros, so 0.5 is logged as 0.5 and 1.0 as 1.
    log("Audio: music volume %g", static_cast<double>(volume));
}

}  // namespace eng::desktop
