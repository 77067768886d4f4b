// The generated sounds as they decode: loops repeat seamlessly at their listed length, the
// effects (and the voice-overs) share one loudness without clipping, and each music track is a
// long tune rather than one phrase repeated.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "ContentSupport.h"

namespace content {
namespace {

double toDb(double linear) { return 20.0 * std::log10(std::max(linear, 1e-9)); }

// RMS of samples [from, to) in dBFS.
double rmsDb(const std::vector<int16_t>& s, size_t from, size_t to) {
    double sum = 0;
    for (size_t i = from; i < to; ++i) sum += static_cast<double>(s[i]) * s[i];
    return toDb(std::sqrt(sum / static_cast<double>(std::max<size_t>(1, to - from))) / 32768.0);
}

// Gated loudness in dBFS: the RMS of the 10 ms blocks within 20 dB of the loudest block, so that
// the pauses between a sound's events (a rattle, a ratchet) do not pull it down.
double loudnessDb(const Sound& s) {
    const size_t w = static_cast<size_t>(s.rate / 100);
    std::vector<double> blocks;
    for (size_t i = 0; i + w <= s.samples.size(); i += w) {
        double sum = 0;
        for (size_t k = i; k < i + w; ++k) sum += static_cast<double>(s.samples[k]) * s.samples[k];
        blocks.push_back(sum / static_cast<double>(w));
    }
    if (blocks.empty()) return -200;
    const double top = *std::max_element(blocks.begin(), blocks.end());
    double sum = 0;
    size_t n = 0;
    for (double b : blocks)
        if (b >= top * 0.01) sum += b, ++n;
    return toDb(std::sqrt(sum / static_cast<double>(n)) / 32768.0);
}

Sound decoded(const Item& it) {
    Sound s;
    std::string err;
    EXPECT_TRUE(decodeMp3(contentRoot() / it.name, s, err)) << it.name << ": " << err;
    EXPECT_EQ(s.channels, 1) << it.name;
    return s;
}

bool isEffect(const Item& it) {
    return it.section == "sounds" && it.entry->contains("synth") && it.entry->at("synth") != "music";
}
bool isVoice(const Item& it) {
    return it.section == "sounds" && !it.entry->contains("synth") && !it.entry->value("silent", false);
}

TEST(SoundContent, LoopsRepeatAtTheirLengthWithoutAGapOrAJump) {
    size_t loops = 0;
    for (const auto& it : items()) {
        if (it.section != "sounds" || !it.entry->value("loop", false)) continue;
        ++loops;
        const Sound s = decoded(it);
        if (s.samples.empty()) continue;
        // Exactly the length made: no encoder delay or padding left to play as silence.
        const auto want = static_cast<size_t>(std::lround(it.entry->at("dur").get<double>() * s.rate));
        EXPECT_EQ(s.frames, want) << it.name;

        const size_t w = static_cast<size_t>(s.rate / 100), n = s.samples.size();
        const double level = loudnessDb(s);
        const double head = rmsDb(s.samples, 0, w), tail = rmsDb(s.samples, n - w, n);
        EXPECT_GT(head, std::max(-45.0, level - 30)) << it.name << " starts silent (" << head << " dBFS)";
        EXPECT_GT(tail, std::max(-45.0, level - 30)) << it.name << " ends silent (" << tail << " dBFS)";

        // Across the seam the wave steps no further than it does next to it.
        int steepest = 0;
        for (size_t i = 0; i + 1 < w; ++i) {
            steepest = std::max(steepest, std::abs(s.samples[i + 1] - s.samples[i]));
            steepest = std::max(steepest, std::abs(s.samples[n - 1 - i] - s.samples[n - 2 - i]));
        }
        EXPECT_LE(std::abs(s.samples[0] - s.samples[n - 1]), steepest + 64) << it.name << " clicks at the seam";
    }
    EXPECT_GE(loops, 14u);
}

TEST(SoundContent, EffectsAndVoicesShareOneLoudnessWithoutClipping) {
    struct Group {
        Group(const char* w, bool (*m)(const Item&)) : what(w), member(m) {}
        const char* what;
        bool (*member)(const Item&);
        double quietest = 1e9, loudest = -1e9;
        std::string quietestName, loudestName;
    };
    std::vector<Group> groups = {Group("effects", isEffect), Group("voice-overs", isVoice)};
    for (const auto& it : items()) {
        for (Group& g : groups) {
            if (!g.member(it)) continue;
            const Sound s = decoded(it);
            if (s.samples.empty()) continue;
            const auto clipped = std::count_if(s.samples.begin(), s.samples.end(),
                                               [](int16_t v) { return v >= 32767 || v <= -32767; });
            EXPECT_EQ(clipped, 0) << it.name << " clips";
            const double db = loudnessDb(s);
            if (db < g.quietest) g.quietest = db, g.quietestName = it.name;
            if (db > g.loudest) g.loudest = db, g.loudestName = it.name;
        }
    }
    for (const Group& g : groups) {
        EXPECT_LE(g.loudest - g.quietest, 3.0) << g.what << ": " << g.quietestName << " at " << g.quietest
                                               << " dBFS, " << g.loudestName << " at " << g.loudest << " dBFS";
        EXPECT_GT(g.quietest, -24.0) << g.what << " are too quiet";
    }
}

// Normalised correlation of the track with itself shifted by lag samples (cyclically, as it loops).
double selfSimilarity(const std::vector<int16_t>& s, size_t lag) {
    double xy = 0, xx = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const double a = s[i], b = s[(i + lag) % s.size()];
        xy += a * b;
        xx += a * a;
    }
    return xx > 0 ? xy / xx : 1.0;
}

TEST(SoundContent, MusicIsALongTuneNotOnePhraseRepeated) {
    size_t tracks = 0;
    for (const auto& it : items()) {
        if (it.section != "sounds" || it.entry->value("synth", "") != "music") continue;
        ++tracks;
        const Sound s = decoded(it);
        EXPECT_GE(s.seconds(), 30.0) << it.name;
        if (s.samples.empty()) continue;
        // A track made of one phrase played 2 to 8 times matches itself shifted by that phrase.
        for (size_t parts = 2; parts <= 8; ++parts) {
            EXPECT_LT(selfSimilarity(s.samples, s.samples.size() / parts), 0.8)
                << it.name << " repeats its first 1/" << parts;
        }
    }
    EXPECT_EQ(tracks, 2u);
}

}  // namespace
}  // namespace content
