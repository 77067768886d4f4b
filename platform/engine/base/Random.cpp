/*
 * Serves each draw first from that stream's queue of scripted values and otherwise from its
 * generator. All of it shares one State, created on first use and deleted through ResetRegistry,
 * after which the next call builds a fresh one. A scripted draw does not advance the generator, so
 * the real sequence continues where it stood.
 */
#include "engine/base/Random.h"

#include <array>
#include <chrono>
#include <deque>
#include <random>

#include "engine/base/ResetRegistry.h"

namespace eng {
namespace {

constexpr uint64_t kLcgMul = 6364136223846793005ULL;
constexpr uint64_t kLcgAdd = 1442695040888963407ULL;
constexpr uint64_t kLrandMul = 0x5DEECE66DULL;
constexpr uint64_t kLrandAdd = 0xBULL;
constexpr uint64_t kLrandMask = (1ULL << 48) - 1;

double systemSeconds() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

struct State {
    uint64_t c = 0;
    uint64_t x48 = 0;
    std::mt19937 mt;
    std::array<std::deque<double>, 4> scripts;
    std::function<double()> clock = systemSeconds;

    State() { seed(0); }
    void seed(uint64_t s) {
        c = s;
        // The low 32 seed bits sit above the fixed 16-bit 0x330E, as POSIX srand48 does: seed 1
        // gives 0x1330E.
        x48 = ((static_cast<uint64_t>(s) & 0xFFFFFFFFULL) << 16) | 0x330EULL;
        // Folds the high half into the low one so both affect the result: 0x100000002 seeds with
        // 3. Seeds below 2^32 pass unchanged.
        mt.seed(static_cast<uint32_t>(s ^ (s >> 32)));
    }
};

State*& statePtr() {
    static State* s = nullptr;
    return s;
}

State& state() {
    State*& s = statePtr();
    if (!s) {
        s = new State();
        // Registered at each creation. The callback nulls the pointer after deleting, so state()
        // can tell that it must build again.
        ResetRegistry::add("eng.Random", [] {
            delete statePtr();
            statePtr() = nullptr;
        });
    }
    return *s;
}

bool takeScripted(Random::Stream stream, double& out) {
    auto& q = state().scripts[static_cast<size_t>(stream)];
    if (q.empty()) return false;
    out = q.front();
    q.pop_front();
    return true;
}

}  // namespace

uint32_t Random::crand() {
    double v;
    if (takeScripted(Stream::CRand, v)) {
        // Clamped to the generator's range, because converting an out-of-range double to an
        // integer is undefined. Fractions are cut: 3.9 gives 3.
        if (v < 0) v = 0;
        if (v > 2147483647.0) v = 2147483647.0;
        return static_cast<uint32_t>(v);
    }
    State& s = state();
    s.c = s.c * kLcgMul + kLcgAdd;
    // Keeps the top 31 bits; the low bits of such a generator repeat with short periods.
    return static_cast<uint32_t>(s.c >> 33);
}

void Random::csrand(uint32_t seed) { state().c = seed; }

long Random::lrand48() {
    double v;
    if (takeScripted(Stream::LRand48, v)) return static_cast<long>(v);
    State& s = state();
    s.x48 = (kLrandMul * s.x48 + kLrandAdd) & kLrandMask;
    return static_cast<long>(s.x48 >> 17);
}

void Random::srand48(long seed) {
    state().x48 = ((static_cast<uint64_t>(seed) & 0xFFFFFFFFULL) << 16) | 0x330EULL;
}

int Random::uniformInt(int a, int b) {
    double v;
    // Comes before the bounds are looked at, so a scripted value may lie outside a..b.
    if (takeScripted(Stream::UniformInt, v)) return static_cast<int>(v);
    if (a >= b) return a;
    State& s = state();
    // Widened to 64 bits because b - a can overflow an int: the full int range gives 2^32.
    const uint64_t range = static_cast<uint64_t>(static_cast<int64_t>(b) - static_cast<int64_t>(a)) + 1;
    uint64_t r;
    if (range == (1ULL << 32)) {
        r = s.mt();
    } else {
        // Reject the top partial block so every value in the range is equally likely.
        const uint64_t limit = (1ULL << 32) - ((1ULL << 32) % range);
        // For a range of 6, 2^32 leaves a remainder of 4, so limit is 4294967292 and the top four
        // draws are repeated.
        uint64_t draw;
        do {
            draw = s.mt();
        } while (draw >= limit);
        r = draw % range;
    }
    return static_cast<int>(static_cast<int64_t>(a) + static_cast<int64_t>(r));
}

double Random::uniformReal(double a, double b) {
    double v;
    if (takeScripted(Stream::UniformReal, v)) return v;
    State& s = state();
    // 53 random bits: 27 from the first draw, 26 from the second.
    const uint64_t hi = s.mt() >> 5;
    const uint64_t lo = s.mt() >> 6;
    // The 53-bit number is divided by 2^53, so u stays below 1: hi = 2^26 with lo = 0 gives 0.5.
    const double u = static_cast<double>((hi << 26) | lo) * (1.0 / 9007199254740992.0);
    return a + (b - a) * u;
}

double Random::uniform01() { return uniformReal(0.0, 1.0); }

// Leaves queued scripts and the clock as they are, unlike reset().
void Random::seedAll(uint64_t seed) { state().seed(seed); }

double Random::wallSeconds() {
    State& s = state();
    return s.clock ? s.clock() : systemSeconds();
}

void Random::setWallClock(std::function<double()> clock) {
    state().clock = clock ? std::move(clock) : std::function<double()>(systemSeconds);
}

void Random::script(Stream stream, std::vector<double> values) {
    auto& q = state().scripts[static_cast<size_t>(stream)];
    q.insert(q.end(), values.begin(), values.end());
}

size_t Random::scriptedLeft(Stream stream) { return state().scripts[static_cast<size_t>(stream)].size(); }

void Random::reset() {
    State& s = state();
    // Overwrites the object in place, so the pointer and its registered callback stay valid.
    s = State();
}

}  // namespace eng
