/*
 * Gives one test control of the engine's process-wide state and lets it play both the clock and
 * the user. The constructor runs resetAll(), which points the log sink and the custom event
 * observer at this object, resets the singletons, makes a temporary folder, installs a view and
 * then runs the set-up hooks. Input goes straight to the director's dispatcher, and gestures that
 * need time interleave those calls with step(). Captured lines and event names gather in _log and
 * _customEvents for the counting methods. The sink and the observer hold `this`, so the destructor
 * must detach both.
 */
#include "testing/TestHost.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/base/Ref.h"
#include "engine/base/ResetRegistry.h"
#include "engine/events/Accelerometer.h"
#include "engine/files/FileUtils.h"
#include "engine/files/Settings.h"
#include "engine/node/Application.h"
#include "engine/node/Director.h"
#include "engine/node/Node.h"
#include "engine/node/Scene.h"
#include "engine/node/View.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/ScrollView.h"

namespace eng::testing {

namespace {

// Set by the constructor. The destructor clears it only while it still points to the dying host,
// so destroying an older host leaves a newer one current.
TestHost* s_current = nullptr;

// Built on first use, so a static initialiser in another file can add a hook whatever the
// initialisation order. The vector is never deleted and therefore stays valid during static
// destruction too.
std::vector<std::function<void(TestHost&)>>& setupHooks() {
    static auto* hooks = new std::vector<std::function<void(TestHost&)>>();
    return *hooks;
}

// Whole steps of dt that cover `seconds` (a hair of tolerance so 1.0 / (1/60) is 60, not 61).
long stepsFor(double seconds, double dt) {
    // The negated comparisons also catch NaN, which then gives no steps, like zero and negative
    // values.
    if (!(dt > 0.0) || !(seconds > 0.0)) return 0;
    // At 1/60 s a step, 0.05 s gives 3 steps, and 0.06 s is 3.6 steps and becomes 4.
    return static_cast<long>(std::ceil(seconds / dt - 1e-6));
}

// Asks the director on each call, because resetting the director can replace the dispatcher and
// leave a kept pointer dangling.
EventDispatcher* dispatcher() { return Director::getInstance()->getEventDispatcher(); }

}  // namespace

TestHost::TestHost() {
    const char* echo = std::getenv("DOVRIN_TEST_LOG");
    // Unset, empty and exactly "0" leave the echo off; other text, even "false", turns it on. The
    // null test must come first, since std::string cannot be built from a null pointer.
    _echoLog = echo && *echo && std::string(echo) != "0";
    // Set before resetAll() so that a set-up hook calling current() already finds this host.
    s_current = this;
    resetAll();
}

// The observer goes first because its lambda appends to a member. The log sink stays through the
// resets and the drain, so whatever they log still has somewhere to go, and it is replaced before
// the members are destroyed.
TestHost::~TestHost() {
    EventDispatcher::setCustomEventObserver(nullptr);
    Director::resetForTesting();
    ResetRegistry::resetAll();
    // Objects freed by a drain may hand more to the pool (a dying node's components): drain until
    // nothing of this test is left for the next one.
    for (int i = 0; i < 100 && AutoreleasePool::instance().size() > 0; ++i) AutoreleasePool::instance().drain();
    resetLogSink();
    removeTempDir();
    if (s_current == this) s_current = nullptr;
}

TestHost* TestHost::current() { return s_current; }

// Only stores the hook: a host that is already alive runs it at its next resetAll(), not now.
void TestHost::addSetupHook(std::function<void(TestHost&)> hook) { setupHooks().push_back(std::move(hook)); }

void TestHost::resetAll() {
    // The lambda reads _echoLog for each entry, so setEchoLog() takes effect at once without
    // installing the sink again.
    setLogSink([this](const std::string& entry) {
        _log.push_back(entry);
        if (_echoLog) {
            std::fwrite(entry.data(), 1, entry.size(), stderr);
            std::fputc('\n', stderr);
        }
    });
    ResetRegistry::resetAll();
    Director::resetForTesting();
    FileUtils::resetForTesting();
    Settings::resetForTesting();
    Random::reset();
    ParticleSystem::seedCounter(0);
    ui::ScrollView::setInertiaAllowed(true);
    Accelerometer::reset();
    // Cleared before the observer is installed and not again below, so events dispatched while the
    // view and the hooks are set up stay in the list.
    _customEvents.clear();
    EventDispatcher::setCustomEventObserver([this](const std::string& name) { _customEvents.push_back(name); });

    // On a repeated reset this deletes the previous folder before its path is overwritten. On the
    // first call _tempDir is empty and nothing happens.
    removeTempDir();
    // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/dovrin-test-XXXXXX";
    if (char* dir = mkdtemp(pattern)) {
        _tempDir = std::string(dir) + "/";
    } else {
        log("TestHost: could not make a temporary folder");
        // The fallback is a shared folder. removeTempDir() compares against exactly this string to
        // leave it alone, so the two places must change together.
        _tempDir = "/tmp/";
    }
    std::error_code ec;
    std::filesystem::create_directories(_tempDir + "writable", ec);
    FileUtils::getInstance()->setWritablePath(_tempDir + "writable/");

    View* view = View::create("TestHost");
    view->setFrameSize(Size(640.f, 960.f));
    view->setDesignResolutionSize(640.f, 960.f);
    Director::getInstance()->setOpenGLView(view);
    // Drops what the resets and the view creation logged. It stands before the hooks, so their
    // messages remain visible to the test.
    _log.clear();

    // Walks a copy, because a hook may call addSetupHook() and reallocate the vector under the
    // loop; a hook added that way first runs at the next reset. Empty functions are skipped, as
    // calling one would throw.
    for (auto& hook : std::vector<std::function<void(TestHost&)>>(setupHooks()))
        if (hook) hook(*this);
}

void TestHost::removeTempDir() {
    // Deletion is recursive, so it must not run on an empty path or on the shared fallback folder.
    if (_tempDir.empty() || _tempDir == "/tmp/") return;
    std::error_code ec;
    std::filesystem::remove_all(_tempDir, ec);
    _tempDir.clear();
    // The resource root lay inside the deleted folder. Emptying it makes useTempResourceRoot()
    // create a new one on the next use.
    _resourceRoot.clear();
}

// ---------------------------------------------------------------- clock

void TestHost::step(double dt) { Director::getInstance()->step(dt); }

void TestHost::advance(double seconds, double dt) {
    const long n = stepsFor(seconds, dt);
    for (long i = 0; i < n; ++i) step(dt);
}

// The timeout counts simulated time, not wall time. With 1.0 s at the default step, at most 60
// frames run and pred() is asked at most 61 times; a timeout of zero asks it once and runs no
// frame.
bool TestHost::runUntil(const std::function<bool()>& pred, double timeoutSeconds, double dt) {
    if (pred()) return true;
    const long n = stepsFor(timeoutSeconds, dt);
    for (long i = 0; i < n; ++i) {
        step(dt);
        if (pred()) return true;
    }
    return false;
}

uint64_t TestHost::frameIndex() const { return Director::getInstance()->getFrameIndex(); }

double TestHost::now() const { return Director::getInstance()->getTotalTime(); }

void TestHost::enterBackground() {
    if (Application* app = Application::getInstance())
        app->onEnterBackground();
    else
        Director::getInstance()->stopLoop();
}

void TestHost::enterForeground() {
    if (Application* app = Application::getInstance())
        app->onEnterForeground();
    else
        Director::getInstance()->startLoop();
}

// ---------------------------------------------------------------- input

DispatchReport TestHost::touchBegin(int id, const Point& p) {
    return dispatcher()->dispatchTouch(TouchPhase::Began, id, p);
}

DispatchReport TestHost::touchMove(int id, const Point& p) {
    return dispatcher()->dispatchTouch(TouchPhase::Moved, id, p);
}

DispatchReport TestHost::touchEnd(int id, const Point& p) {
    return dispatcher()->dispatchTouch(TouchPhase::Ended, id, p);
}

DispatchReport TestHost::touchCancel(int id, const Point& p) {
    return dispatcher()->dispatchTouch(TouchPhase::Cancelled, id, p);
}

// Uses touch id 0, as do drag, hold, circle and stir, so a test that keeps another finger down
// meanwhile needs a different id for it.
DispatchReport TestHost::tap(const Point& p) {
    DispatchReport began = touchBegin(0, p);
    touchEnd(0, p);
    return began;
}

// A null node sends no touch: it leaves a log entry and answers a default report. The tap lands on
// the anchor point, which for a node anchored at its corner is that corner and not the middle.
DispatchReport TestHost::tapNode(const Node* node) {
    if (!node) {
        log("TestHost: tapNode on a null node");
        return {};
    }
    return tap(worldAnchor(node));
}

DispatchReport TestHost::drag(const Point& from, const Point& to, int steps, double dtPerStep,
                              double holdBeforeRelease) {
    DispatchReport began = touchBegin(0, from);
    // Zero or negative counts still give one frame and one move that lands on `to`.
    if (steps < 1) steps = 1;
    for (int i = 1; i <= steps; ++i) {
        step(dtPerStep);
        // Computed from i instead of being added up, so t is exactly 1 on the last move. With 10
        // steps from x 0 to x 100 the moves land on 10, 20 and so on up to 100.
        const float t = static_cast<float>(i) / static_cast<float>(steps);
        touchMove(0, from + (to - from) * t);
    }
    // The finger rests here while frames pass; the default 0.05 s is three frames of 1/60 s. Pass
    // 0 to release in the same frame as the last move.
    advance(holdBeforeRelease, dtPerStep);
    touchEnd(0, to);
    return began;
}

DispatchReport TestHost::hold(const Point& p, double seconds) {
    DispatchReport began = touchBegin(0, p);
    advance(seconds);
    touchEnd(0, p);
    return began;
}

DispatchReport TestHost::circle(const Point& centre, float r, float degrees, float stepDegrees) {
    stepDegrees = std::fabs(stepDegrees);
    // Zero, NaN and anything above 20 become 20. The sign was dropped above, since the direction
    // comes from `degrees` alone.
    if (!(stepDegrees > 0.f) || stepDegrees > 20.f) stepDegrees = 20.f;
    auto at = [&](float deg) {
        const float rad = deg * static_cast<float>(M_PI) / 180.f;
        // With radius 10 round (0, 0), 90 degrees gives (0, -10), the point below the centre.
        return Point(centre.x + r * std::cos(rad), centre.y - r * std::sin(rad));  // clockwise, y up
    };
    DispatchReport began = touchBegin(0, at(0.f));
    // Rounding up keeps each move within stepDegrees: 360 by 20 gives 18 moves, and 50 by 20 gives
    // 3 moves of about 16.7 degrees. The small tolerance absorbs float error. Zero degrees gives n
    // = 0, so the loop and its division by n are skipped.
    const int n = static_cast<int>(std::ceil(std::fabs(degrees) / stepDegrees - 1e-4f));
    for (int i = 1; i <= n; ++i) {
        step();
        touchMove(0, at(degrees * static_cast<float>(i) / static_cast<float>(n)));
    }
    touchEnd(0, at(degrees));
    return began;
}

DispatchReport TestHost::stir(const Rect& area, int moves) {
    const Point c = area.center();
    const float dx = area.size.width * 0.25f;
    const float dy = area.size.height * 0.1f;
    DispatchReport began = touchBegin(0, c);
    // Starts at the centre so that a stir without moves releases where it went down.
    Point last = c;
    for (int i = 0; i < moves; ++i) {
        step();
        // The side flips on every move and the height on every second one, giving a cycle of four:
        // right-up, left-up, right-down, left-down. In a 200 x 100 area these are offsets of 50
        // and 10.
        const float sx = (i % 2 == 0) ? dx : -dx;
        const float sy = (i % 4 < 2) ? dy : -dy;
        last = Point(c.x + sx, c.y + sy);
        touchMove(0, last);
    }
    touchEnd(0, last);
    return began;
}

void TestHost::tilt(double x, double y, double z) { Accelerometer::setReading(x, y, z); }

DispatchReport TestHost::keyPress(KeyCode code) { return dispatcher()->dispatchKey(code, true); }

DispatchReport TestHost::keyRelease(KeyCode code) { return dispatcher()->dispatchKey(code, false); }

// No frame passes between press and release, so code that polls for a held key once per frame does
// not see it down.
void TestHost::pressBack() {
    keyPress(KeyCode::Back);
    keyRelease(KeyCode::Back);
}

// ---------------------------------------------------------------- random, scroll views, custom events

void TestHost::seedAll(uint64_t n) {
    Random::seedAll(n);
    ParticleSystem::seedCounter(n);
}

void TestHost::setScrollInertia(bool allowed) { ui::ScrollView::setInertiaAllowed(allowed); }

bool TestHost::scrollInertia() const { return ui::ScrollView::isInertiaAllowed(); }

// Compares whole names, unlike countLog(), which looks for a substring.
int TestHost::countCustomEvent(const std::string& name) const {
    return static_cast<int>(std::count(_customEvents.begin(), _customEvents.end(), name));
}

// ---------------------------------------------------------------- log

bool TestHost::logContains(const std::string& text) const { return countLog(text) > 0; }

// Counts entries, not occurrences: an entry holding the text twice counts once, and an empty text
// matches each entry.
int TestHost::countLog(const std::string& text) const {
    int n = 0;
    for (const std::string& line : _log)
        if (line.find(text) != std::string::npos) ++n;
    return n;
}

// ---------------------------------------------------------------- inspection

Node* TestHost::findByName(Node* root, const std::string& name) {
    // Lets a search from a missing scene answer null. Where names repeat, the first match in
    // pre-order wins.
    if (!root) return nullptr;
    if (root->getName() == name) return root;
    for (Node* child : root->getChildren())
        if (Node* found = findByName(child, name)) return found;
    return nullptr;
}

Node* TestHost::findByTag(Node* root, int tag) {
    if (!root) return nullptr;
    if (root->getTag() == tag) return root;
    for (Node* child : root->getChildren())
        if (Node* found = findByTag(child, tag)) return found;
    return nullptr;
}

// The root's own name is not part of the path. Empty segments are skipped, so "/a//b/" means the
// same as "a/b" and an empty path answers the root; the first missing child ends the walk with
// null.
Node* TestHost::findByPath(Node* root, const std::string& path) {
    Node* node = root;
    std::stringstream ss(path);
    std::string segment;
    while (node && std::getline(ss, segment, '/'))
        if (!segment.empty()) node = node->getChildByName(segment);
    return node;
}

Node* TestHost::findByPath(const std::string& path) const {
    return findByPath(runningScene(), path);
}

Scene* TestHost::runningScene() const { return Director::getInstance()->getRunningScene(); }

Point TestHost::worldAnchor(const Node* node) {
    return node ? node->convertToWorldSpace(node->getAnchorPointInPoints()) : Point();
}

namespace {

void dumpNode(const Node* node, int depth, std::ostringstream& out) {
    const Point w = TestHost::worldAnchor(node);
    char line[512];
    // The "%*s" with an empty string pads by depth * 2 blanks, which indents each level by two.
    // snprintf limits the line to the buffer, so a very long name is cut.
    std::snprintf(line, sizeof line, "%*s%s name=\"%s\" tag=%d z=%d visible=%d world=(%.1f, %.1f) opacity=%d\n",
                  depth * 2, "", node->typeName(), node->getName().c_str(), node->getTag(),
                  node->getLocalZOrder(), node->isVisible() ? 1 : 0, static_cast<double>(w.x),
                  static_cast<double>(w.y), node->getDisplayedOpacity());
    out << line;
    for (const Node* child : node->getChildren()) dumpNode(child, depth + 1, out);
}

}  // namespace

std::string TestHost::dumpTree(const Node* root) {
    if (!root) return "(null)\n";
    std::ostringstream out;
    dumpNode(root, 0, out);
    return out.str();
}

// ---------------------------------------------------------------- window

void TestHost::setWindow(const Size& frameSizePx, const Size& windowSize, const Point& visibleOrigin,
                         const Size& visibleSize) {
    Director* director = Director::getInstance();
    View* view = director->getOpenGLView();
    // resetAll() installs a view, so this is for a test that has since taken it away.
    if (!view) {
        view = View::create("TestHost");
        director->setOpenGLView(view);
    }
    view->setFrameSize(frameSizePx);
    view->setWindowSize(windowSize);
    view->setVisibleOrigin(visibleOrigin);
    view->setVisibleSize(visibleSize);
    // Pixels per point, taken from the widths only: a 1280 px frame over a 640 point window gives
    // 2. A window without width keeps the previous scale instead of dividing by zero.
    if (windowSize.width > 0.f) view->setScale(frameSizePx.width / windowSize.width);
}

void TestHost::setWindow(WindowPreset preset) {
    switch (preset) {
        case WindowPreset::Portrait640x960:
            setWindow(Size(640, 960), Size(640, 960), Point(0, 0), Size(640, 960));
            break;
        case WindowPreset::Tall640x1136:
            setWindow(Size(640, 1136), Size(640, 1136), Point(0, 0), Size(640, 1136));
            break;
        case WindowPreset::Wide720x960:
            setWindow(Size(720, 960), Size(720, 960), Point(0, 0), Size(720, 960));
            break;
        case WindowPreset::InsetVisible:
            // 40 + 1056 leaves 40 of the 1136 points, so equal strips are hidden at the bottom and
            // the top.
            setWindow(Size(640, 1136), Size(640, 1136), Point(0, 40), Size(640, 1056));
            break;
    }
}

// ---------------------------------------------------------------- files

std::string TestHost::writablePath() const { return FileUtils::getInstance()->getWritablePath(); }

std::string TestHost::useTempResourceRoot() {
    if (_resourceRoot.empty()) {
        _resourceRoot = _tempDir + "res/";
        std::error_code ec;
        std::filesystem::create_directories(_resourceRoot, ec);
    }
    // Set on each call, so a test that pointed the file layer elsewhere can come back to the same
    // folder and its files.
    FileUtils::getInstance()->setResourceRoot(_resourceRoot);
    return _resourceRoot;
}

std::string TestHost::writeResource(const std::string& relativeName, const std::string& contents) {
    if (_resourceRoot.empty()) useTempResourceRoot();
    const std::string full = _resourceRoot + relativeName;
    std::error_code ec;
    // Allows nested names such as "ui/a/b.txt" without the test making the folders first.
    std::filesystem::create_directories(std::filesystem::path(full).parent_path(), ec);
    std::ofstream f(full, std::ios::binary);
    f << contents;
    // Covers both a failed open and a failed write. The path is returned either way, so the log
    // entry is the sign of failure.
    if (!f) log("TestHost: could not write %s", full.c_str());
    return full;
}

}  // namespace eng::testing
