/*
 * Makes arbitrary bytes fit to show in a message. shownText copies printable ASCII, asks
 * printableSequence about anything else, and escapes one byte at a time where that finds no valid
 * character.
 */
#include "TextParse.h"

#include <cstdio>

namespace eng::desktop {
namespace {

// The length of the UTF-8 sequence of one printable character at text[i], or 0.
size_t printableSequence(std::string_view text, size_t i) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char c = byte(i);
    const size_t len = c >= 0xc2 && c <= 0xdf ? 2 : c >= 0xe0 && c <= 0xef ? 3 : c >= 0xf0 && c <= 0xf4 ? 4 : 0;
    if (len == 0 || i + len > text.size()) return 0;
    // The mask drops the length bits of the first byte. For c3 a9 it leaves 3, and the loop makes
    // (3 << 6) | 0x29 = 0xe9.
    uint32_t cp = c & (0x7f >> len);
    for (size_t k = 1; k < len; ++k) {
        if ((byte(i + k) & 0xc0) != 0x80) return 0;
        cp = (cp << 6) | (byte(i + k) & 0x3f);
    }
    // The least code point for each length refuses overlong forms: e0 80 80 decodes to 0, below
    // 0x800.
    static constexpr uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    const bool valid = cp >= kLeast[len] && cp <= 0x10ffff && !(cp >= 0xd800 && cp <= 0xdfff);
    const bool control = cp <= 0x9f;  // the second block of control characters
    return valid && !control ? len : 0;
}

}  // namespace

std::string shownText(std::string_view text, size_t maxBytes) {
    std::string out;
    size_t i = 0;
    // The limit counts bytes of the input; an escaped byte takes four characters in the result.
    while (i < text.size() && i < maxBytes) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x7f) {
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        if (const size_t len = printableSequence(text, i); len > 0) {
            if (i + len > maxBytes) break;  // a character is never cut in two
            out.append(text.substr(i, len));
            i += len;
            continue;
        }
        char escaped[8];
        std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
        out += escaped;
        ++i;
    }
    if (i < text.size()) out += "... (" + std::to_string(text.size() - i) + " more bytes)";
    return out;
}

}  // namespace eng::desktop
