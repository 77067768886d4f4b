/*
 * Runs the game as a desktop program, in a window or offscreen. Program::run checks what the user
 * named, then sets up the log, seeds, files, application and surface in that order, and hands over
 * to loop, which advances the Director by fixed steps. Mouse and script touches meet in
 * touchWorld, while log lines flow back to the script runner, whose expectations watch them. The
 * checks return exit codes, with kExitDone meaning go on. However run ends, the destructor's
 * tearDown releases what was set up.
 */
#include "Program.h"

#include <SDL2/SDL.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "BuiltinApplication.h"
#include "LoggedAudioBackend.h"
#include "TextParse.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/SdlMixerAudioBackend.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/events/Accelerometer.h"
#include "engine/events/EventDispatcher.h"
#include "engine/files/FileUtils.h"
#include "engine/node/Application.h"
#include "engine/node/Director.h"
#include "engine/node/Scene.h"
#include "engine/node/View.h"
#include "engine/render/GLContext.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "framework/CMVisibleRect.h"

#ifndef DOVRIN_DEFAULT_CONTENT
#define DOVRIN_DEFAULT_CONTENT ""
#endif

namespace fs = std::filesystem;

namespace eng::desktop {
namespace {

constexpr const char* kWindowTitle = "Dovrin Desserts";
// Script touches use this id as well, so mouse and script act as one and the same finger.
constexpr int kMouseTouchId = 0;
constexpr double kKeyTilt = 0.6;
constexpr double kRestingZ = -0.8;

// Follows the kernel's link to the running program, so the result does not depend on the working
// directory. If the link cannot be read, the working directory itself is the fallback.
std::string executableDir() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string(".") : exe.parent_path().string();
}

// The keys the program acts on: the back key, the tilt keys, F12; others are Unknown.
KeyCode keyCodeFor(SDL_Keycode k) {
    switch (k) {
    case SDLK_ESCAPE:
    case SDLK_BACKSPACE:
    case SDLK_AC_BACK: return KeyCode::Back;
    case SDLK_LEFT: return KeyCode::Left;
    case SDLK_RIGHT: return KeyCode::Right;
    case SDLK_UP: return KeyCode::Up;
    case SDLK_DOWN: return KeyCode::Down;
    case SDLK_w: return KeyCode::W;
    case SDLK_a: return KeyCode::A;
    case SDLK_s: return KeyCode::S;
    case SDLK_d: return KeyCode::D;
    case SDLK_F12: return KeyCode::F12;
    default: return KeyCode::Unknown;
    }
}

// The window's starting size: the design canvas scaled to fit the display's usable area.
void fittedWindowSize(int& w, int& h) {
    // The unscaled design size is set first, as the answer for a display whose bounds cannot be
    // read.
    w = static_cast<int>(kDesignWidth);
    h = static_cast<int>(kDesignHeight);
    SDL_Rect r;
    if (SDL_GetDisplayUsableBounds(0, &r) != 0 || r.w <= 0 || r.h <= 0) return;
    // The smaller ratio wins, so both sides fit and the shape is kept, with a tenth of the tighter
    // side left free. For a 640 x 960 canvas and a usable area of 1920 x 1040 the ratios are 2.7
    // and 0.975, giving a window of 624 x 936.
    double s = std::min(0.9 * r.w / kDesignWidth, 0.9 * r.h / kDesignHeight);
    w = std::max(1, static_cast<int>(std::lround(kDesignWidth * s)));
    h = std::max(1, static_cast<int>(std::lround(kDesignHeight * s)));
}

}  // namespace

Program::Program(Options options) : _options(std::move(options)) {}

Program::~Program() { tearDown(); }

