// Random play: every screen of the developer scene list, run by the real program under seeded
// random input: taps, bursts of taps on one spot, drags, presses with moves and holds, tilts, back
// keys, trips to the background (some in the middle of a press), inside the screen and just outside
// it, on screens of three shapes. A run fails on a crash, a hang, an error line in the log or a
// sanitizer report; the failing run's script and log are kept under build/random-play/.
//
// The size of the run comes from the environment (scripts/random-play sets it for a long run):
//   DOVRIN_RANDOM_EVENTS      input events per screen (default 400, 200 in the sanitizer build)
//   DOVRIN_RANDOM_RUN_EVENTS  input events per program run (default 1000): a screen gets as many
//                             fresh runs as it takes, each with the next seed
//   DOVRIN_RANDOM_SEED        the seed of a screen's first run (default 1)
//   DOVRIN_RANDOM_KEEP=1      keep every run's script and log, not only the failing ones
// Each screen ends with a line "random play NAME: N events survived ..." on standard output.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "desktop/DesktopRun.h"
#include "desktop/game/GameLog.h"

using namespace desktop_test;

namespace {

constexpr int kFps = 60;
constexpr double kDesignWidth = 640, kDesignHeight = 960;
// How far outside the screen a stray touch may land, in design points.
constexpr double kOutside = 40;

// The sanitizer build runs several times slower: ctest gives it fewer events and the program more time.
#if defined(__SANITIZE_ADDRESS__)
constexpr double kSlowdown = 2;
constexpr long long kDefaultEvents = 200;
#else
constexpr double kSlowdown = 1;
constexpr long long kDefaultEvents = 400;
#endif

// splitmix64: the same numbers from a seed on every machine and standard library.
class Rng {
public:
    explicit Rng(uint64_t seed) : _state(seed) {}
    uint64_t next() {
        uint64_t z = (_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    double unit() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }
    double range(double a, double b) { return a + (b - a) * unit(); }
    // A whole number from a to b, both included.
    int between(int a, int b) { return a + static_cast<int>(next() % static_cast<uint64_t>(b - a + 1)); }
    bool chance(double p) { return unit() < p; }

private:
    uint64_t _state;
};

// The screen's extent in script coordinates (design points of the canvas, origin bottom-left): the
// whole canvas is fitted into the screen and centred, so a screen of another shape shows more.
struct Screen {
    int width, height;
    double left, bottom, right, top;
};

Screen screenOf(int width, int height) {
    const double scale = std::min(width / kDesignWidth, height / kDesignHeight);
    const double mx = (width / scale - kDesignWidth) / 2, my = (height / scale - kDesignHeight) / 2;
    return {width, height, -mx, -my, kDesignWidth + mx, kDesignHeight + my};
}

// The design shape and the shapes of 768 x 1024 and 1080 x 1920, at one pixel a point: what a touch
// reaches depends only on the shape, and small screens draw fast.
const Screen kScreens[] = {screenOf(640, 960), screenOf(720, 960), screenOf(540, 960)};

// One script line; `frames` is how many frames it lets pass.
struct Step {
    std::string line;
    int frames = 0;
    bool event = false;
};

// The steps of one gesture; a run that stops early goes on in a fresh program at the next gesture.
using Gesture = std::vector<Step>;

class ScriptMaker {
public:
    ScriptMaker(uint64_t seed, const Screen& screen) : _rng(seed), _screen(screen) {}

    std::vector<Gesture> make(long long events) {
        std::vector<Gesture> out;
        long long made = 0;
        while (made < events) {
            _g.clear();
            gesture();
            pause();
            for (const Step& s : _g) made += s.event ? 1 : 0;
            out.push_back(_g);
        }
        return out;
    }

private:
    struct P {
        double x, y;
    };

    static std::string num(double v) {
        char b[32];
        std::snprintf(b, sizeof b, "%.1f", v);
        return b;
    }
    static std::string at(const P& p) { return num(p.x) + " " + num(p.y); }

