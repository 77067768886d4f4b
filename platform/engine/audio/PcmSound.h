// Whole sounds in memory as 16-bit samples: decoding MPEG audio (MP3) with libmpg123, and
// converting to the mixer's rate and channel count.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace eng {

struct PcmSound {
    long rate = 0;
    int channels = 0;
    std::vector<int16_t> samples;  // interleaved
    size_t frames() const { return channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0; }
};

// Decodes a whole MP3. The encoder's delay and padding recorded in the file's info tag are
// trimmed, so a file made from N samples gives back N samples: a loop then repeats without a
// silent gap. False when the file does not decode; error then says why.
bool decodeMpegAudio(const std::string& path, PcmSound& out, std::string& error);

// The sound at another rate and channel count (cubic interpolation; a mono source is copied to
// every channel, a mix to one channel averages). A loop is read cyclically and spread over a
// whole number of frames, so that it stays seamless at any rate; a one-shot keeps its timing.
PcmSound convertPcm(const PcmSound& in, long rate, int channels, bool loop);

}  // namespace eng
