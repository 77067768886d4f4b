// Scripts drive the real program headless: touches, keys, tilts, background, screenshots, expects.
#include <gtest/gtest.h>

#include <cstdio>

#include "DesktopRun.h"

using namespace desktop_test;

namespace {

bool contains(const std::string& s, const std::string& part) { return s.find(part) != std::string::npos; }

// Lines of the log that start with prefix.
std::vector<std::string> linesStarting(const RunResult& r, const std::string& prefix) {
    std::vector<std::string> out;
    for (const std::string& l : r.outLines())
        if (l.rfind(prefix, 0) == 0) out.push_back(l);
    return out;
}

}  // namespace

// The probe screen logs what reaches it in design points, with the director's frame. On a
// 720 x 960 screen the canvas sits 40 px to the right, so mapping mistakes show.
TEST(DesktopScript, EveryCommandKindReachesTheGame) {
    TempDir dir;
    const std::string shot = dir.file("shot one.png");
    const std::string script = dir.write("all.script", R"(# every command kind, against the probe screen
wait 0.1
tap 100 200
expect "Probe: touch ended 100.0 200.0" 0
drag 100 100 200 100 0.1      # 6 moves, 3 frames of hold
down 10 20
move 30 40
up 50 60
tilt 0.5 -0.25 -1
expect "Probe: tilt 0.50 -0.25 -1.00" 0.5
back
background
wait 0.5
foreground
down 320 480
wait 0.05
screenshot ")" + shot + R"("
up 320 480
expect "Audio: resume all" 1
)");
    RunResult r = runHeadless({"--scene", "DesktopProbe", "--size", "720x960", "--script", script}, dir);
    ASSERT_FALSE(r.timedOut);
    ASSERT_EQ(r.exitCode, 0) << r.err << r.out;

    const std::vector<std::string> touches = linesStarting(r, "Probe: touch");
    const std::vector<std::string> wantTouches = {
        "Probe: touch began 100.0 200.0 frame 7",  "Probe: touch ended 100.0 200.0 frame 7",
        "Probe: touch began 100.0 100.0 frame 7",  "Probe: touch moved 116.7 100.0 frame 8",
        "Probe: touch moved 133.3 100.0 frame 9",  "Probe: touch moved 150.0 100.0 frame 10",
        "Probe: touch moved 166.7 100.0 frame 11", "Probe: touch moved 183.3 100.0 frame 12",
        "Probe: touch moved 200.0 100.0 frame 13", "Probe: touch ended 200.0 100.0 frame 16",
        "Probe: touch began 10.0 20.0 frame 16",   "Probe: touch moved 30.0 40.0 frame 16",
        "Probe: touch ended 50.0 60.0 frame 16",
        // The loop stood still in the background: the next touch comes on the same frame.
        "Probe: touch began 320.0 480.0 frame 17", "Probe: touch ended 320.0 480.0 frame 20",
    };
    EXPECT_EQ(touches, wantTouches);

    EXPECT_EQ(missingInOrder(r.outLines(), {"Probe: tilt 0.50 -0.25 -1.00", "Probe: key pressed Back",
                                            "Probe: key released Back", "Audio: pause all", "Audio: resume all",
                                            "Screenshot: " + shot}),
              "")
        << r.out;
    // Every release plays the probe's sound, and the audio call is logged.
    EXPECT_EQ(linesStarting(r, "Audio: effect probe/tap.mp3 loop=0 id=").size(), 4u) << r.out;

    // The screenshot shows the finger (white) at design (320, 480): pixel (40 + 320, 960 - 480).
    Picture pic;
    ASSERT_TRUE(readPng(shot, pic));
    EXPECT_EQ(pic.width, 720);
    EXPECT_EQ(pic.height, 960);
    EXPECT_TRUE(pic.at(360, 480, 255, 255, 255));
    EXPECT_TRUE(pic.at(360, 520, 40, 160, 140));  // canvas beyond the finger
}

struct BadLine {
    const char* name;
    const char* script;
    int line;
    const char* fragment;
};

