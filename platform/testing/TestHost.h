// The headless test host: drives the real director, scheduler, actions and dispatcher with a
// fixed-step clock, injects input in design points, captures the log and inspects the tree.
//
// One host per test. Constructing it rebuilds every process-wide state (see resetAll()); the
// destructor drops the scenes and removes the test's temporary folder.
//
// Other modules extend the host with free functions in their own files under platform/testing/
// (pixels, sounds, ...); addSetupHook() lets them run their own set-up after every reset.
//
// Note for test files that say `using namespace eng;`: this header declares eng::testing, so write
// GoogleTest's names as ::testing::Test and so on.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Types.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/Keyboard.h"

namespace eng {

class Node;
class Scene;

namespace testing {

// Window set-ups: frame in pixels, window, visible origin and visible size in points.
enum class WindowPreset {
    Portrait640x960,   // the design canvas exactly (design offset 0)
    Tall640x1136,      // taller phone: window 640 x 1136
    Wide720x960,       // wider tablet: window 720 x 960
    InsetVisible,      // 640 x 1136 window whose visible rect starts at (0, 40) and is 640 x 1056
};

class TestHost {
public:
    static constexpr double kFrame = 1.0 / 60.0;

    TestHost();
    ~TestHost();
    TestHost(const TestHost&) = delete;
    TestHost& operator=(const TestHost&) = delete;

    // The host constructed last and still alive, or null.
    static TestHost* current();

    // Rebuilds the process state: registered resets, the director (scenes, scheduler, actions,
    // dispatcher, hooks, view), files, settings, random and the particle seed counter (seedAll(0)),
    // accelerometer, scroll inertia allowed; a fresh temporary writable folder; a 640 x 960 px view
    // with the 640 x 960 design fit; the log and the custom events captured from here on.
    void resetAll();

    // Runs after every resetAll() (process-wide; kept across resets), in the order added.
    static void addSetupHook(std::function<void(TestHost&)> hook);

    // ---- clock ----
    void step(double dt = kFrame);
    // The smallest whole number of dt steps that covers `seconds` (counted, so nothing drifts).
    void advance(double seconds, double dt = kFrame);
    // Steps until pred() holds (checked before the first step and after each one); false on timeout.
    bool runUntil(const std::function<bool()>& pred, double timeoutSeconds, double dt = kFrame);
    uint64_t frameIndex() const;
    double now() const;
    // Calls the registered application's hooks, or stops and starts the director's loop without one.
    void enterBackground();
    void enterForeground();

    // ---- input (world points, synchronous through the real dispatcher) ----
    DispatchReport touchBegin(int id, const Point& p);
    DispatchReport touchMove(int id, const Point& p);
    DispatchReport touchEnd(int id, const Point& p);
    DispatchReport touchCancel(int id, const Point& p);
    // Down and up at p, with no frame between. Answers the began report.
    DispatchReport tap(const Point& p);
    // Taps the node's anchor point in world space.
    DispatchReport tapNode(const Node* node);
    // Down at from; `steps` even moves ending at to, each after one frame of dtPerStep; holds for
    // holdBeforeRelease (whole frames), then up at to. Answers the began report.
    DispatchReport drag(const Point& from, const Point& to, int steps = 10, double dtPerStep = kFrame,
                        double holdBeforeRelease = 0.05);
    // Down at p, `seconds` of frames, up at p.
    DispatchReport hold(const Point& p, double seconds);
    // Round a circle of radius r from angle 0 (centre + (r, 0)) through `degrees`, clockwise for
    // positive degrees, in steps of at most 20 degrees, one frame between moves.
    DispatchReport circle(const Point& centre, float r, float degrees, float stepDegrees = 20.f);
    // Down at the area's centre, then `moves` moves swinging between points a quarter of the area
    // left and right of the centre (and a little up and down), one frame between moves, then up.
    DispatchReport stir(const Rect& area, int moves);
    // The accelerometer reading (delivered per interval while the switch is on).
    void tilt(double x, double y, double z);
    DispatchReport keyPress(KeyCode code);
    DispatchReport keyRelease(KeyCode code);
    // Press and release of the back key.
    void pressBack();

    // ---- random ----
    // Seeds the three random generators (Random::seedAll) and the particle seed counter with n.
    void seedAll(uint64_t n);

    // ---- scroll views ----
    // Off: no scroll view of the process glides on after a release (deterministic drags).
    void setScrollInertia(bool allowed);
    bool scrollInertia() const;

    // ---- custom events ----
    // The name of every custom event dispatched since the reset (or the last clear), in order.
    const std::vector<std::string>& customEvents() const { return _customEvents; }
    int countCustomEvent(const std::string& name) const;
    void clearCustomEvents() { _customEvents.clear(); }

    // ---- log ----
    const std::vector<std::string>& logLines() const { return _log; }
    bool logContains(const std::string& text) const;
    int countLog(const std::string& text) const;
    void clearLog() { _log.clear(); }
    // Also write each captured entry to stderr (default: the DOVRIN_TEST_LOG environment variable).
    void setEchoLog(bool echo) { _echoLog = echo; }

    // ---- inspection ----
    // Depth-first, pre-order, the root included.
    static Node* findByName(Node* root, const std::string& name);
    static Node* findByTag(Node* root, int tag);
    // Direct children by name, segment by segment ("a/b/c"), from root or from the running scene.
    static Node* findByPath(Node* root, const std::string& path);
    Node* findByPath(const std::string& path) const;
    // One line per node: type, name, tag, z, visible, world position of the anchor, displayed opacity.
    static std::string dumpTree(const Node* root);
    Scene* runningScene() const;
    // The anchor point in world space.
    static Point worldAnchor(const Node* node);

    // ---- window ----
    void setWindow(const Size& frameSizePx, const Size& windowSize, const Point& visibleOrigin,
                   const Size& visibleSize);
    void setWindow(WindowPreset preset);

    // ---- files ----
    // The test's own temporary folder (ends with "/"); the writable folder is its "writable/".
    const std::string& tempDir() const { return _tempDir; }
    std::string writablePath() const;
    // Makes "<tempDir>res/" the resource root and answers it.
    std::string useTempResourceRoot();
    // Writes a file under the temporary resource root (made on first use); answers its full path.
    std::string writeResource(const std::string& relativeName, const std::string& contents);

private:
    void removeTempDir();

    std::vector<std::string> _log;
    std::vector<std::string> _customEvents;
    bool _echoLog = false;
    std::string _tempDir;
    std::string _resourceRoot;
};

}  // namespace testing

using testing::TestHost;
using testing::WindowPreset;

}  // namespace eng
