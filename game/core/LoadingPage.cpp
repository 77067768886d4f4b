/*
 * Shows a background while a timed chain of sounds and a shake animation run side by side, then
 * moves on to the home scene. The animation's Complete event leads to goToNextPage; if the
 * armature can't be made, a plain delay takes its place, so the page ends either way.
 */
#include "core/LoadingPage.h"

#include "engine/actions/Actions.h"
#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureData.h"
#include "engine/base/Log.h"
#include "engine/node/Scene.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureCache.h"
#include "framework/CMAudioUtil.h"
#include "framework/CMVisibleRect.h"
#include "framework/SceneManager.h"
#include "screens/HomeScene.h"

using namespace eng;

namespace {

// Wraps a sound start as an action, so it can stand between delays in a sequence. The lambda keeps
// the bare pointer until it runs, so path must outlive the action, as string literals do.
Call* playSound(const char* path, bool loop) {
    return Call::create([path, loop] { CMAudioUtil::getInstance()->playEffect(path, loop); });
}

}  // namespace

LoadingPage::LoadingPage() { ArmatureData::addFile(kCatsFile); }

LoadingPage::~LoadingPage() { ArmatureData::removeFile(kCatsFile); }

Scene* LoadingPage::scene() {
    Scene* scene = Scene::create();
    // If the page can't be made, the caller still gets a scene, only empty.
    if (LoadingPage* page = create()) scene->addChild(page);
    return scene;
}

LoadingPage* LoadingPage::create() { return createAndInit<LoadingPage>(); }

bool LoadingPage::init() {
    if (!Layer::init()) return false;

    Sprite* background = Sprite::create(kBackground);
    background->setPosition(CMVisibleRect::getCenterOfScene());
    addChild(background, -1);

    // The sounds start at 0.2, 0.8, 1.3 and 1.74 s; everything stops at 4.74 s.
    runAction(Sequence::create(Delay::create(0.2f), playSound("loading/loading_1.mp3", false),
                               Delay::create(0.6f), playSound("loading/loading_2.mp3", false),
                               Delay::create(0.5f), playSound("loading/loading_3.mp3", false),
                               Delay::create(0.44f), playSound("loading/loading_decoration out.mp3", true),
                               Delay::create(3.0f), Call::create([] { CMAudioUtil::getInstance()->stopAllEffect(); })));

    ArmatureData::addFile(kShakeFile);
    Armature* shake = Armature::create(kShakeArmature);
    if (shake) shake->getAnimation()->play(kShakeMovement);
    log("===1======");
    if (!shake) {
        // Without the animation nothing would ever end the page: leave when the sounds end.
        log("loading page: no armature %s, leaving after the sounds", kShakeArmature);
        // 4.74 is the sum of the delays above, 0.2 + 0.6 + 0.5 + 0.44 + 3.0; change them together.
        runAction(Sequence::create(Delay::create(4.74f), Call::create([this] { goToNextPage(); })));
        return true;
    }

    CMVisibleRect::setPosition(shake, 320, 480, kBorderDesign, kBorderDesign);
    addChild(shake, 0);
    shake->getAnimation()->setMovementEventCallFunc([this](Armature*, MovementEventType type, const std::string&) {
        if (type != MovementEventType::Complete) return;
        // The fourth sound loops, so an animation that completes before 4.74 s would otherwise
        // leave it playing.
        CMAudioUtil::getInstance()->stopAllEffect();
        // The delay also moves the scene change out of the armature's own event handler.
        runAction(Sequence::create(Delay::create(0.2f), Call::create([this] { goToNextPage(); })));
    });
    return true;
}

void LoadingPage::goToNextPage() {
    // The next scene is built before the sweep below, so textures it already holds stay cached.
    SceneManager::getInstance()->replaceWithDefaultTransition(HomeScene::scene());
    TextureCache::getInstance()->removeUnusedTextures();
}
