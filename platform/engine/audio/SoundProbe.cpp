/*
 * Reads the first bytes of a file and picks a prober from them: RIFF/WAVE goes to the chunk walk,
 * Ogg is answered at once, and the rest is given to libmpg123. Failures come back as a default
 * SoundInfo, not decodable and of length 0. No state is kept between calls except the one-time
 * libmpg123 initialisation.
 */
#include "engine/audio/SoundProbe.h"

#include <mpg123.h>

#include <cstdint>
#include <cstring>
#include <fstream>

namespace eng {
namespace {

// Builds the value byte by byte, so it does not depend on the host's byte order: 44 AC 00 00 (hex)
// gives 44100.
uint32_t le32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

// Walks the RIFF chunks for the byte rate and the data size.
SoundInfo probeWav(std::ifstream& in) {
    SoundInfo info;
    // Skips "RIFF", the size field and "WAVE"; the first chunk header follows.
    in.seekg(12);
    uint32_t byteRate = 0;
    unsigned char hdr[8];
    while (in.read(reinterpret_cast<char*>(hdr), 8)) {
        const uint32_t size = le32(hdr + 4);
        if (std::memcmp(hdr, "fmt ", 4) == 0) {
            unsigned char fmt[16];
            if (size < 16 || !in.read(reinterpret_cast<char*>(fmt), 16)) return info;
            byteRate = le32(fmt + 8);
            // Skips what is left of a longer fmt chunk. Chunks are padded to even length, so a
            // size of 17 skips 1 byte plus 1 pad byte.
            in.seekg(static_cast<std::streamoff>(size - 16 + (size & 1)), std::ios::cur);
        } else if (std::memcmp(hdr, "data", 4) == 0) {
            // No usable fmt chunk came before the data, so the length cannot be worked out; this
            // also prevents a division by zero.
            if (byteRate == 0) return info;
            info.decodable = true;
            // Uses the size the header declares: 176400 bytes at 88200 bytes per second last 2
            // seconds.
            info.duration = static_cast<double>(size) / byteRate;
            return info;
        } else {
            in.seekg(static_cast<std::streamoff>(size + (size & 1)), std::ios::cur);
        }
    }
    return info;
}

SoundInfo probeMp3(const std::string& path) {
    static const bool initialised = mpg123_init() == MPG123_OK;
    SoundInfo info;
    if (!initialised) return info;
    int err = 0;
    mpg123_handle* mh = mpg123_new(nullptr, &err);
    if (!mh) return info;
    mpg123_param(mh, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
    long rate = 0;
    int channels = 0, encoding = 0;
    // The scan walks the whole file so that mpg123_length is exact rather than estimated. That
    // length counts samples per channel, so dividing by the rate alone gives seconds: 441000 at
    // 44100 is 10.
    if (mpg123_open(mh, path.c_str()) == MPG123_OK && mpg123_scan(mh) == MPG123_OK &&
        mpg123_getformat(mh, &rate, &channels, &encoding) == MPG123_OK && rate > 0) {
        const off_t samples = mpg123_length(mh);
        if (samples > 0) {
            info.decodable = true;
            info.duration = static_cast<double>(samples) / static_cast<double>(rate);
        }
    }
    // Every path after a successful mpg123_new comes through here, so the handle is not leaked on
    // failure.
    mpg123_close(mh);
    mpg123_delete(mh);
    return info;
}

}  // namespace

SoundInfo probeSound(const std::string& fullPath) {
    std::ifstream in(fullPath, std::ios::binary);
    if (!in) return {};
    unsigned char head[12] = {};
    in.read(reinterpret_cast<char*>(head), sizeof head);
    const std::streamsize got = in.gcount();
    if (got == 12 && std::memcmp(head, "RIFF", 4) == 0 && std::memcmp(head + 8, "WAVE", 4) == 0) {
        in.clear();
        return probeWav(in);
    }
    if (got >= 4 && std::memcmp(head, "OggS", 4) == 0) return {true, 0.0};
    // Too short to hold any of the signatures, so libmpg123 is not asked.
    if (got < 4) return {};
    return probeMp3(fullPath);
}

}  // namespace eng
