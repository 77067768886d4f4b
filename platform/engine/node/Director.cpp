/*
 * Runs the frame and owns the scheduler, action manager, dispatcher and current scenes. step()
 * drives input, actions, timers, scene switch, rendering and the autorelease drain in that fixed
 * order. Scene changes are only queued when requested; switchScenes() carries them out later in
 * the frame, so a scene is not torn down under its own callback. A scene moves from _next to
 * _running, through _incoming when it fades, and the reference taken on queueing moves with it.
 * While _next or _incoming is set, further requests are dropped.
 */
#include "engine/node/Director.h"

#include <algorithm>

#include "engine/actions/ActionManager.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/events/EventDispatcher.h"
#include "engine/node/Scene.h"
#include "engine/node/Scheduler.h"
#include "engine/node/View.h"

namespace eng {

namespace {
// Made on first use and never destroyed by static destructors; resetForTesting() swaps it.
Director* s_director = nullptr;
}  // namespace

Director* Director::getInstance() {
    if (!s_director) s_director = new Director();
    return s_director;
}

Director::Director()
    : _scheduler(new Scheduler()), _actionManager(new ActionManager()), _dispatcher(new EventDispatcher()) {}

// Reached from resetForTesting() once s_director names the new director, so getInstance() calls
// made while the managers are destroyed do not find this one.
Director::~Director() {
    delete _dispatcher;
    delete _actionManager;
    delete _scheduler;
}

// ---------------------------------------------------------------- scenes

Scene* Director::getSceneToDraw() const {
    // The drawn scene changes at half time, exactly when the overlay alpha peaks at 1.
    if (_incoming && getFadeProgress() >= 0.5f) return _incoming;
    return _running;
}

float Director::getFadeProgress() const {
    if (!_incoming) return 0.f;
    // Avoids dividing by zero; a fade without length counts as complete.
    if (_fadeDuration <= 0.0) return 1.f;
    return static_cast<float>(std::clamp(_fadeElapsed / _fadeDuration, 0.0, 1.0));
}

float Director::getFadeOverlayAlpha() const {
    if (!_incoming) return 0.f;
    float t = getFadeProgress();
    // Rises to 1 and falls again. In a 1 s fade, 0.25 s gives 0.5, 0.5 s gives 1 and 0.75 s gives
    // 0.5.
    return t < 0.5f ? 2.f * t : 2.f * (1.f - t);
}

bool Director::isInTransition() const { return (_next && _nextWithFade) || _incoming; }

// During a fade this is the entering scene, otherwise the queued one, or null.
Scene* Director::getIncomingScene() const { return _incoming ? _incoming : _next; }

void Director::runWithScene(Scene* scene) {
    if (!scene) {
        ASSERT_LOG(false, "This command can only be used to start the Director. There is already a scene present.");
        return;
    }
    if (_running || _next || _incoming) {
        log("runWithScene: a scene runs already; replacing it");
        // The replacement is queued, so unlike a first scene it does not enter before this call
        // returns.
        replaceScene(scene);
        return;
    }
    scene->retain();
    _running = scene;
    scene->onEnter();
    // onEnter runs outside code that may change the running scene; the second callback is due only
    // if this one is still current.
    if (_running == scene) scene->onEnterTransitionDidFinish();
}

void Director::replaceScene(Scene* scene) { queueNextScene(scene, false, 0.0); }

void Director::replaceSceneWithFade(Scene* scene, float seconds) {
    queueNextScene(scene, true, std::max(0.0, static_cast<double>(seconds)));
}

void Director::queueNextScene(Scene* scene, bool withFade, double fadeSeconds) {
    if (!scene) {
        ASSERT_LOG(false, "the scene should not be null");
        return;
    }
    if (_next || _incoming) {
        log("replace ignored during transition");
        return;
    }
    // Keeps an autoreleased scene alive past the drain at the end of the frame, until the switch.
    scene->retain();
    _next = scene;
    _nextWithFade = withFade;
    if (withFade) _nextFadeDuration = fadeSeconds;
}

// Phase 4.
void Director::switchScenes() {
    if (_incoming) {
        _fadeElapsed += _frameDt;
        // The tolerance absorbs rounding: ten steps of 0.1 add up to slightly less than 1.0, and
        // without it the fade would last one frame more.
        if (_fadeElapsed >= _fadeDuration - kTimeEps) endFade();
        return;
    }
    if (!_next) return;
    // With no running scene there is nothing to fade from, so the switch happens at once.
    if (_nextWithFade && _running) {
        beginFade();
        return;
    }
    Scene* next = _next;
    Scene* old = _running;
    if (old) {
        // _next is still set here, so a replace call from the old scene's exit or cleanup is
        // ignored.
        old->onExit();
        old->cleanup();
    }
    _running = next;
    // Cleared before onEnter, so the entering scene can already queue its own successor for the
    // next frame.
    _next = nullptr;
    // Released only after _running has moved on, so the pointer never names a freed scene.
    if (old) old->release();
    next->onEnter();
    if (_running == next) next->onEnterTransitionDidFinish();
}

void Director::beginFade() {
    _incoming = _next;
    _next = nullptr;
    _fadeDuration = _nextFadeDuration;
    _fadeElapsed = 0.0;
    Scene* incoming = _incoming;
    // The old scene has not exited, so both are entered during the fade. _incoming is already set,
    // so a replace call from here is ignored.
    incoming->onEnter();
    // The first phase of the fade counts 0; only a zero-length fade ends at once.
    if (_incoming == incoming && _fadeElapsed >= _fadeDuration - kTimeEps) endFade();
}

void Director::endFade() {
    Scene* incoming = _incoming;
    Scene* old = _running;
    if (old) {
        old->onExit();
        old->cleanup();
    }
    _running = incoming;
    // Cleared before the finish callback, so that callback may queue another scene.
    _incoming = nullptr;
    _fadeElapsed = 0.0;
    _fadeDuration = 0.0;
    if (old) old->release();
    if (_running == incoming) incoming->onEnterTransitionDidFinish();
}

// ---------------------------------------------------------------- the frame

void Director::step(double dt) {
    // A stopped loop skips the whole frame, including queued input and the autorelease drain.
    if (_loopStopped) return;
    ++_frameIndex;
    _totalTime += dt;
    // Kept for switchScenes(), which advances a fade by it.
    _frameDt = dt;
    const float fdt = static_cast<float>(dt);

    // 1. Input.
    std::vector<std::function<void()>> input;
    // Swapped out first, so an event queued by a handler waits for the next frame and does not
    // disturb this loop.
    input.swap(_inputQueue);
    for (auto& event : input)
        if (event) event();
    _dispatcher->processFrameInput(fdt);

    // 2. Actions.
    _actionManager->update(fdt);

    // 3. Timers.
    _scheduler->update(fdt);
    runHooks(FramePhase::AfterTimers);

    // 4. Scene switch and fade.
    switchScenes();

    // 5. Render.
    if (_renderHook) _renderHook();
    runHooks(FramePhase::AfterRender);

    // 6. Autorelease drain.
    runHooks(FramePhase::BeforeDrain);
    // Objects autoreleased during the frame stay valid through rendering and the BeforeDrain
    // hooks.
    AutoreleasePool::instance().drain();
}

int Director::addFrameHook(FramePhase phase, std::function<void()> hook) {
    int id = _nextHookId++;
    _hooks.push_back({id, phase, std::move(hook)});
    return id;
}

void Director::removeFrameHook(int id) {
    _hooks.erase(std::remove_if(_hooks.begin(), _hooks.end(), [id](const Hook& h) { return h.id == id; }),
                 _hooks.end());
}

void Director::runHooks(FramePhase phase) {
    // Works from a snapshot of ids, since a hook may add or remove hooks and so invalidate
    // iterators. A hook added meanwhile waits for the next run of its phase; one removed meanwhile
    // is skipped.
    std::vector<int> ids;
    for (const Hook& h : _hooks)
        if (h.phase == phase) ids.push_back(h.id);
    for (int id : ids) {
        auto it = std::find_if(_hooks.begin(), _hooks.end(), [id](const Hook& h) { return h.id == id; });
        if (it == _hooks.end() || !it->fn) continue;
        std::function<void()> fn = it->fn;  // a hook may remove itself
        fn();
    }
}

void Director::queueInput(std::function<void()> event) { _inputQueue.push_back(std::move(event)); }

// ---------------------------------------------------------------- view and sizes

void Director::setOpenGLView(View* view) {
    if (view == _view) return;
    if (view) view->retain();
    View* old = _view;
    // The new view is stored before the old one is released, so code run by that release sees the
    // new one.
    _view = view;
    if (old) old->release();
}

Size Director::getWinSize() const { return _view ? _view->getWindowSize() : Size(); }

Size Director::getVisibleSize() const { return _view ? _view->getVisibleSize() : Size(); }

Point Director::getVisibleOrigin() const { return _view ? _view->getVisibleOrigin() : Point(); }

void Director::setFrameInterval(double seconds) {
    // Written as a negation so that NaN is refused along with zero and negative values.
    if (!(seconds > 0.0)) {
        log("setFrameInterval: bad interval %g ignored", seconds);
        return;
    }
    _frameInterval = seconds;
}

void Director::renderNow() {
    if (_flushHook) _flushHook();
}

// ---------------------------------------------------------------- tests

void Director::resetForTesting() {
    Director* old = s_director;
    if (!old) {
        s_director = new Director();
        return;
    }
    // Scenes leave while the old director is current, so their cleanup reaches the old managers.
    if (old->_incoming) {
        Scene* s = old->_incoming;
        // Detached before the callbacks, so a nested look at the director no longer finds this
        // scene.
        old->_incoming = nullptr;
        if (s->isRunning()) s->onExit();
        s->cleanup();
        s->release();
    }
    if (old->_next) {
        Scene* s = old->_next;
        old->_next = nullptr;
        // A queued scene has not been entered through the queue, so it needs neither exit nor
        // cleanup, only its reference dropped.
        s->release();
    }
    if (old->_running) {
        Scene* s = old->_running;
        old->_running = nullptr;
        if (s->isRunning()) s->onExit();
        s->cleanup();
        s->release();
    }
    // Hooks and queued events may capture objects, so they go while the old managers still exist.
    old->_hooks.clear();
    old->_renderHook = nullptr;
    old->_flushHook = nullptr;
    old->_inputQueue.clear();
    // Objects freed from here on talk to the fresh director, which knows nothing of them.
    s_director = new Director();
    // The managers are emptied before deletion, while the old director is still whole.
    old->_scheduler->unscheduleAll();
    old->_actionManager->removeAllActions();
    old->_dispatcher->removeAllEventListeners();
    old->setOpenGLView(nullptr);
    delete old;
}

}  // namespace eng