// Reads and parses the whole script before anything starts, so a bad line ends the program without
// opening a window. Having no script counts as success.
int Program::prepareScript() {
    if (_options.scriptPath.empty()) return kExitDone;
    std::error_code ec;
    // On Linux a folder can be opened as a file stream and fails only when read, so it is tested
    // for separately.
    const bool folder = fs::is_directory(_options.scriptPath, ec);
    std::ifstream in(_options.scriptPath, std::ios::binary);
    std::stringstream ss;
    if (in && !folder) ss << in.rdbuf();
    if (!in || folder || in.bad()) {
        std::fprintf(stderr, "dovrin: cannot read the script \"%s\"%s\n", _options.scriptPath.c_str(),
                     folder ? ": it is a folder" : "");
        return kExitBadInput;
    }
    const std::string text = ss.str();
    _scriptName = _options.scriptPath;
    ScriptParseResult parsed = parseScript(text);
    if (!parsed.ok()) {
        std::string lineText;
        std::istringstream lines(text);
        // The loop needs no body: getline leaves the last line read in lineText. Lines count from
        // 1, so an errorLine of 3 reads three times and keeps the third.
        for (int i = 0; i < parsed.errorLine && std::getline(lines, lineText); ++i) {
        }
        // The file was opened in binary mode, so a line ending of CR LF leaves its CR here.
        if (!lineText.empty() && lineText.back() == '\r') lineText.pop_back();
        std::fprintf(stderr, "dovrin: %s line %d: %s: %s\n", _scriptName.c_str(), parsed.errorLine,
                     parsed.error.c_str(), shownText(lineText).c_str());
        return kExitBadInput;
    }
    _commands = std::move(parsed.commands);
    return kExitDone;
}

// Looks the name up before any surface exists; startScene looks it up again to make the node.
int Program::checkScene() const {
    if (_options.sceneName.empty() || DevSceneList::find(_options.sceneName)) return kExitDone;
    std::string known;
    for (const auto& [name, creator] : DevSceneList::all()) known += (known.empty() ? "" : ", ") + name;
    std::fprintf(stderr, "dovrin: unknown scene \"%s\"; known scenes: %s\n", _options.sceneName.c_str(),
                 known.empty() ? "(none)" : known.c_str());
    return kExitBadInput;
}

int Program::checkDataFolder() const {
    if (_options.dataDir.empty()) return kExitDone;
    const std::string& dir = _options.dataDir;
    std::error_code ec;
    fs::create_directories(dir, ec);
    // The second error code keeps the first one's message for the report. What decides is whether
    // a folder is there afterwards, not how create_directories fared.
    std::error_code isDirError;
    if (!fs::is_directory(dir, isDirError)) {
        std::fprintf(stderr, "dovrin: cannot create the data folder \"%s\": %s\n", dir.c_str(),
                     ec ? ec.message().c_str() : "something else is in its place");
        return kExitBadInput;
    }
    // Making a file in a folder takes both write and search permission on it, hence the two flags.
    if (access(dir.c_str(), W_OK | X_OK) != 0) {
        std::fprintf(stderr, "dovrin: cannot write in the data folder \"%s\": %s\n", dir.c_str(),
                     std::strerror(errno));
        return kExitBadInput;
    }
    return kExitDone;
}

// The content folder is the one from --content, else the built-in one if it exists, else "content"
// beside the executable. A missing default is only logged and the run goes on, whereas run has
// already refused a missing --content folder.
void Program::setUpFiles() {
    FileUtils* files = FileUtils::getInstance();
    std::string content = _options.contentDir;
    if (content.empty()) {
        std::error_code ec;
        const std::string builtIn = DOVRIN_DEFAULT_CONTENT;
        content = !builtIn.empty() && fs::is_directory(builtIn, ec) ? builtIn : executableDir() + "/content";
        if (!fs::is_directory(content, ec)) log("Desktop: no content folder at %s", content.c_str());
    }
    // Absolute paths keep pointing at the same folders should the working directory change later.
    files->setResourceRoot(fs::absolute(content).lexically_normal().string());
    if (!_options.dataDir.empty()) files->setWritablePath(fs::absolute(_options.dataDir).lexically_normal().string());
}

