// dovrin: the game on a desktop, in a window or headless. See --help.
#include <cstdio>

#include "Options.h"
#include "Program.h"

int main(int argc, char** argv) {
    using namespace eng::desktop;
    OptionsResult parsed = parseOptions(argc, argv);
    if (!parsed.ok()) {
        std::fprintf(stderr, "dovrin: %s\nRun \"dovrin --help\" for the options.\n", parsed.error.c_str());
        return kExitBadInput;
    }
    if (parsed.options.help) {
        std::fputs(usageText("dovrin").c_str(), stdout);
        return kExitDone;
    }
    Program program(parsed.options);
    return program.run();
}
