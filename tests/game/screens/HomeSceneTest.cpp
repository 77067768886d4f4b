// The title screen and the rate-us panel on the test host, with the generated content.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "core/AdsLoadingScene.h"
#include "core/GameApplication.h"
#include "engine/editor/EditorFile.h"
#include "engine/files/FileUtils.h"
#include "engine/node/Application.h"
#include "engine/node/Director.h"
#include "engine/node/Scene.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Button.h"
#include "framework/Analytics.h"
#include "framework/QorInternalLibManager.h"
#include "framework/SceneManager.h"
#include "game/screens/ScreenExpect.h"
#include "screens/HomeScene.h"
#include "screens/RateUsNode.h"
#include "screens/TransitionAnimateScene.h"
#include "testing/AudioRecording.h"
#include "testing/TestHost.h"

using namespace eng;

namespace {

// Drives the title screen with taps, drags and the back key, and reads the outcome from the nodes,
// the recorded audio, the analytics events and the request counts. SetUp sets the search paths and
// installs the recorder before it builds the scene, then runs one frame, so the sounds and the
// event of entering are there when a test starts. RateUsTest extends that SetUp by opening the
// rate panel. Nodes are found by tag within their layer, and a number can repeat between layers: 0
// is the logo in the UI layer and a dessert in the content layer.
class HomeSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* env = std::getenv("DOVRIN_CONTENT_DIR");
        // An unset or empty variable falls back to the compiled-in folder.
        const std::string dir = env && *env ? env : DOVRIN_CONTENT_DIR;
        if (!FileUtils::fileExistsOnDisk(dir + "/res/start/start_bg.png"))
            GTEST_SKIP() << "no generated content in " << dir;
        FileUtils::getInstance()->setResourceRoot(dir);
        FileUtils::getInstance()->setSearchPaths(GameApplication::searchPaths());
        AudioRecording::install(false);
        Scene* scene = HomeScene::scene();
        home = dynamic_cast<HomeScene*>(scene->getChildren().at(0));
        ASSERT_NE(home, nullptr);
        Director::getInstance()->runWithScene(scene);
        host.step();
    }

    Node* ui(int tag) const { return home->getUILayer()->getChildByTag(tag); }
    Node* dessert(int tag) const { return home->getContentLayer()->getChildByTag(tag); }
    std::vector<std::string> effects() const { return AudioRecording::effectPaths(); }
    // Works from the middle of the node's own box, (100, 50) for a 200 x 100 node, so the result
    // does not depend on the anchor point and follows the transforms of the parents.
    static Point centre(const Node* n) {
        const Size s = n->getStoredContentSize();
        return n->convertToWorldSpace(Point(s.width / 2, s.height / 2));
    }
    // The panel on the home layer, or null.
    RateUsNode* panel() const {
        // Searched afresh on each call, so a test sees null as soon as the panel has left the
        // layer.
        for (Node* n : home->getChildren())
            if (auto* p = dynamic_cast<RateUsNode*>(n)) return p;
        return nullptr;
    }
    // The exit dialog hangs on the running scene and not on the home layer, so panel() and
    // dialog() look under different parents.
    Node* dialog() const { return host.runningScene()->getChildByTag(129); }

    TestHost host;
    HomeScene* home = nullptr;
};

}  // namespace

TEST_F(HomeSceneTest, EnteringSendsTheScreenEventStartsTheMusicAndTheWelcomeVoice) {
    EXPECT_EQ(Analytics::getInstance()->screenEvents(), std::vector<std::string>{"vrel1.0_home"});
    // The ASSERTs inside this helper return only from the helper, so the checks below still run
    // after a failure there.
    expectMusic("sound/sound1/bgm1.mp3", 0.5f);
    EXPECT_EQ(effects(), std::vector<std::string>{"sound/voice over1/start page.mp3"});
    // The title screen has none of a make screen's corner buttons.
    EXPECT_EQ(home->_nextButton, nullptr);
    EXPECT_EQ(home->_homeButton, nullptr);
}

