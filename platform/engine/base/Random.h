// Random numbers for the game: three generators, each seedable and scriptable, none calling the C library.
//  - crand():   the "C generator", 0..2147483647, a 64-bit LCG (Knuth's MMIX constants):
//               s <- s * 6364136223846793005 + 1442695040888963407 (mod 2^64), returns s >> 33.
//  - lrand48(): exactly the POSIX generator, x <- (0x5DEECE66D * x + 0xB) mod 2^48, returns x >> 17.
//  - uniformInt / uniformReal / uniform01: std::mt19937 with our own unbiased mapping, so sequences do
//    not depend on the standard library's distributions.
// script(stream, values) queues exact values that the stream hands out next, before drawing again.
// All state lives on the main loop; nothing here is thread-safe.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace eng {

class Random {
public:
    static uint32_t crand();
    static void csrand(uint32_t seed);

    static long lrand48();
    static void srand48(long seed);

    // Inclusive on both ends; a > b gives a.
    static int uniformInt(int a, int b);
    // In [a, b).
    static double uniformReal(double a, double b);
    static double uniform01();

    // Seeds the three generators together (the launch seed).
    static void seedAll(uint64_t seed);

    // Wall-clock seconds since the epoch, from an injectable clock (null restores the system clock).
    static double wallSeconds();
    static void setWallClock(std::function<double()> clock);

    // UniformReal also serves uniform01.
    enum class Stream { CRand, LRand48, UniformInt, UniformReal };
    // Appends values to the stream's queue; each draw takes the front one as it is.
    static void script(Stream stream, std::vector<double> values);
    static size_t scriptedLeft(Stream stream);

    // Back to the launch defaults: seedAll(0), no scripts, the system clock.
    static void reset();
};

}  // namespace eng