// Needs _app, whose wishes for the surface are compared and logged but not passed on to the
// context. On failure it tells the user why and returns false, which run turns into
// kExitCannotStart.
bool Program::createSurface() {
    SurfaceAttributes want = _app->surfaceAttributes();
    const SurfaceAttributes given;
    if (want.red != given.red || want.green != given.green || want.blue != given.blue || want.alpha != given.alpha ||
        want.depth != given.depth || want.stencil != given.stencil) {
        log("Desktop: surface %d-%d-%d-%d depth %d stencil %d requested; the surface is 8-8-8-8 depth 24 stencil 8",
            want.red, want.green, want.blue, want.alpha, want.depth, want.stencil);
    }
    if (_options.headless) {
        int w = _options.hasSize() ? _options.width : static_cast<int>(kDesignWidth);
        int h = _options.hasSize() ? _options.height : static_cast<int>(kDesignHeight);
        _context = GLContext::createHeadless(w, h);
    } else {
        // Without a display SDL may fall back to a driver that draws nowhere: a window no one
        // sees, run for ever.
        const bool started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
        // A failed start leaves driver null, so one test covers both a missing video system and a
        // driver without a display.
        const char* driver = started ? SDL_GetCurrentVideoDriver() : nullptr;
        if (!driver || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) {
            std::fprintf(stderr, "dovrin: no display: run with --headless\n");
            if (!started) std::fprintf(stderr, "dovrin: (the video system said: %s)\n", SDL_GetError());
            return false;
        }
        int w = _options.width, h = _options.height;
        if (!_options.hasSize()) fittedWindowSize(w, h);
        _context = GLContext::createWindowed(kWindowTitle, w, h);
    }
    if (!_context) {
        std::fprintf(stderr, "dovrin: cannot create the drawing surface (see the log)\n");
        return false;
    }
    // The renderer gets a bare pointer, so the context must outlive it; tearDown keeps to that
    // order too.
    _renderer = std::make_unique<Renderer>(_context.get());
    _renderer->installHooks();

    Director* d = Director::getInstance();
    View* view = View::create(kWindowTitle);
    // The frame size is in drawable pixels taken from the context, not in the window's own units,
    // which can differ on dense displays.
    view->setFrameSize(Size(static_cast<float>(_context->width()), static_cast<float>(_context->height())));
    d->setOpenGLView(view);
    // Headless runs skip this block, so they keep whatever sound backend and URL handling the
    // engine already has.
    if (!_options.headless) {
        AudioEngine::getInstance()->setBackend(
            std::make_unique<LoggedAudioBackend>(std::make_unique<SdlMixerAudioBackend>()));
        // The system's handler opens it (SDL runs no shell); headless runs only record and log it.
        Application::setUrlOpener([](const std::string& url, std::string& error) {
            if (SDL_OpenURL(url.c_str()) == 0) return true;
            error = SDL_GetError();
            return false;
        });
    }
    return true;
}

// Must come after onLaunched, since it replaces the scene the application may have started.
bool Program::startScene() {
    if (_options.sceneName.empty()) return true;
    DevSceneList::Creator creator = DevSceneList::find(_options.sceneName);
    Node* node = creator ? creator() : nullptr;
    if (!node) {
        std::fprintf(stderr, "dovrin: the scene \"%s\" could not be made\n", _options.sceneName.c_str());
        return false;
    }
    // A listed screen may be a whole scene or just a node; a plain node gets a new Scene around
    // it, because the Director runs scenes only.
    Scene* scene = dynamic_cast<Scene*>(node);
    if (!scene) {
        scene = Scene::create();
        scene->addChild(node);
    }
    Director* d = Director::getInstance();
    if (d->getRunningScene())
        d->replaceScene(scene);
    else
        d->runWithScene(scene);
    return true;
}