TEST(DesktopScript, BadLineExitsTwoNamingTheLineBeforeAnythingRuns) {
    const BadLine cases[] = {
        {"unknown command", "wait 1\njump 1 2\n", 2, "unknown command \"jump\": jump 1 2"},
        {"too few numbers", "tap 100\n", 1, "expected: tap X Y"},
        {"too many words", "# fine\nback now\n", 2, "expected: back"},
        {"not a number", "# c\n\nwait soon\n", 3, "\"soon\" is not a number"},
        {"not finite", "tilt 0 nan 1\n", 1, "\"nan\" is not a number"},
        {"negative time", "drag 0 0 10 10 -1\n", 1, "a time cannot be negative"},
        {"unterminated quote", "expect \"ready 1\n", 1, "unterminated quote"},
        {"expect unquoted", "expect ready 1\n", 1, "expected: expect \"TEXT\" S"},
        {"expect without time", "expect \"ready\"\n", 1, "expected: expect \"TEXT\" S"},
        {"expect empty text", "expect \"\" 1\n", 1, "non-empty text"},
        {"screenshot without file", "screenshot\n", 1, "expected: screenshot FILE"},
        {"quoted command", "\"tap\" 1 2\n", 1, "unknown command"},
        {"windows line ends", "wait 1\r\ntap 1 2 3\r\n", 2, "expected: tap X Y: tap 1 2 3\n"},
        {"last line without newline", "wait 1\nwait", 2, "expected: wait S"},
        // Times whose frames cannot be counted: they ended at once or never.
        {"a wait too long", "wait 1e300\n", 1, "a time cannot be longer than 1000000000000 s: wait 1e300"},
        {"a drag too long", "drag 0 0 1 1 2e12\n", 1, "a time cannot be longer than 1000000000000 s"},
        {"an expect too long", "expect \"x\" 1e13\n", 1, "a time cannot be longer than 1000000000000 s"},
    };
    for (const BadLine& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string script = dir.write("bad.script", c.script);
        RunResult r = runHeadless({"--scene", "DesktopProbe", "--script", script}, dir);
        EXPECT_EQ(r.exitCode, 2) << r.err;
        EXPECT_TRUE(contains(r.err, script + " line " + std::to_string(c.line) + ": ")) << r.err;
        EXPECT_TRUE(contains(r.err, c.fragment)) << r.err;
        EXPECT_FALSE(contains(r.out, "Probe: ready")) << "the game started before the script was checked";
    }
}

struct ExpectCase {
    const char* name;
    const char* script;
    std::vector<std::string> args;
    int exitCode;
    std::vector<std::string> errFragments;
};

TEST(DesktopScript, ExpectWaitsMatchesOnceAndFailsNamingItsLine) {
    const ExpectCase cases[] = {
        {"fails after its time, naming the line, and stops the run",
         "wait 0.1\n\nexpect \"never seen\" 0.5\ntap 5 5\n",
         {},
         1,
         {"line 3: no log line containing \"never seen\" within 0.5 s: expect \"never seen\" 0.5",
          "stopped after 37 frames"}},
        {"a line logged before the expect counts", "tap 5 5\nwait 1\nexpect \"touch ended 5.0 5.0\" 0\n", {}, 0, {}},
        {"waits for a line logged in a later frame", "tilt 0.1 0.2 0.3\nexpect \"Probe: tilt 0.10 0.20 0.30\" 0.1\n",
         {}, 0, {}},
        {"a matched line is used up", "tap 5 5\nexpect \"touch ended\" 0\nexpect \"touch ended\" 0.2\n", {}, 1,
         {"line 3: no log line containing \"touch ended\""}},
        // Lines after a match wait for the next expect; lines before it are of no use to any.
        {"lines after a match count for the next expect",
         "tap 5 5\ntap 6 6\ntap 7 7\nexpect \"touch ended 6.0\" 0\nexpect \"touch ended 7.0\" 0\n", {}, 0, {}},
        {"lines before a match count for no later expect",
         "tap 5 5\ntap 6 6\nexpect \"touch ended 6.0\" 0\nexpect \"touch ended 5.0\" 0.1\n", {}, 1,
         {"line 4: no log line containing \"touch ended 5.0\""}},
        {"a run cut short by --seconds fails the waiting expect", "expect \"never\" 10\n", {"--seconds", "0.5"}, 1,
         {"line 1: no log line containing \"never\" before the run stopped after --seconds",
          "stopped after 30 frames"}},
    };
    for (const ExpectCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        std::vector<std::string> args = {"--scene", "DesktopProbe", "--script", dir.write("e.script", c.script)};
        args.insert(args.end(), c.args.begin(), c.args.end());
        RunResult r = runHeadless(args, dir);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err << r.out;
        for (const std::string& f : c.errFragments) EXPECT_TRUE(contains(r.err, f)) << r.err;
        if (c.exitCode == 1) {
            EXPECT_FALSE(contains(r.out, "touch began 5.0 5.0 frame 7")) << "ran past the failure";
        }
    }
}