TEST_F(HomeSceneTest, EveryPictureAndButtonStandsUnderItsTagAndZOrder) {
    const std::pair<int, Point> desserts[] = {{0, Point(160, 473)}, {1, Point(515, 544)}, {2, Point(380, 262)}};
    for (const auto& [tag, at] : desserts) {
        SCOPED_TRACE(tag);
        Node* picture = dessert(tag);
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->getLocalZOrder(), 3);
        EXPECT_LT(picture->getPosition().distance(at), 0.01f);
    }
    const std::pair<int, std::string> buttons[] = {
        {8, "ui/home/play_btn.png"}, {11, "ui/home/rateus.png"}, {12, "ui/home/privacy.png"}};
    for (const auto& [tag, picture] : buttons) {
        SCOPED_TRACE(tag);
        auto* button = dynamic_cast<ui::Button*>(ui(tag));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->getNormalPicture(), picture);
        EXPECT_EQ(button->getLocalZOrder(), 10);
    }
    Node* logo = ui(0);
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(dynamic_cast<ui::Button*>(logo), nullptr);
    // The anchor is the middle of the top edge, so the logo hangs down from its position.
    EXPECT_EQ(logo->getAnchorPoint(), Point(0.5f, 1.f));
    EXPECT_EQ(logo->getLocalZOrder(), 10);
}

TEST_F(HomeSceneTest, PlayRefusesTapsWhileRollingInThenStartsTheStoryOnce) {
    Node* play = ui(8);
    ASSERT_NE(play, nullptr);
    // Removes the welcome voice, so the list stays empty unless a tap makes a sound.
    AudioRecording::clear();
    host.advance(1.5);
    host.tapNode(play);
    host.advance(0.8);  // 2.3 s: still rolling
    host.tapNode(play);
    host.step();
    EXPECT_TRUE(effects().empty()) << AudioRecording::describeAll();
    EXPECT_EQ(SceneManager::getInstance()->requestCount(), 0);

    // 1.5 + 0.8 + 0.2 makes 2.5 s since SetUp, when the button has stopped and takes taps.
    host.advance(0.2);  // landed at 382 and pulsing
    EXPECT_NEAR(play->getPosition().x, 382.f, 0.5f);
    host.tapNode(play);
    ASSERT_EQ(effects(), std::vector<std::string>{"sound/sound1/button_general.mp3"});
    EXPECT_EQ(AudioRecording::entries().front().call, AudioCall::StopAll) << "effects stop before the click";
    host.step();
    Scene* incoming = Director::getInstance()->getIncomingScene();
    ASSERT_NE(incoming, nullptr);
    EXPECT_NE(dynamic_cast<TransitionAnimateScene*>(incoming->getChildren().at(0)), nullptr);

    // This tap falls into the change of scene already under way and must not ask for a second one.
    host.tapNode(play);
    host.step();
    // The story's own voices start with its fade; the click is heard once.
    const std::vector<std::string> heard = effects();
    EXPECT_EQ(std::count(heard.begin(), heard.end(), "sound/sound1/button_general.mp3"), 1);
    EXPECT_EQ(SceneManager::getInstance()->requestCount(), 1);
}

TEST_F(HomeSceneTest, DessertPicturesAnswerTapsAndNeverMove) {
    Node* cupcake = dessert(2);
    Node* cakePop = dessert(0);
    ASSERT_NE(cupcake, nullptr);
    ASSERT_NE(cakePop, nullptr);
    auto bursts = [&] {
        int n = 0;
        // Each particle system among the children adds 1 and any other child 0.
        for (Node* c : cupcake->getChildren()) n += dynamic_cast<ParticleSystem*>(c) != nullptr;
        return n;
    };
    host.tap(centre(cupcake));
    host.tap(centre(cupcake));
    // Two bursts side by side show that the second tap neither was ignored nor replaced the first
    // burst.
    EXPECT_EQ(bursts(), 2);

    host.tap(centre(cakePop));
    // Samples the scale in mid-squash; 0.6 s later it must be back at exactly 1.
    host.advance(0.1);
    EXPECT_NE(cakePop->getScaleX(), 1.f) << "the jelly squash runs";
    host.advance(0.6);
    EXPECT_FLOAT_EQ(cakePop->getScaleX(), 1.f);

    const Point before = cakePop->getPosition();
    host.drag(centre(cakePop), centre(cakePop) + Point(150, -100));
    EXPECT_EQ(cakePop->getPosition(), before);
}

