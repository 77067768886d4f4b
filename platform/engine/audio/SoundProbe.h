// Looks at a sound file's content (not its name) to tell whether it decodes and how long it lasts.
#pragma once

#include <string>

namespace eng {

struct SoundInfo {
    bool decodable = false;
    double duration = 0.0;  // seconds; 0 when not known
};

// WAV from its header, MP3 through libmpg123; Ogg is taken as decodable of unknown length.
SoundInfo probeSound(const std::string& fullPath);

}  // namespace eng
