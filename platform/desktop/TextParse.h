// Strict number parsing for the command line and scripts (the whole text must be the number),
// times as frame counts, and user text made safe to show in a message.
#pragma once

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace eng::desktop {

// The program's fixed step: game time advances in frames of this length.
inline constexpr double kFrameInterval = 1.0 / 60.0;
// The longest time a run, a wait or an expect may take (over 30,000 years), and the most frames
// any time may count: frame counts and their sums stay exact and far from overflowing.
inline constexpr double kMaxSeconds = 1e12;
inline constexpr double kMaxFrames = 9007199254740992.0;  // 2^53

// Frames a duration of S seconds takes: ceil(S / interval), within a microsecond; 0 for S <= 0.
// False for a time beyond kMaxSeconds or a count beyond kMaxFrames.
inline bool framesFor(double seconds, double interval, long long& frames) {
    frames = 0;
    if (!(seconds > 0) || !(interval > 0)) return true;
    if (!(seconds <= kMaxSeconds)) return false;
    const double n = std::ceil(seconds / interval - 1e-6);
    if (!(n <= kMaxFrames)) return false;
    frames = static_cast<long long>(n);
    return true;
}

// A finite decimal number ("1", "-2.5", "1e3"); no hex, no inf or nan, no trailing text.
inline bool parseFiniteDouble(const std::string& text, double& out) {
    if (text.empty()) return false;
    for (char c : text) {
        bool ok = (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E';
        if (!ok) return false;
    }
    errno = 0;
    char* end = nullptr;
    double v = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size() || errno == ERANGE || !std::isfinite(v)) return false;
    out = v;
    return true;
}

// An unsigned decimal integer that fits in 64 bits.
inline bool parseUnsigned(const std::string& text, uint64_t& out) {
    if (text.empty() || text.size() > 20) return false;
    uint64_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        uint64_t d = static_cast<uint64_t>(c - '0');
        if (v > (UINT64_MAX - d) / 10) return false;
        v = v * 10 + d;
    }
    out = v;
    return true;
}

// Text from the user as a message may show it: at most maxBytes bytes of it (then "..." and how
// many bytes were left out), control bytes and bytes that are not UTF-8 written as \xNN.
std::string shownText(std::string_view text, size_t maxBytes = 200);

}  // namespace eng::desktop