struct LengthCase {
    const char* name;
    std::vector<std::string> args;
    const char* script;  // null: none
    const char* stopped;
};

TEST(DesktopScript, RunLengthFollowsSecondsAndTheScript) {
    const LengthCase cases[] = {
        {"--seconds alone", {"--seconds", "2"}, nullptr, "stopped after 120 frames (2.000 s of game time)"},
        {"a short script runs on to --seconds", {"--seconds", "1"}, "tap 1 1\n", "stopped after 60 frames"},
        {"--seconds cuts a long script", {"--seconds", "0.5"}, "wait 5\n", "stopped after 30 frames"},
        {"the script's end ends the run", {}, "wait 0.25\n", "stopped after 15 frames"},
    };
    for (const LengthCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        std::vector<std::string> args = c.args;
        if (c.script) {
            args.push_back("--script");
            args.push_back(dir.write("s.script", c.script));
        }
        RunResult r = runHeadless(args, dir);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_TRUE(contains(r.err, c.stopped)) << r.err;
    }
}

// A script line is quoted in a message as a person can read it: cut short, control bytes and
// bytes that are not text escaped, nothing lost after a NUL byte.
TEST(DesktopScript, ErrorMessagesQuoteTheLineCutShortAndEscaped) {
    struct Case {
        const char* name;
        std::string script;
        std::string shown;  // what stands after "line 1: ...: "
    };
    const std::string huge(10'000'000, 'x');
    const Case cases[] = {
        {"control bytes", "\x1b[2Jjump\x07 1\n", "unknown command \"\\x1b[2Jjump\\x07\": \\x1b[2Jjump\\x07 1\n"},
        {"a NUL byte", std::string("wait 1\0 and more\n", 18), "expected: wait S: wait 1\\x00 and more\n"},
        {"UTF-8 text is kept, broken bytes are not", "tap \"cr\xc3\xa8me\" \xff\n",
         "\"cr\xc3\xa8me\" is not a number; expected: tap X Y: tap \"cr\xc3\xa8me\" \\xff\n"},
        {"a huge word", huge + "\n",
         "unknown command \"" + huge.substr(0, 200) + "... (9999800 more bytes)\": " + huge.substr(0, 200) +
             "... (9999800 more bytes)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string script = dir.write("bad.script", c.script);
        RunResult r = runHeadless({"--scene", "DesktopProbe", "--script", script}, dir);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_EQ(r.err, "dovrin: " + script + " line 1: " + c.shown) << r.err.substr(0, 1000);
    }
}

// A drag's moves are worked out as it runs: an endless drag costs no more than a short one, and
// moves on one step a frame for as long as the run lasts.
TEST(DesktopScript, ALongDragIsSteppedAsItRuns) {
    TempDir dir;
    const std::string script = dir.write("d.script", "drag 0 0 100 100 1e9\n");
    RunResult r = runHeadless({"--scene", "DesktopProbe", "--seconds", "0.5", "--script", script}, dir);
    ASSERT_FALSE(r.timedOut);
    ASSERT_EQ(r.exitCode, 0) << r.err.substr(0, 1000);
    const std::vector<std::string> touches = linesStarting(r, "Probe: touch");
    ASSERT_EQ(touches.size(), 30u) << r.out;  // the press, then a move after each frame but the last
    EXPECT_EQ(touches.front(), "Probe: touch began 0.0 0.0 frame 1");
    EXPECT_EQ(touches.back(), "Probe: touch moved 0.0 0.0 frame 30");
}

// "memory" logs the program's resident size, a plausible number of kilobytes, where the script has it.
TEST(DesktopScript, MemoryLogsTheResidentSize) {
    TempDir dir;
    const std::string script =
        dir.write("memory.script", "memory\nwait 0.2\nmemory\n");
    RunResult r = runHeadless({"--scene", "DesktopProbe", "--script", script}, dir);
    ASSERT_EQ(r.exitCode, 0) << r.err << r.out;
    const std::vector<std::string> lines = linesStarting(r, "Memory: resident ");
    ASSERT_EQ(lines.size(), 2u) << r.out;
    for (const std::string& l : lines) {
        long kb = 0;
        ASSERT_EQ(std::sscanf(l.c_str(), "Memory: resident %ld kB", &kb), 1) << l;
        EXPECT_GT(kb, 1000) << l;
        EXPECT_LT(kb, 16L * 1024 * 1024) << l;
    }
}
