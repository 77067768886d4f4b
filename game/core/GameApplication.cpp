/*
 * Brings the engine up and follows the app in and out of the background. onLaunched works in
 * order: view and canvas first, then search paths, ads and the random seed, and the first scene
 * only when those are in place. The two background hooks mirror each other, so whatever one halts
 * the other must start again.
 */
#include "core/GameApplication.h"

#include <cstdint>

#include "core/LoadingPage.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/files/FileUtils.h"
#include "engine/node/Application.h"
#include "engine/node/Director.h"
#include "engine/node/Scene.h"
#include "engine/node/View.h"
#include "framework/AdsManager.h"
#include "framework/CMAudioUtil.h"
#include "framework/CMVisibleRect.h"

using namespace eng;

// The program's hook: the one application object of the game.
eng::Application* createGameApplication() { return new GameApplication(); }

const Size GameApplication::kDesignSize(640.f, 960.f);

const std::vector<std::string>& GameApplication::searchPaths() {
    // Built at the first call and then shared by reference. Order matters: a file under "ui" is
    // found before one of the same relative name under "res".
    static const std::vector<std::string> paths = {
        "ui", "res", "ui/res", "res/npc", "ui/editor_public", "ui/editor_export", "ui/ex_Popsicle_png",
        "sound/sound1/popcorn",
    };
    return paths;
}

SurfaceAttributes GameApplication::surfaceAttributes() const {
    SurfaceAttributes attributes;
    attributes.red = 8;
    attributes.green = 8;
    attributes.blue = 8;
    attributes.alpha = 8;
    attributes.depth = 24;
    attributes.stencil = 8;
    return attributes;
}

bool GameApplication::onLaunched() {
    Director* director = Director::getInstance();
    // A view the director already has is kept.
    if (!director->getOpenGLView()) director->setOpenGLView(View::create(kViewName));
    director->setStatsShown(false);
    // The interval is in seconds, so this asks for about 16.7 ms a frame.
    director->setFrameInterval(1.0 / 60.0);
    director->setProjection2D();
    CMVisibleRect::setupVisibleRect(kDesignSize.width, kDesignSize.height);

    FileUtils* files = FileUtils::getInstance();
    files->setSearchPaths(searchPaths());

    AdsManager::getInstance()->preloadAllAds();
    log("\n%s\n", files->getWritablePath().c_str());
    // Whole seconds of the wall clock, as the C library's time() would give.
    Random::seedAll(static_cast<uint64_t>(Random::wallSeconds()));

    // The page loads its files by relative path while it is being built, so the search paths must
    // be set by now.
    director->runWithScene(LoadingPage::scene());
    CMAudioUtil::getInstance()->setEffectMusicVolume(1.0f);
    return true;
}

void GameApplication::onEnterBackground() {
    Director::getInstance()->stopLoop();
    AudioEngine::getInstance()->pauseAllEffects();
}

void GameApplication::onEnterForeground() {
    Director::getInstance()->startLoop();
    AudioEngine::getInstance()->resumeAllEffects();
}
