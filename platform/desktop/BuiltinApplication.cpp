/*
 * Prepares the director and starts an empty scene at launch, then halts the frame loop and the
 * sound effects in the background and restarts both on return.
 */
#include "BuiltinApplication.h"

#include "engine/audio/AudioEngine.h"
#include "engine/node/Application.h"
#include "engine/node/Director.h"
#include "engine/node/Scene.h"
#include "engine/node/View.h"
#include "framework/CMVisibleRect.h"

namespace eng::desktop {
namespace {

class BuiltinApplication : public Application {
public:
    bool onLaunched() override {
        Director* d = Director::getInstance();
        // A view that is already set is kept; a new one is made only when there is none.
        if (!d->getOpenGLView()) d->setOpenGLView(View::create("Dovrin Desserts"));
        d->setStatsShown(false);
        d->setFrameInterval(1.0 / 60.0);
        d->setProjection2D();
        CMVisibleRect::setupVisibleRect(640.f, 960.f);
        d->runWithScene(Scene::create());
        return true;
    }
    void onEnterBackground() override {
        Director::getInstance()->stopLoop();
        AudioEngine::getInstance()->pauseAllEffects();
    }
    void onEnterForeground() override {
        Director::getInstance()->startLoop();
        AudioEngine::getInstance()->resumeAllEffects();
    }
};

}  // namespace

// The class is local to this file, so callers get it as a plain Application, which they own.
std::unique_ptr<Application> makeBuiltinApplication() { return std::make_unique<BuiltinApplication>(); }

}  // namespace eng::desktop
