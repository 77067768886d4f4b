// The cake pop's final screen on the test host with the generated content: reached from the
// decorating screen's Next, the saved cake pop is eaten bite by bite, had again, photographed half
// eaten; without a saved picture the live cake pop stands and nothing is edible; the buttons lead
// where they should.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/ESDataManager.h"
#include "core/ESScrollView.h"
#include "core/GameApplication.h"
#include "engine/base/Ref.h"
#include "engine/files/FileUtils.h"
#include "engine/node/Director.h"
#include "engine/node/Scene.h"
#include "engine/render/Image.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "framework/CMVisibleRect.h"
#include "framework/SceneManager.h"
#include "framework/SingleTon.h"
#include "lines/batter/CakePopNode.h"
#include "lines/batter/DovrinCakepopDecScene.h"
#include "lines/batter/DovrinCakepopShareScene.h"
#include "screens/ChooseFoodScene.h"
#include "screens/HomeScene.h"
#include "screens/SharePhotoPanel.h"
#include "testing/AudioRecording.h"
#include "testing/Pixels.h"
#include "testing/TestHost.h"
#include "game/screens/GeneratedContent.h"

using namespace eng;

namespace {

using Share = DovrinCakepopShareScene;

std::string pictureOf(const Sprite* s) { return s && s->getTexture() ? s->getTexture()->getPath() : std::string(); }
bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

class CakepopShareSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!screens_test::useGeneratedContent("ui/tap/eatagain.png"))
            GTEST_SKIP() << "no generated content in " << screens_test::contentDir();
        ASSERT_TRUE(HeadlessGL::ensure(640, 960)) << "no headless GL context";
        host.setScrollInertia(false);
        std::remove(savedPath().c_str());
    }

    std::string savedPath() const { return host.writablePath() + CakePopNode::kShareName; }

    // Decorates the cake pop with a candy and a face, presses Next and waits for the final screen.
    void decorateAndGoOn() {
        Scene* scene = DovrinCakepopDecScene::scene();
        auto* dec = dynamic_cast<DovrinCakepopDecScene*>(scene->getChildren().at(0));
        ASSERT_NE(dec, nullptr);
        Director::getInstance()->runWithScene(scene);
        host.advance(2.5);
        for (ui::Widget* w : dec->_itemScrollView->getItems())
            if (w->getTag() == 2) host.tap(centre(w));
        host.advance(1.0);
        host.tap(centre(dec->getNextButton()));
        ASSERT_TRUE(host.runUntil([this] { return screen() != nullptr; }, 4.0));
        host.advance(1.2);  // the fade is over
        share = screen();
        AudioRecording::clear();
    }
    // The screen straight on the stage, as the developer list opens it.
    void openDirectly() {
        Director::getInstance()->runWithScene(Share::scene());
        host.step();
        share = screen();
        ASSERT_NE(share, nullptr);
    }
    Share* screen() const {
        Scene* running = host.runningScene();
        if (!running || running->getChildren().empty()) return nullptr;
        return dynamic_cast<Share*>(running->getChildren().at(0));
    }
    template <class T>
    bool leftFor() {
        host.advance(2.5);
        Scene* running = host.runningScene();
        return running && !running->getChildren().empty() && dynamic_cast<T*>(running->getChildren().at(0));
    }

    static Point centre(const Node* n) {
        const Size s = n->getStoredContentSize();
        return n->convertToWorldSpace(Point(s.width / 2, s.height / 2));
    }
    Point ballCentre() const { return share->getCakePop()->convertToWorldSpace(Point(0, 0)); }
    Color4B pixelAt(const Point& p) {
        host.step();
        return eng::testing::readFrame().probe(p);
    }
    // Bites over the ball, row by row, until it is eaten up; false when it never is.
    bool eatUp() {
        ui::Button* before = share->getEatAgainButton();
        const Size ball = share->getCakePop()->getContentSize();
        for (float dy = -ball.height / 2 - 40; dy <= ball.height / 2 + 40; dy += 40)
            for (float dx = -ball.width / 2 - 30; dx <= ball.width / 2 + 30; dx += 40) {
                if (share->getEatAgainButton() && share->getEatAgainButton() != before) return true;
                host.tap(ballCentre() + Point(dx, dy));
                host.step();
            }
        return share->getEatAgainButton() && share->getEatAgainButton() != before;
    }

    TestHost host;
    Share* share = nullptr;
};

}  // namespace

