// The back key (closing a popup, the leave dialog, the ad switch), the analytics event once the
// screen has appeared, and the exit purge of the texture cache.
#include <algorithm>
#include <string>
#include <vector>

#include "BaseSceneFixture.h"
#include "core/AdsLoadingScene.h"
#include "engine/events/Keyboard.h"
#include "engine/render/Image.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureCache.h"
#include "engine/ui/Button.h"
#include "framework/Analytics.h"
#include "framework/QorMoreGameButton.h"
#include "framework/SceneManager.h"
#include "scene/baseScene/DialogLayer.h"
#include "screens/HomeScene.h"

using namespace eng;

namespace {

const std::string kLeaveMessage =
    "Are you sure \nyou want to return to \nthe main menu? \nYour current progress \nwill be lost.";

Node* popup() { return Director::getInstance()->getRunningScene()->getChildByTag(129); }

ui::Button* dialogButton(DialogLayer* dialog, const std::string& name) {
    return dynamic_cast<ui::Button*>(TestHost::findByName(dialog, name));
}

// A screen with a key handler of its own.
class OwnKeysScene : public StepScene {
public:
    static OwnKeysScene* create() { return createAndInit<OwnKeysScene>(); }
    void onKeyReleased(KeyCode code, Event*) override { keys.push_back(code); }
    std::vector<KeyCode> keys;
};

}  // namespace

using MakeBaseBackKeyTest = MakeBaseSceneTest;

TEST_F(MakeBaseBackKeyTest, BackOpensTheLeaveDialogOnKeyDown) {
    host.keyRelease(KeyCode::Back);
    EXPECT_EQ(popup(), nullptr);  // the release alone does nothing

    host.keyPress(KeyCode::Back);
    auto* dialog = dynamic_cast<DialogLayer*>(popup());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getParent(), scene);
    EXPECT_EQ(dialog->getLocalZOrder(), 100);
    EXPECT_EQ(dialog->getMessageLabel()->getString(), kLeaveMessage);
    EXPECT_EQ(dialog->getMessageLabel()->getFontSize(), 35);
    EXPECT_TRUE(dialog->isAnimateClose());
    EXPECT_NE(dialogButton(dialog, DialogLayer::kYesButtonName), nullptr);
    EXPECT_NE(dialogButton(dialog, DialogLayer::kNoButtonName), nullptr);
}

// With a popup open, any key first closes it, without its callbacks and without a new dialog.
TEST_F(MakeBaseBackKeyTest, AnyKeyClosesAnOpenPopupWithoutCallbacks) {
    struct Case {
        const char* title;
        KeyCode key;
    };
    for (const Case& c : {Case{"back", KeyCode::Back}, Case{"another key", KeyCode::Enter}}) {
        SCOPED_TRACE(c.title);
        int calls = 0;
        DialogLayer* dialog = DialogLayer::showWithMessage(
            "Leave?", [&calls] { ++calls; }, [&calls] { ++calls; }, scene, 30.f, true, false);
        ASSERT_NE(dialog, nullptr);
        host.advance(0.6);
        host.keyPress(c.key);
        EXPECT_EQ(popup(), nullptr);
        host.advance(0.5);
        EXPECT_EQ(calls, 0);
        EXPECT_EQ(popup(), nullptr);
    }
    // Any node under the tag counts as a popup.
    Node* other = Node::create();
    scene->addChild(other, 5, 129);
    host.keyPress(KeyCode::Back);
    EXPECT_EQ(popup(), nullptr);
}

TEST_F(MakeBaseBackKeyTest, NothingOpensWhenBackClicksAreOffOrTheKeyIsAnother) {
    host.keyPress(KeyCode::Enter);
    host.keyPress(KeyCode::Space);
    EXPECT_EQ(popup(), nullptr);
    AdsLoadingScene::s_enableBackClick = false;
    host.keyPress(KeyCode::Back);
    EXPECT_EQ(popup(), nullptr);
    AdsLoadingScene::s_enableBackClick = true;
    host.keyPress(KeyCode::Back);
    EXPECT_NE(popup(), nullptr);
}

