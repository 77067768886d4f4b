// The application the program runs while the game defines none: its launch sets the engine up as
// the game's would (statistics off, 1/60 s frames, 2D projection, the 640 x 960 fit) and runs an
// empty first scene; background and foreground stop and restart the loop and pause and resume the
// sound effects.
#pragma once

#include <memory>

namespace eng {
class Application;
}

namespace eng::desktop {

std::unique_ptr<Application> makeBuiltinApplication();

}  // namespace eng::desktop