    void event(const std::string& line, int frames = 0) { _g.push_back({line, frames, true}); }
    void wait(int frames) {
        if (frames <= 0) return;
        char b[48];
        std::snprintf(b, sizeof b, "wait %.9f", static_cast<double>(frames) / kFps);
        _g.push_back({b, frames, false});
    }
    // Seconds of a whole number of frames, written so that the program counts exactly that many.
    static std::string seconds(int frames) {
        char b[32];
        std::snprintf(b, sizeof b, "%.9f", static_cast<double>(frames) / kFps);
        return b;
    }

    // Mostly on the screen, sometimes just past one of its edges.
    P point() {
        const Screen& s = _screen;
        if (!_rng.chance(0.15)) return {_rng.range(s.left, s.right), _rng.range(s.bottom, s.top)};
        const double depth = _rng.range(0.5, kOutside);
        const double x = _rng.range(s.left - kOutside, s.right + kOutside);
        const double y = _rng.range(s.bottom - kOutside, s.top + kOutside);
        switch (_rng.between(0, 3)) {
        case 0: return {s.left - depth, y};
        case 1: return {s.right + depth, y};
        case 2: return {x, s.bottom - depth};
        default: return {x, s.top + depth};
        }
    }
    // A step of a moving finger: usually short, now and then a jump anywhere.
    P near(const P& p) {
        if (_rng.chance(0.1)) return point();
        return {p.x + _rng.range(-80, 80), p.y + _rng.range(-80, 80)};
    }

    // The time between gestures: most come in the same frame or the next few.
    void pause() {
        const double r = _rng.unit();
        if (r < 0.6) return;
        wait(r < 0.93 ? _rng.between(1, 3) : _rng.between(4, 24));
    }

    void press() {
        P p = point();
        event("down " + at(p));
        const int moves = _rng.between(0, 10);
        bool cancelled = false;
        for (int i = 0; i < moves; ++i) {
            wait(_rng.between(0, 3));
            p = near(p);
            event("move " + at(p));
            if (!cancelled && _rng.chance(0.02)) {
                // Sent to the background with the finger down: the press is cancelled.
                event("background");
                wait(_rng.between(0, 20));
                event("foreground");
                cancelled = true;
            }
        }
        if (_rng.chance(0.15)) wait(_rng.between(10, 40));
        event("up " + at(p));
    }

    void gesture() {
        const int r = _rng.between(0, 99);
        if (r < 35) {
            event("tap " + at(point()));
        } else if (r < 41) {
            // A child hammering one spot.
            const P p = point();
            for (int n = _rng.between(2, 6); n > 0; --n) {
                event("tap " + at(p));
                wait(_rng.between(0, 2));
            }
        } else if (r < 55) {
            const int frames = _rng.between(0, 10);
            const P a = point(), b = _rng.chance(0.5) ? near(a) : point();
            // The program holds 3 frames (0.05 s) before the release.
            event("drag " + at(a) + " " + at(b) + " " + seconds(frames), frames + 3);
        } else if (r < 69) {
            press();
        } else if (r < 79) {
            const double far = _rng.chance(0.1) ? 4 : 1.2;
            event("tilt " + num(_rng.range(-far, far)) + " " + num(_rng.range(-far, far)) + " " +
                  num(_rng.range(-far, far)));
        } else if (r < 88) {
            event("back");
            if (_rng.chance(0.2)) {
                wait(_rng.between(0, 2));
                event("back");
            }
        } else if (r < 93) {
            event("background");
            if (_rng.chance(0.15)) event("background");
            wait(_rng.between(0, 30));
            event("foreground");
            if (_rng.chance(0.15)) event("foreground");
        } else if (r < 96) {
            // A move or a release with no press before it.
            event((_rng.chance(0.5) ? "move " : "up ") + at(point()));
        } else {
            // Long enough for a screen change, an animation or a dialog to finish.
            wait(_rng.between(15, 60));
        }
    }

