// Command-line options of the desktop program.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace eng::desktop {

struct Options {
    bool help = false;
    bool headless = false;
    std::string scriptPath;                // --script FILE
    std::optional<double> seconds;         // --seconds S: stop after S seconds of game time
    std::string screenshotPath;            // --screenshot FILE: the last frame, as PNG
    int width = 0, height = 0;             // --size WxH: screen size in pixels (0: the default)
    std::optional<uint64_t> seed;          // --seed N
    std::string dataDir;                   // --data DIR: the writable folder
    std::string contentDir;                // --content DIR: the resource root
    std::string sceneName;                 // --scene NAME: a screen of the developer scene list

    bool hasSize() const { return width > 0 && height > 0; }
};

struct OptionsResult {
    Options options;
    std::string error;  // empty when the command line is valid
    bool ok() const { return error.empty(); }
};

// Accepts "--name value" and "--name=value"; a later option of the same name wins.
OptionsResult parseOptions(int argc, const char* const* argv);

// The text of --help.
std::string usageText(const std::string& programName);

}  // namespace eng::desktop