TEST_F(CakepopShareSceneTest, TheDecoratedCakePopIsEatenUpHadAgainAndEatenAgain) {
    decorateAndGoOn();
    ASSERT_NE(share, nullptr);
    CakePopNode* pop = share->getCakePop();
    ASSERT_NE(pop, nullptr);
    EXPECT_EQ(pop->getParent(), share->getContentLayer());
    EXPECT_EQ(pop->getLocalZOrder(), Share::kCakePopZ);
    EXPECT_EQ(pop->getTag(), 0);
    EXPECT_LT(pop->getPosition().distance(CMVisibleRect::getPosition(320, 620)), 0.01f);
    EXPECT_FLOAT_EQ(pop->getScale(), 1.f);
    ASSERT_NE(pop->getShareSprite(), nullptr) << "the saved picture in place of the ball";
    EXPECT_FALSE(pop->getBallSprite()->isVisible());
    EXPECT_TRUE(endsWith(pictureOf(share->getBackground()), "res/eat.png"));
    EXPECT_EQ(pop->getEatComponents().size(), 1u);

    host.advance(3.2);  // the tap-to-eat hint has slid away
    const Color4B whole = pixelAt(ballCentre());
    ASSERT_TRUE(eatUp());
    RefPtr<ui::Button> again(share->getEatAgainButton());  // kept: it removes itself
    ASSERT_NE(again.get(), nullptr);
    EXPECT_EQ(again->getParent(), share->getUILayer());
    EXPECT_FALSE(eng::testing::near(pixelAt(ballCentre()), whole, 10)) << "bitten away";
    EXPECT_EQ(AudioRecording::effectPaths().front(), "sound/sound1/eat.mp3");
    pop->eatFinishedCall();
    EXPECT_EQ(share->getEatAgainButton(), again.get()) << "at most one eat-again button";

    host.tap(centre(again.get()));
    EXPECT_EQ(share->getEatAgainButton(), nullptr);
    EXPECT_TRUE(eng::testing::near(pixelAt(ballCentre()), whole, 10)) << "whole again";
    host.advance(0.3);
    EXPECT_EQ(again->getParent(), nullptr) << "spun away";
    ASSERT_TRUE(eatUp()) << "eaten up again, a new button";
    EXPECT_NE(share->getEatAgainButton(), nullptr);
}

// The photo taken half way shows the cake pop half eaten, as the screen shows it.
TEST_F(CakepopShareSceneTest, APhotoTakenHalfWayShowsTheCakePopHalfEaten) {
    decorateAndGoOn();
    ASSERT_NE(share, nullptr);
    host.advance(3.2);
    const Size ball = share->getCakePop()->getContentSize();
    const Point left = ballCentre() + Point(-ball.width / 4, 0), right = ballCentre() + Point(ball.width / 4, 0);
    const Color4B rightBefore = pixelAt(right);
    for (float dy = -ball.height / 2; dy <= ball.height / 2; dy += 30) host.tap(ballCentre() + Point(-ball.width / 4, dy));
    const Color4B leftNow = pixelAt(left), rightNow = pixelAt(right);
    ASSERT_TRUE(eng::testing::near(rightNow, rightBefore, 6)) << "the right half is not bitten";
    ASSERT_FALSE(eng::testing::near(leftNow, rightNow, 20));

    host.tap(centre(share->_photoButton));
    host.step();
    Image photo;
    ASSERT_TRUE(photo.load(host.writablePath() + ShareBaseScene::kShareFile));
    const Pixels p = Pixels::fromImage(photo);
    EXPECT_TRUE(eng::testing::near(p.probe(left), leftNow, 6)) << "bitten in the photo too";
    EXPECT_TRUE(eng::testing::near(p.probe(right), rightNow, 6));
}

// Opened without a decorated picture (as the developer list does): the live cake pop of the record
// stands, nothing is edible and no eat-again button comes; the buttons still work.
TEST_F(CakepopShareSceneTest, WithoutASavedPictureTheLiveCakePopStandsAndNothingIsEaten) {
    openDirectly();
    CakePopNode* pop = share->getCakePop();
    EXPECT_EQ(pop->getShareSprite(), nullptr);
    EXPECT_TRUE(pop->getBallSprite()->isVisible());
    EXPECT_TRUE(pop->getEatComponents().empty());
    host.advance(3.2);
    for (float dy = -120; dy <= 120; dy += 30)
        for (float dx = -120; dx <= 120; dx += 30) host.tap(ballCentre() + Point(dx, dy));
    host.step();
    EXPECT_EQ(share->getEatAgainButton(), nullptr);
    host.tap(centre(share->_backButton));
    EXPECT_TRUE(leftFor<DovrinCakepopDecScene>());
}

// Each button of the screen, by where it leads; back twice fades once, to a fresh decorating screen.
TEST_F(CakepopShareSceneTest, EachButtonLeadsWhereItShould) {
    enum Target { Decorating, Chooser, Home, Panel };
    struct Case {
        const char* name;
        int tag;  // -1 for the home button
        Target target;
    };
    const Case cases[] = {{"back", ShareBaseScene::kBackTag, Decorating},
                          {"make another", ShareBaseScene::kMakeAnotherTag, Chooser},
                          {"home", -1, Home},
                          {"photo", ShareBaseScene::kPhotoTag, Panel}};
    bool first = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!first) host.resetAll(), SetUp();
        first = false;
        openDirectly();
        host.advance(1.0);
        Node* button = c.tag < 0 ? static_cast<Node*>(share->_homeButton)
                                 : share->getUILayer()->getChildByTag(c.tag);
        ASSERT_NE(button, nullptr);
        host.tap(centre(button));
        host.tap(centre(button));
        switch (c.target) {
            case Decorating:
                EXPECT_TRUE(leftFor<DovrinCakepopDecScene>());
                EXPECT_EQ(SceneManager::getInstance()->requestCount(), 1) << "one fade";
                break;
            case Chooser:
                EXPECT_TRUE(leftFor<ChooseFoodScene>());
                break;
            case Home:
                EXPECT_TRUE(leftFor<HomeScene>());
                break;
            case Panel: {
                host.step();
                int panels = 0;
                for (Node* n : share->getUILayer()->getChildren()) panels += dynamic_cast<SharePhotoPanel*>(n) != nullptr;
                EXPECT_GE(panels, 1);
                EXPECT_EQ(SceneManager::getInstance()->requestCount(), 0);
                break;
            }
        }
    }
}