// Yes stops every effect and fades to the title screen; no only closes the dialog.
TEST_F(MakeBaseBackKeyTest, LeaveDialogAnswers) {
    host.keyPress(KeyCode::Back);
    auto* dialog = dynamic_cast<DialogLayer*>(popup());
    ASSERT_NE(dialog, nullptr);
    host.advance(0.6);
    host.tapNode(dialogButton(dialog, DialogLayer::kNoButtonName));
    host.advance(0.5);
    EXPECT_EQ(popup(), nullptr);
    EXPECT_EQ(SceneManager::getInstance()->requestCount(), 0);
    EXPECT_TRUE(AudioRecording::entriesOf(AudioCall::StopAll).empty());

    host.keyPress(KeyCode::Back);
    dialog = dynamic_cast<DialogLayer*>(popup());
    ASSERT_NE(dialog, nullptr);
    host.advance(0.6);
    host.tapNode(dialogButton(dialog, DialogLayer::kYesButtonName));
    host.advance(0.5);
    EXPECT_EQ(AudioRecording::entriesOf(AudioCall::StopAll).size(), 1u);
    EXPECT_EQ(SceneManager::getInstance()->requestCount(), 1);
    ASSERT_NE(Director::getInstance()->getIncomingScene(), nullptr);
    bool home = false;
    for (Node* child : Director::getInstance()->getIncomingScene()->getChildren())
        home = home || dynamic_cast<HomeScene*>(child) != nullptr;
    EXPECT_TRUE(home);
}

// The listener calls the handler through the virtual table.
TEST_F(MakeBaseBackKeyTest, DerivedHandlerRunsOnKeyDown) {
    auto* own = OwnKeysScene::create();
    ASSERT_NE(own, nullptr);
    scene->addChild(own);
    host.keyPress(KeyCode::Back);
    EXPECT_EQ(own->keys, (std::vector<KeyCode>{KeyCode::Back}));
    host.keyRelease(KeyCode::Back);
    EXPECT_EQ(own->keys.size(), 1u);
}

using MakeBaseHooksTest = MakeBaseSceneTest;

// The screen event goes out when the entering fade has finished, and only for a named screen.
TEST_F(MakeBaseHooksTest, ScreenEventAfterTheFadeIn) {
    EXPECT_TRUE(Analytics::getInstance()->screenEvents().empty());
    auto* next = StepScene::create();
    next->_screenName = "vrel1.0_core_dovrincupcake";
    Scene* nextScene = Scene::create();
    nextScene->addChild(next);
    SceneManager::getInstance()->replaceWithDefaultTransition(nextScene);
    host.advance(0.5);
    EXPECT_TRUE(Analytics::getInstance()->screenEvents().empty());
    ASSERT_TRUE(host.runUntil([] { return !Director::getInstance()->isInTransition(); }, 2.0));
    EXPECT_EQ(Analytics::getInstance()->screenEvents(), (std::vector<std::string>{"vrel1.0_core_dovrincupcake"}));
}

// Leaving the stage clears the more-games listener and empties the texture cache, so keys such as
// "paint_cakepop" do not reach the next screen, whose own pictures still draw.
TEST_F(MakeBaseHooksTest, ExitPurgesTheTextureCache) {
    Image image;
    image.setPixels(4, 4, std::vector<uint8_t>(4 * 4 * 4, 255));
    ASSERT_NE(TextureCache::getInstance()->add(&image, "paint_cakepop"), nullptr);
    QorMoreGameDelegate listener;
    QorMoreGameManager::getInstance()->delegate = &listener;

    Scene* nextScene = Scene::create();
    Sprite* picture = Sprite::create("ui/tap/next_btn.png");
    nextScene->addChild(picture);
    SceneManager::getInstance()->replaceWithDefaultTransition(nextScene);
    host.advance(0.5);
    EXPECT_NE(TextureCache::getInstance()->find("paint_cakepop"), nullptr);  // still on stage
    ASSERT_TRUE(host.runUntil([] { return !Director::getInstance()->isInTransition(); }, 2.0));

    EXPECT_EQ(QorMoreGameManager::getInstance()->delegate, nullptr);
    EXPECT_EQ(TextureCache::getInstance()->find("paint_cakepop"), nullptr);
    EXPECT_TRUE(TextureCache::getInstance()->keys().empty());
    ASSERT_NE(picture->getTexture(), nullptr);
    EXPECT_GT(picture->getTexture()->getPixelsWide(), 0);
}
