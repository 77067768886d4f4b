// Test access to the recorded audio: install the recording backend and read what was played.
#pragma once

#include <string>
#include <vector>

#include "engine/audio/RecordingAudioBackend.h"

namespace eng {

class AudioRecording {
public:
    // Puts a fresh recording backend into the audio engine and returns it.
    static RecordingAudioBackend* install(bool logging = true);
    // The engine's recording backend; installs one if the engine has another backend.
    static RecordingAudioBackend* backend();

    static const std::vector<AudioEntry>& entries();
    static std::vector<AudioEntry> entriesOf(AudioCall call);
    // The paths of the playEffect entries, in call order.
    static std::vector<std::string> effectPaths();
    static std::vector<LiveEffect> liveEffects();
    static std::vector<LiveEffect> liveLoops();
    // Whether a loop of this path is live.
    static bool isLooping(const std::string& path);
    static void clear();
    static void setLogging(bool on);

    // One readable line per entry, for failure messages.
    static std::string describe(const AudioEntry& e);
    static std::string describeAll();
};

}  // namespace eng
