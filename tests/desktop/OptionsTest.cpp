// The program's command line: help, and bad options exit 2 with a message naming the problem.
#include <gtest/gtest.h>

#include "DesktopRun.h"

using namespace desktop_test;

namespace {
bool contains(const std::string& s, const std::string& part) { return s.find(part) != std::string::npos; }
}  // namespace

// The checks do not stop at the first failure, so one run names each word the help text lacks.
TEST(DesktopOptions, HelpListsEveryOptionAndScriptCommand) {
    TempDir dir;
    RunResult r = runProgram({dovrinPath(), "--help"}, dir);
    EXPECT_EQ(r.exitCode, 0);
    for (const char* word : {"--headless", "--script FILE", "--seconds S", "--screenshot FILE", "--size WxH",
                             "--seed N", "--data DIR", "--content DIR", "--scene NAME", "--help", "wait S",
                             "tap X Y", "drag X1 Y1 X2 Y2 S", "tilt X Y Z", "background", "foreground",
                             "screenshot FILE", "expect \"TEXT\" S"})
        EXPECT_TRUE(contains(r.out, word)) << word;
}

TEST(DesktopOptions, BadOptionsExitTwoSayingWhy) {
    TempDir dir;
    // A script that is valid by itself, so in the scene cases the scene name is what gets refused.
    const std::string script = dir.write("ok.script", "wait 0.1\n");
    // A plain file standing where a folder is needed: the cases use it both as the data folder and
    // as its parent.
    const std::string aFile = dir.write("a-file", "not a folder");
    // Each message is matched as a part of standard error. The data folder cases end at ": ",
    // which leaves the system's own wording of the reason open.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"--bogus"}, "unknown option \"--bogus\""},
        {{"extra"}, "unexpected argument \"extra\""},
        {{"--headless=yes"}, "--headless takes no value"},
        {{"--script"}, "--script needs a value"},
        {{"--seconds", "abc"}, "--seconds needs a number"},
        {{"--seconds", "0"}, "--seconds needs a number"},
        {{"--seconds=-1"}, "--seconds needs a number"},
        // Its frames could not be counted: a run that never stops.
        {{"--seconds", "1e300"}, "--seconds cannot be longer than 1000000000000 s, not \"1e300\""},
        {{"--size", "640"}, "--size needs WxH"},
        {{"--size", "0x960"}, "--size needs WxH"},
        {{"--size", "640x960x2"}, "--size needs WxH"},
        {{"--seed", "-3"}, "--seed needs an unsigned whole number"},
        {{"--seed", "99999999999999999999999"}, "--seed needs an unsigned whole number"},
        {{"--script", dir.file("missing.script")}, "cannot read the script"},
        {{"--script", dir.path()}, "cannot read the script \"" + dir.path() + "\": it is a folder"},
        // Every setting would be lost without a word.
        {{"--data", aFile + "/data", "--seconds", "0.1"}, "cannot create the data folder \"" + aFile + "/data\": "},
        {{"--data", aFile, "--seconds", "0.1"}, "cannot create the data folder \"" + aFile + "\": "},
        {{"--content", dir.file("no-such-folder")}, "the content folder"},
        // The list is in byte order and holds the game's screens as well as the probe.
        {{"--scene", "NoSuchScene", "--script", script}, "unknown scene \"NoSuchScene\"; known scenes: "},
        {{"--scene", "NoSuchScene", "--script", script}, "DesktopProbe"},
    };
    for (const auto& [args, message] : cases) {
        // Names the option and its value in a failure, since the cases share the same checks.
        SCOPED_TRACE(args[0] + (args.size() > 1 ? " " + args[1] : std::string()));
        RunResult r = runHeadless(args, dir);
        EXPECT_EQ(r.exitCode, 2) << r.err;
        EXPECT_TRUE(contains(r.err, message)) << r.err;
    }
}

TEST(DesktopOptions, GoodValueFormsAreAccepted) {
    TempDir dir;
    const std::string script = dir.write("ok.script", "wait 0.05\n");
    // Mixes the "--name=value" and "--name value" forms, a capital X in the size, and the largest
    // unsigned 64-bit seed, 2^64 - 1.
    RunResult r = runHeadless({"--seconds=0.1", "--size=800X1200", "--seed", "18446744073709551615", "--scene=DesktopProbe",
                               "--screenshot", dir.file("s.png"), "--script=" + script},
                              dir);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    Picture pic;
    ASSERT_TRUE(readPng(dir.file("s.png"), pic));
    // The picture's size shows that "800X1200" was applied and not merely accepted.
    EXPECT_EQ(pic.width, 800);
    EXPECT_EQ(pic.height, 1200);
}

TEST(DesktopOptions, SeedMakesRunsRepeatable) {
    auto readyLine = [](const std::string& seed) {
        // Each run gets a fresh folder, so no saved data passes from one to the next and the seed
        // is the only argument that differs in substance.
        TempDir dir;
        RunResult r = runHeadless({"--scene", "DesktopProbe", "--seconds", "0.05", "--seed", seed}, dir);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        for (const std::string& l : r.outLines())
            if (l.rfind("Probe: ready", 0) == 0) return l;
        // This text has no "random " in it, so the check on the first run fails; otherwise two
        // runs without a ready line would compare as equal.
        return std::string("no ready line");
    };
    const std::string first = readyLine("7");
    EXPECT_TRUE(contains(first, "random ")) << first;
    EXPECT_EQ(readyLine("7"), first);
    // A different seed must change the line, or the equality above would also hold for a program
    // that ignores its seed.
    EXPECT_NE(readyLine("8"), first);
}

// Without a display there is no window to show: the program says what to do instead of running
// unseen for ever.
TEST(DesktopOptions, NoDisplayExitsThreePointingToHeadless) {
    TempDir dir;
    // Calls runProgram directly because runHeadless would add --headless. The bare names at the
    // end remove both display variables from the child's environment, so the result is the same on
    // a machine with a desktop.
    RunResult r = runProgram({dovrinPath(), "--scene", "DesktopProbe", "--data", dir.file("data"), "--seconds", "2"},
                             dir, 20.0, {"DISPLAY", "WAYLAND_DISPLAY"});
    // A killed run has exit code -1 and partial output, so the checks below would only blur the
    // cause.
    ASSERT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitCode, 3) << r.err;
    EXPECT_TRUE(contains(r.err, "dovrin: no display: run with --headless\n")) << r.err;
    // Both streams are searched, so the probe's line is caught wherever it was logged.
    EXPECT_FALSE(contains(r.err + r.out, "Probe: ready")) << "the game ran without a display";
}