TEST_F(HomeSceneTest, BackKeyOpensTheExitDialogAndASecondOneClosesIt) {
    host.pressBack();
    Node* open = dialog();
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->getLocalZOrder(), 100);
    // The key press is logged with its numeric code, so the number is searched for as text.
    EXPECT_TRUE(host.logContains(std::to_string(static_cast<int>(KeyCode::Back))));

    host.pressBack();
    host.step();
    EXPECT_EQ(dialog(), nullptr);

    // The dialog is closed at this point, so a null afterwards means that none was opened, not
    // that the key closed one.
    AdsLoadingScene::s_enableBackClick = false;
    host.pressBack();
    host.step();
    EXPECT_EQ(dialog(), nullptr) << "no dialog while back clicks are off";
    // The flag is static and outlives this scene, so it is put back for later tests. The check
    // above is an EXPECT, which lets this line run even when it fails.
    AdsLoadingScene::s_enableBackClick = true;
}

TEST_F(HomeSceneTest, RatePanelOpensOnItsButtonAndTheBackKeyPutsTheDialogAboveIt) {
    host.tapNode(ui(11));
    RateUsNode* p = panel();
    ASSERT_NE(p, nullptr);
    // This order counts among the children of the home layer, while the dialog's 100 counts among
    // the children of the scene, so the larger number does not put the panel above the dialog.
    EXPECT_EQ(p->getLocalZOrder(), 99999);
    host.advance(0.5);
    host.pressBack();
    EXPECT_NE(dialog(), nullptr);
    EXPECT_EQ(panel(), p) << "the back key does not close the panel";
}

TEST_F(HomeSceneTest, PrivacyOpensThePrivacyPage) {
    // Has to exist before the tap, because the opened page is read back from this object.
    Application app;
    host.tapNode(ui(12));
    EXPECT_EQ(app.openedUrls(), std::vector<std::string>{HomeScene::kPrivacyUrl});
}

// The panel's buttons, once "show" has played.
class RateUsTest : public HomeSceneTest {
protected:
    void SetUp() override {
        HomeSceneTest::SetUp();
        // A skip in the base SetUp returns only from that function. Without this check the next
        // line would use a null home.
        if (IsSkipped()) return;
        host.tapNode(ui(11));
        ASSERT_NE(panel(), nullptr);
        Timeline* timeline = panel()->getActionTimeLine();
        ASSERT_NE(timeline, nullptr);
        EXPECT_TRUE(timeline->isPlaying()) << "\"show\" plays on entering";
        // Lets "show" play out before the buttons are looked up and tapped.
        host.advance(0.5);
        rate = panel()->findButton(RateUsNode::kRateButton);
        cancel = panel()->findButton(RateUsNode::kCancelButton);
        ASSERT_NE(rate, nullptr);
        ASSERT_NE(cancel, nullptr);
    }
    // Both buttons belong to the panel, so they may be tapped only while it is still there.
    ui::Button* rate = nullptr;
    ui::Button* cancel = nullptr;
};

TEST_F(RateUsTest, RateOpensTheStoreAndRemovesThePanelAtOnce) {
    host.tap(centre(rate));
    EXPECT_EQ(QorInternalLibManager::getInstance()->rateCount(), 1);
    // The store request is counted right at the tap, but the panel is checked only after one more
    // frame.
    host.step();
    EXPECT_EQ(panel(), nullptr);
}

TEST_F(RateUsTest, CancelPlaysDisappearAndRemovesThePanelAtItsLastFrame) {
    host.tap(centre(cancel));
    host.step();
    ASSERT_NE(panel(), nullptr) << "still disappearing";
    EXPECT_TRUE(panel()->getActionTimeLine()->isPlaying());
    // Together with the single step above, this outlasts the "disappear" animation.
    host.advance(0.4);
    EXPECT_EQ(panel(), nullptr);
    EXPECT_EQ(QorInternalLibManager::getInstance()->rateCount(), 0);
}

TEST_F(RateUsTest, RateRightAfterCancelStillOpensTheStore) {
    host.tap(centre(cancel));
    host.step();
    // Taps while the panel is still disappearing, so the rate button has to work during that
    // animation and end it early.
    host.tap(centre(rate));
    EXPECT_EQ(QorInternalLibManager::getInstance()->rateCount(), 1);
    host.step();
    EXPECT_EQ(panel(), nullptr);
}

TEST_F(RateUsTest, ThePanelTakesTouchesAwayFromTheTitleScreenBelow) {
    // With the 0.5 s from SetUp this makes 3 s, past the 2.5 s at which the button takes taps, so
    // silence below is due to the panel and not to the rolling in.
    host.advance(2.5);  // the play button has landed
    AudioRecording::clear();
    host.tapNode(ui(8));
    host.step();
    EXPECT_TRUE(effects().empty()) << AudioRecording::describeAll();
}
