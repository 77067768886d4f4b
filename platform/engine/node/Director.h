// The director: one per process. Owns the view, the running scene (and the one replacing it), the
// scheduler, the action manager and the event dispatcher, and runs the frame loop.
//
// One frame (step):
//   1. input: queued events in arrival order, then the accelerometer;
//   2. actions;
//   3. every-frame callbacks, then interval timers; then the AfterTimers hooks;
//   4. scene switch and fade progress;
//   5. the render hook, then the AfterRender hooks;
//   6. the BeforeDrain hooks, then the autorelease pool is drained.
// While the loop is stopped a step does nothing at all.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Types.h"

namespace eng {

class ActionManager;
class EventDispatcher;
class Scene;
class Scheduler;
class View;

enum class FramePhase { AfterTimers, AfterRender, BeforeDrain };

class Director {
public:
    static Director* getInstance();

    Director(const Director&) = delete;
    Director& operator=(const Director&) = delete;

    Scheduler* getScheduler() const { return _scheduler; }
    ActionManager* getActionManager() const { return _actionManager; }
    EventDispatcher* getEventDispatcher() const { return _dispatcher; }

    // ---- scenes ----
    // The outgoing scene until a fade ends.
    Scene* getRunningScene() const { return _running; }
    // The outgoing scene while the fade's t < 0.5, then the incoming one.
    Scene* getSceneToDraw() const;
    // Alpha 0..1 of the black overlay during a fade (2t, then 2(1 - t)); 0 otherwise.
    float getFadeOverlayAlpha() const;
    // A fade is requested (pending) or running.
    bool isInTransition() const;
    // The scene that a requested replace or a running fade brings in, or null.
    Scene* getIncomingScene() const;
    // Fade progress 0..1 while a fade runs, else 0.
    float getFadeProgress() const;

    // Runs the first scene at once: onEnter, then onEnterTransitionDidFinish, no transition.
    void runWithScene(Scene* scene);
    // Switches in phase 4 of this frame: the old scene gets onExit, cleanup and release; the new one
    // onEnter and onEnterTransitionDidFinish.
    void replaceScene(Scene* scene);
    // Fades through black over `seconds`; the incoming scene enters in phase 4 of this frame, and
    // the outgoing one leaves at the end of the fade. A second replace of either kind while one is
    // pending or a fade runs is ignored (logged).
    void replaceSceneWithFade(Scene* scene, float seconds);
    // There is no scene stack: the running scene is the root, so this does nothing.
    void popToRootScene() {}

    // ---- the frame ----
    void step(double dt);
    // Installed by the renderer; called in phase 5.
    void setRenderHook(std::function<void()> hook) { _renderHook = std::move(hook); }
    // renderNow() calls it.
    void setFlushHook(std::function<void()> hook) { _flushHook = std::move(hook); }
    // Hooks run in the order added; a hook may add or remove hooks (a new one runs from the next frame).
    int addFrameHook(FramePhase phase, std::function<void()> hook);
    void removeFrameHook(int id);
    // Drained in phase 1 in arrival order (desktop input). Events queued while draining wait a frame.
    void queueInput(std::function<void()> event);

    // ---- view and sizes ----
    View* getOpenGLView() const { return _view; }
    // Retains the view. The director keeps one view; setting another replaces it.
    void setOpenGLView(View* view);
    // Window size in points (zero without a view).
    Size getWinSize() const;
    Size getVisibleSize() const;
    Point getVisibleOrigin() const;

    double getFrameInterval() const { return _frameInterval; }
    void setFrameInterval(double seconds);
    // Frames stepped so far; during the first frame this is 1.
    uint64_t getFrameIndex() const { return _frameIndex; }
    // Sum of the frame times stepped so far.
    double getTotalTime() const { return _totalTime; }

    void stopLoop() { _loopStopped = true; }
    void startLoop() { _loopStopped = false; }
    bool isLoopStopped() const { return _loopStopped; }
    // Stop after this frame: the desktop program exits, tests read isEnded().
    void end() { _ended = true; }
    bool isEnded() const { return _ended; }

    void setStatsShown(bool shown) { _statsShown = shown; }
    bool isStatsShown() const { return _statsShown; }
    void setProjection2D() { _projection2D = true; }
    bool isProjection2D() const { return _projection2D; }
    // Flushes drawing (render-texture drawing is immediate, so this only flushes).
    void renderNow();

    // Drops every scene (with cleanup), timer, action, listener and hook, and the view: a fresh director.
    static void resetForTesting();

private:
    Director();
    ~Director();

    // What replaceScene and replaceSceneWithFade share: the next scene, switched to at the next frame.
    void queueNextScene(Scene* scene, bool withFade, double fadeSeconds);

    void switchScenes();
    void beginFade();
    void endFade();
    void runHooks(FramePhase phase);

    Scheduler* _scheduler = nullptr;
    ActionManager* _actionManager = nullptr;
    EventDispatcher* _dispatcher = nullptr;
    View* _view = nullptr;

    Scene* _running = nullptr;
    Scene* _next = nullptr;        // requested, not yet switched (retained)
    bool _nextWithFade = false;
    double _nextFadeDuration = 0.0;
    Scene* _incoming = nullptr;    // entered, fading in (retained)
    double _fadeDuration = 0.0;
    double _fadeElapsed = 0.0;

    std::function<void()> _renderHook;
    std::function<void()> _flushHook;
    struct Hook {
        int id;
        FramePhase phase;
        std::function<void()> fn;
    };
    std::vector<Hook> _hooks;
    int _nextHookId = 1;
    std::vector<std::function<void()>> _inputQueue;

    double _frameDt = 0.0;  // dt of the frame being stepped
    double _frameInterval = 1.0 / 60.0;
    uint64_t _frameIndex = 0;
    double _totalTime = 0.0;
    bool _loopStopped = false;
    bool _ended = false;
    bool _statsShown = false;
    bool _projection2D = false;
};

}  // namespace eng
