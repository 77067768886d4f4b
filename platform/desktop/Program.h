// The desktop program: a window (or an offscreen surface), the one application object, the frame
// loop, input from the mouse, keyboard and scripts, screenshots.
#pragma once

#include <memory>
#include <set>
#include <string>

#include "Options.h"
#include "Script.h"
#include "engine/events/Keyboard.h"

namespace eng {
class Application;
class GLContext;
class Renderer;
}  // namespace eng

namespace eng::desktop {

// The design canvas of the game.
inline constexpr float kDesignWidth = 640.f;
inline constexpr float kDesignHeight = 960.f;

// Exit codes.
inline constexpr int kExitDone = 0;
inline constexpr int kExitExpectFailed = 1;
inline constexpr int kExitBadInput = 2;
inline constexpr int kExitCannotStart = 3;

class Program : public ScriptTarget {
public:
    explicit Program(Options options);
    ~Program() override;
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // Runs to the end; answers the exit code.
    int run();

    // ScriptTarget
    void touch(TouchPhase phase, const Point& designPoint) override;
    void tilt(double x, double y, double z) override;
    void back() override;
    void enterBackground() override;
    void enterForeground() override;
    bool screenshot(const std::string& path) override;
    void reportMemory() override;

private:
    int prepareScript();
    int checkScene() const;
    int checkDataFolder() const;
    void setUpFiles();
    bool createSurface();
    bool startScene();
    int loop();
    void tearDown();

    void pumpEvents();
    void onKey(int sdlKey, bool pressed);
    void updateKeyTilt();
    void touchWorld(TouchPhase phase, const Point& world);
    Point designOffset() const;
    bool saveFrame(const std::string& path);
    std::string nextScreenshotPath() const;

    Options _options;
    std::string _scriptName;
    std::vector<ScriptCommand> _commands;
    std::unique_ptr<ScriptRunner> _runner;

    std::unique_ptr<Application> _app;
    std::unique_ptr<GLContext> _context;
    std::unique_ptr<Renderer> _renderer;

    bool _inBackground = false;
    bool _touchDown = false;
    bool _mouseDown = false;
    Point _lastTouch;
    bool _quit = false;
    std::set<KeyCode> _tiltKeys;
    long long _frames = 0;
};

}  // namespace eng::desktop
