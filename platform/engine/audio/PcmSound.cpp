/*
 * Loads an MP3 into memory as interleaved 16-bit samples and resamples such sounds to another rate
 * and channel count. Decoding restricts libmpg123 to 16-bit mono or stereo, reads the chosen
 * format, locks it and then appends blocks until the stream ends. Conversion walks the output
 * frames, maps each to a fractional source position and interpolates over four neighbouring
 * frames, with loops wrapping round at the ends and one-shots reading silence there.
 */
#include "engine/audio/PcmSound.h"

#include <mpg123.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace eng {

bool decodeMpegAudio(const std::string& path, PcmSound& out, std::string& error) {
    out = PcmSound();
    static const bool initialised = mpg123_init() == MPG123_OK;
    if (!initialised) {
        error = "libmpg123 did not start";
        return false;
    }
    int err = MPG123_OK;
    std::unique_ptr<mpg123_handle, void (*)(mpg123_handle*)> h(mpg123_new(nullptr, &err), mpg123_delete);
    if (!h) {
        error = mpg123_plain_strerror(err);
        return false;
    }
    // Gapless decoding is libmpg123's default; it is asked for anyway, since loops rely on it.
    mpg123_param(h.get(), MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_GAPLESS, 0.0);
    const long* rates = nullptr;
    size_t rateCount = 0;
    mpg123_rates(&rates, &rateCount);
    // A new handle accepts other encodings too; clearing them first leaves 16-bit as the only one
    // it can pick.
    mpg123_format_none(h.get());
    for (size_t i = 0; i < rateCount; ++i)
        mpg123_format(h.get(), rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    if (mpg123_open(h.get(), path.c_str()) != MPG123_OK) {
        error = mpg123_strerror(h.get());
        return false;
    }
    int encoding = 0;
    if (mpg123_getformat(h.get(), &out.rate, &out.channels, &encoding) != MPG123_OK || out.rate <= 0 ||
        encoding != MPG123_ENC_SIGNED_16) {
        error = "no 16-bit output format";
        mpg123_close(h.get());
        return false;
    }
    // The format is fixed from here on, so a later frame cannot change it under us.
    mpg123_format_none(h.get());
    mpg123_format(h.get(), out.rate, out.channels, MPG123_ENC_SIGNED_16);
    std::vector<unsigned char> buf(1 << 15);
    int rc = MPG123_OK;
    do {
        size_t done = 0;
        rc = mpg123_read(h.get(), buf.data(), buf.size(), &done);
        const auto* s = reinterpret_cast<const int16_t*>(buf.data());
        // Stored before rc is tested, because the last read can return data together with
        // MPG123_DONE. done counts bytes, so a full buffer of 32768 gives 16384 samples.
        out.samples.insert(out.samples.end(), s, s + done / 2);
    } while (rc == MPG123_OK || rc == MPG123_NEW_FORMAT);
    const bool ok = rc == MPG123_DONE && !out.samples.empty();
    if (!ok) error = rc == MPG123_DONE ? "no audio frames" : mpg123_strerror(h.get());
    mpg123_close(h.get());
    return ok;
}

PcmSound convertPcm(const PcmSound& in, long rate, int channels, bool loop) {
    PcmSound out;
    out.rate = rate;
    out.channels = channels;
    const size_t n = in.frames();
    if (n == 0 || in.rate <= 0 || rate <= 0 || channels <= 0) return out;
    const auto inChannels = static_cast<size_t>(in.channels);
    const auto outChannels = static_cast<size_t>(channels);
    const double ratio = static_cast<double>(rate) / static_cast<double>(in.rate);
    // 100 frames from 44100 to 48000 come to 108.84, so 109; a loop then steps 100/109 = 0.9174
    // source frames, a one-shot 0.91875. At least one frame comes out.
    const auto frames = static_cast<size_t>(std::max(1L, std::lround(static_cast<double>(n) * ratio)));
    // A loop's n frames map onto exactly `frames` frames (its pitch moves by under half a frame).
    const double step = loop ? static_cast<double>(n) / static_cast<double>(frames) : 1.0 / ratio;
    const auto count = static_cast<long>(n);
    auto at = [&](long frame, size_t ch) -> double {
        // The second modulo handles negatives: with count 100, frame -1 gives -1, then 99, the
        // loop's last frame.
        if (loop) frame = ((frame % count) + count) % count;
        else if (frame < 0 || frame >= count) return 0.0;
        return in.samples[static_cast<size_t>(frame) * inChannels + ch];
    };
    auto source = [&](long frame, size_t outCh) -> double {
        if (outChannels == 1 && inChannels > 1) {
            double sum = 0;
            for (size_t c = 0; c < inChannels; ++c) sum += at(frame, c);
            return sum / static_cast<double>(inChannels);
        }
        return at(frame, inChannels == 1 ? 0 : outCh % inChannels);
    };
    out.samples.resize(frames * outChannels);
    for (size_t j = 0; j < frames; ++j) {
        // Computed from j each time rather than summed, so rounding errors do not build up.
        const double x = static_cast<double>(j) * step;
        const auto i = static_cast<long>(std::floor(x));
        const double f = x - static_cast<double>(i);
        for (size_t c = 0; c < outChannels; ++c) {
            const double p0 = source(i - 1, c), p1 = source(i, c), p2 = source(i + 1, c), p3 = source(i + 2, c);
            // Catmull-Rom through p1 (f = 0) and p2 (f = 1)
            const double v =
                p1 + 0.5 * f * (p2 - p0 + f * (2 * p0 - 5 * p1 + 4 * p2 - p3 + f * (3 * (p1 - p2) + p3 - p0)));
            // The cubic can overshoot: neighbours 0, 32767, 32767, 0 at f = 0.5 give 36863, which
            // would not fit in 16 bits without the clamp.
            out.samples[j * outChannels + c] = static_cast<int16_t>(std::clamp(std::lround(v), -32768L, 32767L));
        }
    }
    return out;
}

}  // namespace eng