// The checks that only read come first, and checkDataFolder, which can create folders, comes last
// of them. A mistyped option value thus leaves nothing behind on the disk.
int Program::run() {
    if (int rc = prepareScript(); rc != kExitDone) return rc;
    if (int rc = checkScene(); rc != kExitDone) return rc;
    if (!_options.contentDir.empty()) {
        std::error_code ec;
        if (!fs::is_directory(_options.contentDir, ec)) {
            std::fprintf(stderr, "dovrin: the content folder \"%s\" does not exist\n", _options.contentDir.c_str());
            return kExitBadInput;
        }
    }

    if (int rc = checkDataFolder(); rc != kExitDone) return rc;

    // The log: standard output in headless runs, standard error in a window; a script watches it.
    FILE* logOut = _options.headless ? stdout : stderr;
    // Installed before the later steps so that their log lines are written too. The runner does
    // not exist yet at this point, hence the test for it. Flushing each entry lets a reader of a
    // pipe see it at once. The sink captures this, so tearDown has to remove it.
    setLogSink([this, logOut](const std::string& entry) {
        std::fwrite(entry.data(), 1, entry.size(), logOut);
        std::fputc('\n', logOut);
        std::fflush(logOut);
        if (_runner) _runner->onLogLine(entry);
    });
    if (!_options.scriptPath.empty())
        _runner = std::make_unique<ScriptRunner>(_scriptName, _commands, *this, kFrameInterval);

    // Seeding comes before the application is made, so that its first draws are repeatable as
    // well.
    if (_options.seed) {
        const uint64_t seed = *_options.seed;
        Random::seedAll(seed);
        // The game reads the clock as whole seconds: a value a double holds exactly, so that the
        // game gets back a whole number it can seed with.
        const double clock = static_cast<double>(seed & ((uint64_t{1} << 53) - 1));
        // The clock stands still: each reading gives the same value for the whole run. The
        // generators get all 64 bits of the seed, the clock only the low 53, so a seed of 2^53 + 5
        // reads as 5.
        Random::setWallClock([clock] { return clock; });
    }
    setUpFiles();
    Accelerometer::setReading(0, 0, kRestingZ);

    // Tests the function's address, which is null when it is a weak symbol that no linked game
    // defines. The built-in application steps in then, and also when the function returns null.
    if (::createGameApplication) _app.reset(::createGameApplication());
    if (!_app) _app = makeBuiltinApplication();

    if (!createSurface()) return kExitCannotStart;
    if (!_app->onLaunched()) {
        std::fprintf(stderr, "dovrin: the application did not launch\n");
        return kExitCannotStart;
    }
    if (!startScene()) return kExitCannotStart;
    int rc = loop();
    // Saved whatever loop returned, so a failed expectation still gets its picture, and before
    // tearDown takes the renderer away.
    if (!_options.screenshotPath.empty()) saveFrame(_options.screenshotPath);
    const double interval = Director::getInstance()->getFrameInterval();
    // Goes to standard error, which keeps it apart from the log of a headless run on standard
    // output.
    std::fprintf(stderr, "dovrin: stopped after %lld frames (%.3f s of game time)\n", _frames,
                 static_cast<double>(_frames) * interval);
    return rc;
}

// Each round first looks for a reason to stop, then takes input, steps one frame and lets the
// script react to it. A maxFrames of -1 means no limit.
int Program::loop() {
    Director* d = Director::getInstance();
    long long maxFrames = -1;
    // Uses the interval the launched game has set, not the one the option was checked with: 2 s is
    // 120 frames at 1/60 s but 60 at 1/30 s. A time that no longer fits is cut to kMaxFrames.
    if (_options.seconds && !framesFor(*_options.seconds, d->getFrameInterval(), maxFrames))
        maxFrames = static_cast<long long>(kMaxFrames);
    auto runScript = [this] { return _runner ? _runner->update() : ScriptRunner::State::Done; };
    auto failed = [this] {
        std::fprintf(stderr, "dovrin: %s\n", _runner->failure().c_str());
        return kExitExpectFailed;
    };

    const Uint64 freq = _options.headless ? 1 : SDL_GetPerformanceFrequency();
    Uint64 nextTick = _options.headless ? 0 : SDL_GetPerformanceCounter();
    // A named scene takes over from the launched one in the first frame; a script starts after it,
    // so that its first command reaches the named scene.
    bool scriptStarted = _options.sceneName.empty();
    // Without a named scene the script runs once before the first frame, so its opening commands
    // already act on that frame.
    ScriptRunner::State state = scriptStarted ? runScript() : ScriptRunner::State::Running;
    while (true) {
        // Tested before the other reasons to stop, so that a failure in the last frame is still
        // reported as one.
        if (state == ScriptRunner::State::Failed) return failed();
        if (d->isEnded() || _quit) return kExitDone;
        // An expectation still waiting when the time is up counts as failed; otherwise reaching
        // the limit is a normal end.
        if (maxFrames >= 0 && _frames >= maxFrames) {
            if (_runner && _runner->failPendingExpect("the run stopped after --seconds")) return failed();
            return kExitDone;
        }
        // With --seconds given, the run goes on after the script has ended until the time is up.
        // Without a runner the state is Done from the start, so the test for _runner keeps a plain
        // windowed run alive.
        if (maxFrames < 0 && _runner && state == ScriptRunner::State::Done) return kExitDone;

        if (!_options.headless) {
            pumpEvents();
            if (_quit) return kExitDone;
        }
        // The step is the nominal interval however long the last frame really took, so game time
        // depends on the frame count alone.
        d->step(d->getFrameInterval());
        ++_frames;
        // The first frame of a named scene is not reported to the runner, because its script has
        // not begun.
        if (_runner && scriptStarted) _runner->frameDone();
        scriptStarted = true;
        state = runScript();

        if (!_options.headless) {
            // Fixed steps paced by real time; after a long stall the schedule starts again.
            nextTick += static_cast<Uint64>(d->getFrameInterval() * static_cast<double>(freq));
            Uint64 now = SDL_GetPerformanceCounter();
            if (now < nextTick) {
                // Whole milliseconds are rounded down, so the wait may end slightly early. The
                // error does not add up, since nextTick advances by the interval and not from the
                // time of waking.
                SDL_Delay(static_cast<Uint32>((nextTick - now) * 1000 / freq));
            } else if (now - nextTick > freq / 4) {
                // Lateness of up to a quarter of a second is made up by frames without a delay;
                // beyond that the missed time is dropped, or a long stall would be followed by a
                // burst of fast frames.
                nextTick = now;
            }
        }
    }
}

