/*
 * Turns the command line into an Options value, or into one error text about the first thing
 * wrong. parseOptions walks the arguments from left to right, splits each into a name and a
 * possible inline value, and stops at the first fault. Options read before the fault stay set in
 * the result, so a caller must look at ok() first. Nothing here touches the disk: paths and scene
 * names are stored as given.
 */
#include "Options.h"

#include <cstdio>
#include <string_view>

#include "TextParse.h"

namespace eng::desktop {
namespace {

// The error text for --size spells this number out by hand, so change both together.
constexpr int kMaxScreenSide = 16384;

// Splits at the first x of either case, so "640x960" gives 640 and 960. w and h are written only
// once both sides have passed, so a refused text leaves the caller's values as they were.
bool parseSize(const std::string& text, int& w, int& h) {
    size_t x = text.find_first_of("xX");
    if (x == std::string::npos) return false;
    uint64_t pw = 0, ph = 0;
    if (!parseUnsigned(text.substr(0, x), pw) || !parseUnsigned(text.substr(x + 1), ph)) return false;
    // The range is checked while the numbers are still 64 bits wide: a huge value narrowed to int
    // first could wrap into the accepted range.
    if (pw < 1 || ph < 1 || pw > kMaxScreenSide || ph > kMaxScreenSide) return false;
    w = static_cast<int>(pw);
    h = static_cast<int>(ph);
    return true;
}

}  // namespace

OptionsResult parseOptions(int argc, const char* const* argv) {
    OptionsResult r;
    Options& o = r.options;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i] ? argv[i] : "";
        if (arg.rfind("--", 0) != 0) {
            r.error = "unexpected argument \"" + arg + "\"";
            return r;
        }
        std::string name = arg;
        std::optional<std::string> inlineValue;
        // Only the first "=" splits, so "--data=/a=b" gives the name "--data" and the value
        // "/a=b".
        if (size_t eq = arg.find('='); eq != std::string::npos) {
            name = arg.substr(0, eq);
            inlineValue = arg.substr(eq + 1);
        }

        // Switches are settled before a value is looked for, so in "--headless --seed 5" the next
        // argument is left alone. An inline value is refused even when empty, as in "--help=".
        if (name == "--help" || name == "--headless") {
            if (inlineValue) {
                r.error = name + " takes no value";
                return r;
            }
            (name == "--help" ? o.help : o.headless) = true;
            continue;
        }

        // Each name here needs its branch in the chain below; one without would take its value and
        // drop it with no error.
        static const std::string_view kWithValue[] = {"--script", "--seconds", "--screenshot", "--size",
                                                      "--seed",   "--data",    "--content",    "--scene"};
        bool known = false;
        for (auto k : kWithValue) known = known || name == k;
        if (!known) {
            r.error = "unknown option \"" + name + "\"";
            return r;
        }
        std::string value;
        if (inlineValue) {
            value = *inlineValue;
        } else if (i + 1 < argc && argv[i + 1]) {
            // Stepping i keeps the loop from reading the value as an option. How the value begins
            // is not looked at, so "--seconds -1" reaches the check below and gets the message
            // about numbers above 0.
            value = argv[++i];
        } else {
            r.error = name + " needs a value";
            return r;
        }
        if (value.empty()) {
            r.error = name + " needs a value";
            return r;
        }

        if (name == "--script") {
            o.scriptPath = value;
        } else if (name == "--seconds") {
            double s = 0;
            if (!parseFiniteDouble(value, s) || s <= 0) {
                r.error = "--seconds needs a number of seconds above 0, not \"" + shownText(value) + "\"";
                return r;
            }
            // The count serves only to refuse a time too long to count in frames; Program::loop
            // works it out again with the frame interval in force by then.
            long long frames = 0;
            if (!framesFor(s, kFrameInterval, frames)) {
                char most[32];
                std::snprintf(most, sizeof most, "%.0f", kMaxSeconds);
                r.error = std::string("--seconds cannot be longer than ") + most + " s, not \"" + value + "\"";
                return r;
            }
            o.seconds = s;
        } else if (name == "--screenshot") {
            o.screenshotPath = value;
        } else if (name == "--size") {
            if (!parseSize(value, o.width, o.height)) {
                r.error = "--size needs WxH in pixels (1 to 16384 each), not \"" + value + "\"";
                return r;
            }
        } else if (name == "--seed") {
            // The optional, not the number, tells whether --seed was given, so 0 is a usable seed.
            uint64_t s = 0;
            if (!parseUnsigned(value, s)) {
                r.error = "--seed needs an unsigned whole number, not \"" + value + "\"";
                return r;
            }
            o.seed = s;
        } else if (name == "--data") {
            o.dataDir = value;
        } else if (name == "--content") {
            o.contentDir = value;
        } else if (name == "--scene") {
            o.sceneName = value;
        }
    }
    return r;
}

// Defaults, ranges and exit codes are written out by hand in this text, so a change to them
// elsewhere needs one here too.
std::string usageText(const std::string& programName) {
    return "Usage: " + programName + R"( [options]

Dovrin Desserts. With no options the game opens in a window.

Options:
  --headless          run without a window, drawing offscreen; game time advances in exact
                      1/60 s steps as fast as the machine allows; the log goes to standard output
  --script FILE       run the commands of FILE (see below); the program stops when it ends
                      (with --scene, the script starts once the named screen runs, after the
                      first frame)
  --seconds S         stop after S seconds of game time
  --screenshot FILE   save the last frame as a PNG picture
  --size WxH          screen size in pixels (default: 640x960 headless, fitted to the display
                      in a window)
  --seed N            seed the random generators with N
  --data DIR          writable folder for stored settings and saved pictures
  --content DIR       folder of the game's pictures, sounds and other content
  --scene NAME        start with the named screen of the developer scene list
  --help              show this text

In a window: the mouse is the finger, the arrow keys (or W A S D) tilt the device, Escape or
Backspace is the back key (no other key reaches the game), F12 saves a screenshot into the
writable folder. A resized or maximised window shows the whole screen again, centred.

Script commands, one a line, "#" starts a comment; points are in design coordinates of the
640 x 960 canvas (origin bottom-left), times in seconds of game time (at most 1e12):
  wait S                  let S seconds pass
  tap X Y                 press and release at (X, Y)
  drag X1 Y1 X2 Y2 S      press, move evenly over S seconds, hold 0.05 s, release
  down X Y | move X Y | up X Y
  tilt X Y Z              set the accelerometer reading (in g), kept until the next tilt
  back                    the back key (pressed and released)
  background | foreground the app goes to the background, or comes back
  screenshot FILE         save the last frame as a PNG picture
  expect "TEXT" S         wait up to S seconds for a log line containing TEXT (lines since the
                          previous expect's match count); if none comes, the run fails
  memory                  log the resident memory of the program ("Memory: resident N kB")

Exit codes: 0 done, 1 an expectation failed, 2 bad options or a bad script line, 3 the program
could not start (no drawing surface, or the named scene could not be made).
)";
}

}  // namespace eng::desktop
