/*
 * Gives tests a view of the calls the audio engine received. Every query goes through backend(),
 * which asks the engine for its current backend each time and installs a recording one if it finds
 * another kind, so no pointer is cached here. A query can therefore replace the engine's backend,
 * and its answer then comes from a fresh recorder. The describe functions turn entries into text.
 */
#include "testing/AudioRecording.h"

#include <cstdio>
#include <memory>

#include "engine/audio/AudioEngine.h"

namespace eng {

RecordingAudioBackend* AudioRecording::install(bool logging) {
    auto backend = std::make_unique<RecordingAudioBackend>(logging);
    // Taken before the move, which empties the unique_ptr. The engine owns the backend, so this
    // pointer must not be deleted or used after another backend replaces it.
    RecordingAudioBackend* raw = backend.get();
    AudioEngine::getInstance()->setBackend(std::move(backend));
    return raw;
}

RecordingAudioBackend* AudioRecording::backend() {
    auto* r = dynamic_cast<RecordingAudioBackend*>(AudioEngine::getInstance()->getBackend());
    return r ? r : install();
}

const std::vector<AudioEntry>& AudioRecording::entries() { return backend()->entries(); }

std::vector<AudioEntry> AudioRecording::entriesOf(AudioCall call) {
    std::vector<AudioEntry> out;
    for (const AudioEntry& e : entries())
        if (e.call == call) out.push_back(e);
    return out;
}

std::vector<std::string> AudioRecording::effectPaths() {
    std::vector<std::string> out;
    for (const AudioEntry& e : entries())
        if (e.call == AudioCall::PlayEffect) out.push_back(e.path);
    return out;
}

std::vector<LiveEffect> AudioRecording::liveEffects() { return backend()->liveEffects(); }
std::vector<LiveEffect> AudioRecording::liveLoops() { return backend()->liveLoops(); }

bool AudioRecording::isLooping(const std::string& path) {
    // Paths are compared exactly, so the caller must spell the path as the backend recorded it.
    for (const LiveEffect& e : liveLoops())
        if (e.path == path) return true;
    return false;
}

void AudioRecording::clear() { backend()->clearEntries(); }
void AudioRecording::setLogging(bool on) { backend()->setLogging(on); }

std::string AudioRecording::describe(const AudioEntry& e) {
    char head[96];
    std::snprintf(head, sizeof head, "frame %llu t=%.4f %s", static_cast<unsigned long long>(e.frame), e.time,
                  audioCallName(e.call));
    std::string s = head;
    if (!e.path.empty()) s += " \"" + e.path + "\"";
    // A looping play with id 3 gets " loop id=3" after its path; an id of 0 is left out.
    if (e.call == AudioCall::PlayEffect || e.call == AudioCall::PlayMusic) s += e.loop ? " loop" : " once";
    if (e.id) s += " id=" + std::to_string(e.id);
    if (e.call == AudioCall::Volume || e.call == AudioCall::MusicVolume) {
        char v[32];
        std::snprintf(v, sizeof v, " %g", static_cast<double>(e.value));
        s += v;
    }
    if (e.result != "ok") s += " (" + e.result + ")";
    return s;
}

std::string AudioRecording::describeAll() {
    std::string s;
    for (const AudioEntry& e : entries()) s += describe(e) + "\n";
    return s;
}

}  // namespace eng