// The order matters: the application goes while the renderer and context still exist, and the log
// sink stays until its last lines are out. After an early return from run there may be no surface,
// and the tests for it allow for that.
void Program::tearDown() {
    // Closes the sound device.
    if (_renderer || _context) AudioEngine::resetForTesting();
    Application::setUrlOpener(nullptr);
    _app.reset();
    // The drawing surface and the video system stay up until the process ends: shutting the GL
    // driver and SDL's video down unloads libraries that leave their allocations unreachable
    // behind, which the sanitizer build reports as leaks of ours.
    struct Surface {
        std::unique_ptr<Renderer> renderer;
        std::unique_ptr<GLContext> context;
    };
    // The static pointer keeps the surface reachable until the process ends.
    static Surface* kept = nullptr;
    if (_renderer || _context) {
        if (!kept) kept = new Surface();
        // The renderer is replaced before the context, so an older renderer kept from an earlier
        // Program goes while its context is still there.
        kept->renderer = std::move(_renderer);
        kept->context = std::move(_context);
    }
    resetLogSink();
    _runner.reset();
}

// ---------------------------------------------------------------- input

void Program::pumpEvents() {
    // Empties the whole queue once per frame, so all input that has arrived acts before the next
    // step.
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_QUIT: _quit = true; break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
            case SDL_WINDOWEVENT_FOCUS_LOST:
            case SDL_WINDOWEVENT_MINIMIZED: enterBackground(); break;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
            case SDL_WINDOWEVENT_RESTORED: enterForeground(); break;
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                // What is on the screen stays where it is in points; the view fits it into the
                // new size.
                _context->updateDrawableSize();
                // The context's size was refreshed just above; the view and the log line both read
                // the new values from it.
                if (View* v = Director::getInstance()->getOpenGLView()) {
                    v->resizeFrame(Size(static_cast<float>(_context->width()), static_cast<float>(_context->height())));
                    const Rect& fit = v->getViewport();
                    log("Desktop: window %d x %d pixels, the screen drawn at %.0f, %.0f, %.0f x %.0f",
                        _context->width(), _context->height(), fit.origin.x, fit.origin.y, fit.size.width,
                        fit.size.height);
                }
                break;
            default: break;
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEMOTION: {
            int x = 0, y = 0;
            if (e.type == SDL_MOUSEMOTION) {
                // Motion counts only as part of a press that began on the screen; hovering sends
                // nothing.
                if (!_mouseDown || !(e.motion.state & SDL_BUTTON_LMASK)) break;
                x = e.motion.x;
                y = e.motion.y;
            } else {
                if (e.button.button != SDL_BUTTON_LEFT) break;
                x = e.button.x;
                y = e.button.y;
            }
            // Window coordinates (top-left origin) to drawable pixels (bottom-left) to world points.
            int ww = 1, wh = 1;
            // Scales by drawable size over window size and flips y. In a 320 x 480 window with 640
            // x 960 pixels, a click at (80, 120) becomes (160, 720). The lower bound of 1 avoids
            // dividing by zero.
            SDL_GetWindowSize(_context->window(), &ww, &wh);
            const float px = static_cast<float>(x) * _context->width() / std::max(1, ww);
            const float py = static_cast<float>(wh - y) * _context->height() / std::max(1, wh);
            View* v = Director::getInstance()->getOpenGLView();
            const Point world = v ? v->pixelToPoint(Point(px, py)) : Point(px, py);
            if (e.type == SDL_MOUSEBUTTONDOWN) {
                // A press beside a window fitted inside the frame is not on the screen.
                if (v && !v->getViewport().containsPoint(Point(px, py))) break;
                // Set only for an accepted press, so the moves and release after a press on the
                // border are dropped. A drag that leaves the viewport later is still followed.
                _mouseDown = true;
                touchWorld(TouchPhase::Began, world);
            } else if (e.type == SDL_MOUSEBUTTONUP) {
                // The press may have been cancelled by enterBackground in the meantime; an Ended
                // after that Cancelled would be a second end to one touch.
                if (!_mouseDown) break;
                _mouseDown = false;
                touchWorld(TouchPhase::Ended, world);
            } else {
                touchWorld(TouchPhase::Moved, world);
            }
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // Key repeat is dropped, so holding the back key is one press and holding F12 saves
            // one picture.
            if (e.key.repeat) break;
            onKey(e.key.keysym.sym, e.type == SDL_KEYDOWN);
            break;
        default: break;
        }
    }
}

