// The game's random streams. glibc's own lrand48 serves as the independent reference for the POSIX
// generator (the engine never calls it).
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <map>
#include <set>

#include "engine/base/Random.h"

using eng::Random;
using Stream = eng::Random::Stream;

namespace {

// The streams, queued values and clock are static and shared by the whole process. Resetting on
// both sides keeps one test's seed or script out of the next.
class RandomTest : public ::testing::Test {
protected:
    void SetUp() override { Random::reset(); }
    void TearDown() override { Random::reset(); }
};

TEST_F(RandomTest, Lrand48IsExactlyPosix) {
    // The generator keeps only the low 32 bits of a seed. The negative value and 0x123456789A,
    // which is wider than that, check that the engine cuts seeds down the same way.
    for (long seed : {0L, 1L, 42L, -7L, 0x7FFFFFFFL, 1700000000L, 0x123456789AL}) {
        Random::srand48(seed);
        ::srand48(seed);
        for (int i = 0; i < 500; ++i) ASSERT_EQ(Random::lrand48(), ::lrand48()) << "seed " << seed << " draw " << i;
    }
    // And from the formula itself: x0 = (0 << 16) | 0x330E, x1 = (0x5DEECE66D * x0 + 0xB) mod 2^48.
    Random::srand48(0);
    const unsigned long long x1 = (0x5DEECE66DULL * 0x330EULL + 0xBULL) & ((1ULL << 48) - 1);
    // A state has 48 bits and the result is its top 31, hence the shift by 17. Here x1 is
    // 48083817484545, and the first draw is 366850414.
    EXPECT_EQ(Random::lrand48(), static_cast<long>(x1 >> 17));
}

TEST_F(RandomTest, SeedAllSeedsEveryStreamTogether) {
    // Draws from the four generators are interleaved, 80 values in all. The integers fit a double
    // exactly, so comparing the vectors loses nothing.
    auto sample = [] {
        std::vector<double> v;
        for (int i = 0; i < 20; ++i) {
            v.push_back(Random::crand());
            v.push_back(static_cast<double>(Random::lrand48()));
            v.push_back(Random::uniformInt(0, 1000));
            v.push_back(Random::uniformReal(-1, 1));
        }
        return v;
    };
    Random::seedAll(1234);
    const auto a = sample();
    Random::seedAll(1234);
    EXPECT_EQ(sample(), a);
    Random::seedAll(1235);
    EXPECT_NE(sample(), a);

    Random::seedAll(99);
    ::srand48(99);
    EXPECT_EQ(Random::lrand48(), ::lrand48());

    Random::csrand(5);
    const uint32_t c1 = Random::crand();
    Random::csrand(5);
    EXPECT_EQ(Random::crand(), c1);
}

TEST_F(RandomTest, RangesAndSpread) {
    Random::seedAll(7);
    std::map<int, int> counts;
    const int n = 60000;
    for (int i = 0; i < n; ++i) {
        const int v = Random::uniformInt(-10, 10);
        ASSERT_GE(v, -10);
        ASSERT_LE(v, 10);
        ++counts[v];
        const double r = Random::uniformReal(30, 50);
        ASSERT_GE(r, 30.0);
        ASSERT_LT(r, 50.0);
        ASSERT_LE(Random::crand(), 2147483647u);
        ASSERT_GE(Random::lrand48(), 0);
    }
    ASSERT_EQ(counts.size(), 21u);  // both ends reached
    // Each of the 21 values is expected about 2857 times, give or take 286. The seed is fixed, so
    // the counts repeat from run to run.
    for (const auto& [v, c] : counts) EXPECT_NEAR(c, n / 21.0, n / 21.0 * 0.1) << v;

    EXPECT_EQ(Random::uniformInt(5, 5), 5);
    // A reversed range does not swap its ends; it returns the first argument.
    EXPECT_EQ(Random::uniformInt(9, 3), 9);
    std::set<int> extremes;
    // The comparison stores 0 or 1, so two entries mean that both negative and non-negative values
    // came up. The range holds 2^32 values, one more than 32 bits can count.
    for (int i = 0; i < 2000; ++i) extremes.insert(Random::uniformInt(INT_MIN, INT_MAX) < 0);
    EXPECT_EQ(extremes.size(), 2u);  // the full range neither overflows nor sticks to one half

    double sum = 0;
    for (int i = 0; i < 10000; ++i) sum += Random::uniform01();
    EXPECT_NEAR(sum / 10000, 0.5, 0.02);
    // The C generator uses its top bit range too.
    uint32_t hi = 0;
    for (int i = 0; i < 1000; ++i) hi = std::max(hi, Random::crand());
    EXPECT_GT(hi, 2000000000u);
}

TEST_F(RandomTest, ScriptedValuesComeFirstAndDoNotDisturbTheSequence) {
    Random::seedAll(3);
    // These unscripted draws are the reference. After the same seed is set again, they must
    // reappear once the queued values are used up.
    const int i0 = Random::uniformInt(0, 100), i1 = Random::uniformInt(0, 100);
    const long l0 = Random::lrand48();
    const uint32_t c0 = Random::crand();

    Random::seedAll(3);
    Random::script(Stream::UniformInt, {42, -5});
    Random::script(Stream::LRand48, {7});
    Random::script(Stream::CRand, {11});
    Random::script(Stream::UniformReal, {0.125, 45});
    EXPECT_EQ(Random::uniformInt(0, 100), 42);
    EXPECT_EQ(Random::uniformInt(0, 100), -5);  // exactly as queued, even outside the range
    EXPECT_EQ(Random::uniformInt(0, 100), i0);  // then the generator goes on where it was
    EXPECT_EQ(Random::uniformInt(0, 100), i1);
    EXPECT_EQ(Random::lrand48(), 7);
    EXPECT_EQ(Random::lrand48(), l0);
    EXPECT_EQ(Random::crand(), 11u);
    EXPECT_EQ(Random::crand(), c0);
    // uniform01() and uniformReal() take from the same queue. The 45 that follows is returned as
    // it is, not scaled to the range.
    EXPECT_EQ(Random::uniform01(), 0.125);
    EXPECT_EQ(Random::uniformReal(-60, 60), 45.0);
    EXPECT_EQ(Random::scriptedLeft(Stream::UniformReal), 0u);

    Random::script(Stream::CRand, {1, 2});
    Random::reset();
    EXPECT_EQ(Random::scriptedLeft(Stream::CRand), 0u);
}

TEST_F(RandomTest, WallClockIsInjectable) {
    const double real = Random::wallSeconds();
    // The two clocks are read one after the other, so a few seconds of slack are allowed.
    EXPECT_NEAR(real, static_cast<double>(std::time(nullptr)), 5.0);
    Random::setWallClock([] { return 1700000000.5; });
    EXPECT_EQ(Random::wallSeconds(), 1700000000.5);
    // Passing null puts the real clock back.
    Random::setWallClock(nullptr);
    EXPECT_NEAR(Random::wallSeconds(), real, 5.0);
    Random::setWallClock([] { return 1.0; });
    Random::reset();
    // A reset also drops the injected clock; if it had stayed, this would still read 1.0.
    EXPECT_GT(Random::wallSeconds(), 1e9);
}

}  // namespace