    Rng _rng;
    const Screen& _screen;
    Gesture _g;
};

struct Settings {
    long long events = kDefaultEvents;
    long long runEvents = 1000;
    uint64_t seed = 1;
};

long long envNumber(const char* name, long long fallback) {
    const char* v = std::getenv(name);
    if (!v || !*v) return fallback;
    char* end = nullptr;
    const long long n = std::strtoll(v, &end, 10);
    return end && *end == '\0' && n > 0 ? n : fallback;
}

Settings settings() {
    Settings s;
    s.events = envNumber("DOVRIN_RANDOM_EVENTS", s.events);
    s.runEvents = envNumber("DOVRIN_RANDOM_RUN_EVENTS", s.runEvents);
    s.seed = static_cast<uint64_t>(envNumber("DOVRIN_RANDOM_SEED", static_cast<long long>(s.seed)));
    return s;
}

uint64_t nameHash(const std::string& s) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
    return h;
}

// What a sanitizer writes when it finds a fault.
bool sanitizerReport(const std::string& err) {
    for (const char* mark : {"AddressSanitizer", "LeakSanitizer", "UndefinedBehaviorSanitizer", "runtime error:"})
        if (err.find(mark) != std::string::npos) return true;
    return false;
}

long long framesRun(const std::string& err) {
    const std::string mark = "stopped after ";
    const size_t at = err.rfind(mark);
    return at == std::string::npos ? -1 : std::atoll(err.c_str() + at + mark.size());
}

std::string lastLines(const std::string& text, size_t count) {
    size_t at = text.size();
    for (size_t n = 0; n <= count && at > 0; ++n) {
        const size_t nl = text.rfind('\n', at - 1);
        if (nl == std::string::npos) return text;
        at = nl;
        if (n == count) return text.substr(at + 1);
    }
    return text.substr(at);
}

std::string sizeText(const Screen& s) { return std::to_string(s.width) + "x" + std::to_string(s.height); }

// The program runs headless; it is taken to hang when its log stands still this long (the script
// saves a picture, which logs a line, every kMarkFrames frames).
constexpr long long kMarkFrames = 240;
constexpr double kStallSeconds = 60 * kSlowdown;

RunResult runWatched(const std::vector<std::string>& args, const TempDir& dir) {
    std::vector<std::string> argv = {dovrinPath(), "--headless", "--data", dir.file("data")};
    argv.insert(argv.end(), args.begin(), args.end());
    RunResult r;
    const std::string outPath = dir.file(".stdout"), errPath = dir.file(".stderr");
    Child child;
    if (!child.start(argv, outPath, errPath)) return r;
    std::error_code ec;
    uintmax_t size = 0;
    auto still = std::chrono::steady_clock::now();
    while (!child.ended(r.exitCode)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        const uintmax_t now = std::filesystem::file_size(outPath, ec);
        if (!ec && now != size) {
            size = now;
            still = std::chrono::steady_clock::now();
        } else if (std::chrono::steady_clock::now() - still > std::chrono::duration<double>(kStallSeconds)) {
            child.kill();
            r.exitCode = -1;
            r.timedOut = true;
            break;
        }
    }
    r.out = readFile(outPath);
    r.err = readFile(errPath);
    return r;
}

struct Tally {
    long long events = 0, frames = 0;
    int runs = 0, quits = 0;
};

class RandomPlay : public ::testing::TestWithParam<std::string> {
protected:
    // Runs the gestures from `from` on in a fresh program; false (with the test failed) on a fault.
    // `from` moves to the first gesture that did not start when the program ended early.
    bool runPart(const std::vector<Gesture>& gestures, size_t& from, uint64_t seed, const Screen& screen,
                 Tally& tally) {
        const std::string& name = GetParam();
        TempDir dir;
        std::string script;
        // The script starts after the program's first frame.
        long long frame = 1, nextMark = kMarkFrames;
        std::vector<long long> starts;  // the frame of each event
        std::vector<size_t> gestureOf;
        for (size_t g = from; g < gestures.size(); ++g) {
            for (const Step& s : gestures[g]) {
                script += s.line + "\n";
                if (s.event) {
                    starts.push_back(frame);
                    gestureOf.push_back(g);
                }
                frame += s.frames;
            }
            if (frame >= nextMark) {
                script += "screenshot " + dir.file("mark.png") + "\n";
                nextMark += kMarkFrames;
            }
        }
        const std::string scriptPath = dir.write("play.script", script);
        const std::vector<std::string> args = {"--scene", name, "--size", sizeText(screen), "--seed",
                                               std::to_string(seed), "--script", scriptPath};
        const RunResult r = runWatched(args, dir);
        ++tally.runs;

        std::string fault;
        const std::vector<std::string> errors = errorLines(r.outLines());
        if (r.timedOut)
            fault = "hang: no log line for " + std::to_string(static_cast<int>(kStallSeconds)) + " s";
        else if (sanitizerReport(r.err))
            fault = "sanitizer report";
        else if (r.exitCode != 0)
            fault = "exit code " + std::to_string(r.exitCode) + (r.exitCode < 0 ? " (killed by a signal)" : "");
        else if (!errors.empty())
            fault = "error lines in the log:\n" + joined(errors);
        const long long frames = framesRun(r.err);
        if (fault.empty() && frames < 0) fault = "no \"stopped after\" line";

        const std::string base = std::string(DOVRIN_BINARY_DIR) + "/random-play/" + name + "-seed" +
                                 std::to_string(seed) + "-" + sizeText(screen) + "-" + std::to_string(from);
        if (!fault.empty() || std::getenv("DOVRIN_RANDOM_KEEP")) {
            std::filesystem::create_directories(std::filesystem::path(base).parent_path());
            std::ofstream(base + ".script") << script;
            std::ofstream(base + ".log") << r.out << "---- standard error\n" << r.err;
        }
        if (!fault.empty()) {
            std::string replay = dovrinPath() + " --headless";
            for (const std::string& a : args) replay += " " + (a == scriptPath ? base + ".script" : a);
            ADD_FAILURE() << name << ", seed " << seed << ", " << sizeText(screen) << ": " << fault
                          << "\nkept: " << base << ".script and .log\nreplay: " << replay
                          << "\nlast log lines:\n" << lastLines(r.out, 25) << "\nstandard error:\n"
                          << lastLines(r.err, 40);
            return false;
        }

        // Events that started by the last frame ran.
        const size_t ran = static_cast<size_t>(std::upper_bound(starts.begin(), starts.end(), frames) - starts.begin());
        tally.events += static_cast<long long>(ran);
        tally.frames += frames;
        if (ran >= starts.size()) {
            from = gestures.size();
        } else {
            // The game ended itself (its exit dialog): go on from the next gesture in a new program.
            ++tally.quits;
            from = std::max(gestureOf[ran], ran > 0 ? gestureOf[ran - 1] + 1 : from + 1);
        }
        return true;
    }
};

TEST_P(RandomPlay, SurvivesSeededRandomInput) {
    const Settings cfg = settings();
    const std::string& name = GetParam();
    Tally tally;
    for (uint64_t run = 0; tally.events < cfg.events; ++run) {
        const uint64_t seed = cfg.seed + run;
        const Screen& screen = kScreens[(nameHash(name) + run) % std::size(kScreens)];
        const std::vector<Gesture> gestures =
            ScriptMaker(seed ^ nameHash(name), screen).make(std::min(cfg.runEvents, cfg.events - tally.events));
        for (size_t from = 0; from < gestures.size();)
            if (!runPart(gestures, from, seed, screen, tally)) return;
    }
    std::printf("random play %s: %lld events survived in %d program runs (%d ended by the game's exit dialog), %lld frames\n",
                name.c_str(), tally.events, tally.runs, tally.quits, tally.frames);
    RecordProperty("events", std::to_string(tally.events));
}

INSTANTIATE_TEST_SUITE_P(Registered, RandomPlay, ::testing::ValuesIn(registeredNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