void Program::onKey(int sdlKey, bool pressed) {
    const KeyCode code = keyCodeFor(sdlKey);
    switch (code) {
    case KeyCode::Left:
    case KeyCode::Right:
    case KeyCode::Up:
    case KeyCode::Down:
    case KeyCode::W:
    case KeyCode::A:
    case KeyCode::S:
    case KeyCode::D:
        if (pressed)
            _tiltKeys.insert(code);
        else
            _tiltKeys.erase(code);
        // The reading is worked out afresh from the set of held keys, so the order of presses and
        // releases does not matter.
        updateKeyTilt();
        break;
    case KeyCode::F12:
        if (pressed) saveFrame(nextScreenshotPath());
        break;
    // The device has one key the game hears: the back key.
    case KeyCode::Back: Director::getInstance()->getEventDispatcher()->dispatchKey(code, pressed); break;
    default: break;
    }
}

// Two keys for one direction count once, and opposite ones cancel: Left with A gives x = -0.6,
// Left with Right gives 0. The result replaces the whole reading, including one set by a script's
// tilt.
void Program::updateKeyTilt() {
    auto held = [this](KeyCode a, KeyCode b) { return _tiltKeys.count(a) || _tiltKeys.count(b); };
    const double x = (held(KeyCode::Right, KeyCode::D) ? kKeyTilt : 0.0) - (held(KeyCode::Left, KeyCode::A) ? kKeyTilt : 0.0);
    const double y = (held(KeyCode::Up, KeyCode::W) ? kKeyTilt : 0.0) - (held(KeyCode::Down, KeyCode::S) ? kKeyTilt : 0.0);
    Accelerometer::setReading(x, y, kRestingZ);
}

Point Program::designOffset() const { return CMVisibleRect::getDesignOffset(); }

// Remembers whether a finger is down and where, so that enterBackground can cancel it. A move
// keeps the state as it was; an end or a cancel clears it.
void Program::touchWorld(TouchPhase phase, const Point& world) {
    _touchDown = phase == TouchPhase::Began || (phase == TouchPhase::Moved && _touchDown);
    _lastTouch = world;
    Director::getInstance()->getEventDispatcher()->dispatchTouch(phase, kMouseTouchId, world);
}

// Adds the canvas's place on the screen: with an offset of (0, 40), the design point (100, 200) is
// sent as (100, 240).
void Program::touch(TouchPhase phase, const Point& designPoint) { touchWorld(phase, designPoint + designOffset()); }

