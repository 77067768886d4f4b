// Converting decoded sounds to the mixer's rate and channels: a loop stays one seamless wave at
// any rate, a one-shot keeps its length, and channels are copied or averaged.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/PcmSound.h"

using eng::PcmSound;

namespace {

// 0.5 s of a 440 Hz cosine at 22.05 kHz: 220 whole cycles, a loop with no seam of its own that
// is at its peak where it wraps.
PcmSound sineLoop(int channels) {
    PcmSound s;
    s.rate = 22050;
    s.channels = channels;
    for (int i = 0; i < 11025; ++i)
        for (int c = 0; c < channels; ++c)
            s.samples.push_back(static_cast<int16_t>(std::lround(16000 * std::cos(2 * M_PI * 440.0 * i / 22050))));
    return s;
}

TEST(PcmSound, ALoopConvertsToOneSeamlessWaveAtAnyRate) {
    for (long rate : {22050L, 32000L, 44100L, 48000L}) {
        const PcmSound out = eng::convertPcm(sineLoop(1), rate, 2, true);
        ASSERT_EQ(out.channels, 2);
        const size_t frames = out.frames();
        EXPECT_EQ(frames, static_cast<size_t>(std::lround(11025.0 * rate / 22050))) << rate;
        // Played twice over, the frames must follow one cosine of 220 cycles per repeat: a
        // resampler that sees silence past the ends bends the last and first frames.
        double worst = 0;
        size_t at = 0;
        for (size_t j = 0; j < 2 * frames; ++j) {
            const double want = 16000 * std::cos(2 * M_PI * 220.0 * static_cast<double>(j) / static_cast<double>(frames));
            const double got = out.samples[(j % frames) * 2];
            if (std::abs(got - want) > worst) worst = std::abs(got - want), at = j % frames;
            EXPECT_EQ(out.samples[(j % frames) * 2], out.samples[(j % frames) * 2 + 1]);
        }
        EXPECT_LT(worst, 0.02 * 16000) << rate << " Hz, frame " << at << " of " << frames;
    }
}

TEST(PcmSound, AOneShotKeepsItsLengthAndAMixToOneChannelAverages) {
    PcmSound step;
    step.rate = 22050;
    step.channels = 2;
    for (int i = 0; i < 2205; ++i) step.samples.insert(step.samples.end(), {8000, -4000});  // 0.1 s
    const PcmSound out = eng::convertPcm(step, 44100, 1, false);
    ASSERT_EQ(out.frames(), 4410u);
    EXPECT_EQ(out.samples[2000], 2000);
    EXPECT_EQ(eng::convertPcm(step, 48000, 2, false).frames(), 4800u);
}

}  // namespace