void Program::tilt(double x, double y, double z) { Accelerometer::setReading(x, y, z); }

// Sends press and release in one call, so no frame passes between them.
void Program::back() {
    EventDispatcher* events = Director::getInstance()->getEventDispatcher();
    events->dispatchKey(KeyCode::Back, true);
    events->dispatchKey(KeyCode::Back, false);
}

// Losing focus and being minimised can both arrive for one action, so the second call does
// nothing. The open touch is cancelled before the application is told, so the game is not left
// with a finger down. The loop keeps stepping in the background; any pausing is up to the
// application.
void Program::enterBackground() {
    if (_inBackground) return;
    if (_touchDown) touchWorld(TouchPhase::Cancelled, _lastTouch);
    _mouseDown = false;
    _inBackground = true;
    _app->onEnterBackground();
}

// Acts only after a matching enterBackground, so the application gets the two calls in turn.
void Program::enterForeground() {
    if (!_inBackground) return;
    _inBackground = false;
    _app->onEnterForeground();
}

// ---------------------------------------------------------------- screenshots

bool Program::screenshot(const std::string& path) { return saveFrame(path); }

// The resident set size as the kernel counts it ("VmRSS" of /proc/self/status).
void Program::reportMemory() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        long kb = 0;
        // The blank in the pattern matches any run of tabs and spaces, and other lines fail at
        // their first differing letter. "VmRSS:   5120 kB" gives 5120.
        if (std::sscanf(line.c_str(), "VmRSS: %ld kB", &kb) == 1) {
            log("Memory: resident %ld kB", kb);
            return;
        }
    }
    log("Memory: resident size unknown");
}

// Returns true only once the PNG is written. It needs the renderer and context, so it must run
// before tearDown.
bool Program::saveFrame(const std::string& path) {
    if (!_renderer || !_context || _renderer->targetDepth() != 1) {
        log("Screenshot: no frame to save to %s", path.c_str());
        return false;
    }
    std::vector<uint8_t> raw;
    if (_context->isHeadless()) {
        raw = _renderer->readCurrentTargetRaw();
    } else {
        // A window's frame is gone once shown: draw the same frame again and read it before it is.
        _renderer->runAfterFrame([this, &raw] { raw = _renderer->readCurrentTargetRaw(); });
        // Draws without stepping the Director, so no game time passes. Should the callback not
        // fill raw, the size check below catches it.
        _renderer->renderFrame();
    }
    const int w = _context->width(), h = _context->height();
    const size_t row = static_cast<size_t>(w) * 4;
    // Four bytes a pixel: a 640 x 960 frame must hold 2560 x 960 = 2457600 bytes. The copying
    // below relies on this exact size.
    if (w <= 0 || h <= 0 || raw.size() != row * static_cast<size_t>(h)) {
        log("Screenshot: could not read the frame for %s", path.c_str());
        return false;
    }
    // Bottom row first to top row first; the screen is opaque.
    std::vector<uint8_t> rgba(raw.size());
    // With 960 rows, output row 0 comes from input row 959 and output row 959 from row 0.
    for (int y = 0; y < h; ++y)
        std::copy_n(raw.data() + static_cast<size_t>(h - 1 - y) * row, row, rgba.data() + static_cast<size_t>(y) * row);
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    Image image;
    image.setPixels(w, h, std::move(rgba), false);
    const std::string full = fs::absolute(path).lexically_normal().string();
    if (!image.savePng(full, false)) return false;
    log("Screenshot: %s", full.c_str());
    return true;
}

// The stamp is local time to the second. A second picture within the same second finds its name
// taken and gets "-2", the next "-3". The folder is joined without a separator, so getWritablePath
// has to end in one.
std::string Program::nextScreenshotPath() const {
    const std::string dir = FileUtils::getInstance()->getWritablePath();
    char stamp[32];
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
    std::string path = dir + "screenshot-" + stamp + ".png";
    for (int i = 2; FileUtils::fileExistsOnDisk(path); ++i) path = dir + "screenshot-" + stamp + "-" + std::to_string(i) + ".png";
    return path;
}

}  // namespace eng::desktop
