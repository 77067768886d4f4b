// The cupcake's final screen on the test host with the generated content: the decorated picture
// saved beforehand stands in the cup and is eaten bite by bite where a child taps (real pixels),
// had again, photographed with its bites; back goes to a fresh decorating screen once; the back
// key's leave dialog; and the screen without a usable picture.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/node/Director.h"
#include "engine/ui/Button.h"
#include "framework/CMVisibleRect.h"
#include "framework/SceneManager.h"
#include "game/lines/batter/CupcakeScreenFixture.h"
#include "lines/batter/DovrinCupcakeDec2Scene.h"
#include "lines/batter/DovrinCupcakeShareScene.h"
#include "screens/SharePhotoPanel.h"

using namespace eng;
using namespace cupcake_screens;

namespace {

constexpr const char* kEat = "sound/sound1/eat.mp3";
// On the cream of the picture (the cup front covers the lower part of the cake).
const Point kOnTheCream(320, 610);

std::string str(const Color4B& c) {
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ", " +
           std::to_string(c.a) + ")";
}

class CupcakeShareSceneTest : public CupcakeScreenTest {
protected:
    ESDataManager::_dovrincupcake record() const override { return {{2, 9}, 4, 7, true}; }

    // The decorated cupcake's picture, as the decorating screen saves it.
    void savePicture() {
        Scene* s = Scene::create();
        Director::getInstance()->runWithScene(s);
        DovrinCupcakeNode* node = DovrinCupcakeNode::create();
        s->addChild(node);
        node->showDec();
        node->addOther("res/cake_pop/decoration/candices/candies1.png");
        host.advance(0.5);
        bool saved = false;
        node->saveImage([&] { saved = true; });
        host.step();
        ASSERT_TRUE(saved);
    }

    // The screen on the stage with the tap-to-eat hint over and faded.
    void open() {
        Scene* s = DovrinCupcakeShareScene::scene();
        share = layerOf<DovrinCupcakeShareScene>(s);
        ASSERT_NE(share, nullptr);
        Director::getInstance()->runWithScene(s);
        host.step();
        host.advance(3.2);
    }

    Color4B frameAt(const Point& p) {
        host.step();
        return eng::testing::readFrame().probe(p);
    }
    std::vector<ui::Button*> eatAgainButtons() const {
        std::vector<ui::Button*> found;
        for (Node* n : share->getUILayer()->getChildren())
            if (auto* b = dynamic_cast<ui::Button*>(n); b && b->getNormalPicture() == ShareBaseScene::kEatAgainPicture)
                found.push_back(b);
        return found;
    }
    // Bites over the whole picture, round after round, until an eat-again button is up.
    bool eatUp() {
        const Point c = TestHost::worldAnchor(share->getCupcake());
        for (int round = 0; round < 6; ++round)
            for (float y = -200; y <= 200; y += 30)
                for (float x = -200; x <= 200; x += 30) {
                    if (!eatAgainButtons().empty()) return true;
                    host.tap(c + Point(x, y));
                    host.step();
                }
        return !eatAgainButtons().empty();
    }
    DovrinCupcakeShareScene* share = nullptr;
};

}  // namespace

// The picture stands in the cup, enlarged, on the eating table; bites eat it to the end, one
// eat-again button makes it whole, and it can be eaten up again for a new button.
TEST_F(CupcakeShareSceneTest, TheSavedCupcakeIsEatenToTheEndAndHadAgain) {
    savePicture();
    AudioRecording::clear();
    Scene* s = DovrinCupcakeShareScene::scene();
    share = layerOf<DovrinCupcakeShareScene>(s);
    ASSERT_NE(share, nullptr);
    Director::getInstance()->runWithScene(s);
    host.step();
    EXPECT_EQ(countEffect("sound/voice over1/tap to enjoy it.mp3"), 1);
    host.advance(3.2);

    DovrinCupcakeNode* cupcake = share->getCupcake();
    ASSERT_NE(cupcake, nullptr);
    EXPECT_EQ(cupcake->getParent(), share->getContentLayer());
    EXPECT_EQ(cupcake->getLocalZOrder(), 10);
    EXPECT_EQ(cupcake->getTag(), 0);
    EXPECT_EQ(cupcake->getScale(), 1.2f);
    EXPECT_LT(cupcake->getPosition().distance(CMVisibleRect::getPosition(320, 520)), 0.01f);
    ASSERT_NE(cupcake->getShareSprite(), nullptr);
    for (Sprite* part : cupcake->getCakeParts()) EXPECT_FALSE(part->isVisible());
    EXPECT_EQ(cupcake->getCreamSprite(), nullptr) << "a fresh node: the cream is in the picture";
    EXPECT_EQ(cupcake->getEatComponents().size(), 1u);

    const Color4B whole = frameAt(kOnTheCream);
    share->getContentLayer()->setVisible(false);
    const Color4B table = frameAt(kOnTheCream);
    share->getContentLayer()->setVisible(true);
    ASSERT_FALSE(eng::testing::near(whole, table, 16)) << "the picture's cream covers the table there";

    AudioRecording::clear();
    ASSERT_TRUE(eatUp());
    EXPECT_GT(countEffect(kEat), 3);
    EXPECT_TRUE(eng::testing::near(frameAt(kOnTheCream), table, 8)) << "eaten: the table shows";
    ASSERT_EQ(eatAgainButtons().size(), 1u);
    ui::Button* again = eatAgainButtons()[0];
    EXPECT_LT(again->getPosition().distance(CMVisibleRect::getCenterOfScene() + Point(0, -100)), 15.f) << "bobbing there";
    EXPECT_EQ(again->getLocalZOrder(), 20);
    cupcake->eatFinishedCall();
    EXPECT_EQ(eatAgainButtons().size(), 1u) << "at most one button";

    RefPtr<ui::Button> keep(again);
    host.tap(centre(again));
    EXPECT_TRUE(eng::testing::near(frameAt(kOnTheCream), whole, 8)) << "whole again";
    host.advance(0.3);
    EXPECT_TRUE(eatAgainButtons().empty()) << "spun away";
    EXPECT_EQ(again->getParent(), nullptr);

    ASSERT_TRUE(eatUp()) << "eaten up a second time";
    EXPECT_EQ(eatAgainButtons().size(), 1u);
    EXPECT_NE(eatAgainButtons()[0], again);
    EXPECT_EQ(SceneManager::getInstance()->requestCount(), 0);
}

// The photo taken after a few bites shows the cupcake with those bites, and no buttons.
TEST_F(CupcakeShareSceneTest, ThePhotoShowsTheBittenCupcake) {
    savePicture();
    open();
    const Color4B whole = frameAt(kOnTheCream);
    for (int i = 0; i < 3; ++i) {
        host.tap(kOnTheCream + Point(0, static_cast<float>(i) * 6));
        host.step();
    }
    ASSERT_TRUE(eatAgainButtons().empty());
    host.advance(2.0);  // the crumbs have fallen
    share->getUILayer()->setVisible(false);
    const Color4B bitten = frameAt(kOnTheCream);
    share->getUILayer()->setVisible(true);
    ASSERT_FALSE(eng::testing::near(bitten, whole, 16)) << "the bites show on the screen";

    host.tap(centre(share->_photoButton));
    host.step();
    Image photo;
    ASSERT_TRUE(photo.load(host.writablePath() + ShareBaseScene::kShareFile));
    const Pixels shot = Pixels::fromImage(photo);
    EXPECT_TRUE(eng::testing::near(shot.probe(kOnTheCream), bitten, 3)) << "the photo shows the bites: " << str(shot.probe(kOnTheCream)) << " " << str(bitten) << " " << str(whole);
    bool panelOpen = false;
    for (Node* n : share->getUILayer()->getChildren()) panelOpen = panelOpen || dynamic_cast<SharePhotoPanel*>(n);
    EXPECT_TRUE(panelOpen);
}

// Back plays its sound and fades to a fresh, undecorated decorating screen; a second back during
// the fade plays the sound only.
TEST_F(CupcakeShareSceneTest, BackTwiceFadesToAFreshDecoratingScreenOnce) {
    savePicture();
    open();
    AudioRecording::clear();
    host.tap(centre(share->_backButton));
    host.advance(0.3);
    host.tap(centre(share->_backButton));
    EXPECT_EQ(countEffect("sound/sound1/previous page.mp3"), 2);
    EXPECT_EQ(SceneManager::getInstance()->requestCount(), 1);
    ASSERT_TRUE(host.runUntil([this] { return layerOf<DovrinCupcakeDec2Scene>(host.runningScene()) != nullptr; }, 2.0));
    DovrinCupcakeDec2Scene* dec = layerOf<DovrinCupcakeDec2Scene>(host.runningScene());
    ASSERT_NE(dec->getCupcake()->getCreamSprite(), nullptr);
    for (Node* c : dec->getCupcake()->getCreamSprite()->getChildren())
        EXPECT_EQ(dynamic_cast<Sprite*>(c), nullptr) << "no decoration on the fresh cupcake";
    host.advance(2.0);
    EXPECT_EQ(SceneManager::getInstance()->requestCount(), 1);
}

// No picture, or one that does not decode: the live cupcake from the record stands there, nothing
// is edible and no eat-again button ever comes; back still works.
TEST_F(CupcakeShareSceneTest, WithoutAUsablePictureTheLiveCupcakeStaysAndNothingIsEdible) {
    for (bool corrupt : {false, true}) {
        SCOPED_TRACE(corrupt);
        host.resetAll();
        SetUp();
        std::filesystem::create_directories(host.writablePath());
        std::filesystem::remove(sharePath());
        if (corrupt) {
            FILE* f = std::fopen(sharePath().c_str(), "wb");
            ASSERT_NE(f, nullptr);
            std::fputs("not a png", f);
            std::fclose(f);
        }
        open();
        DovrinCupcakeNode* cupcake = share->getCupcake();
        ASSERT_NE(cupcake, nullptr);
        EXPECT_EQ(cupcake->getShareSprite(), nullptr);
        EXPECT_TRUE(cupcake->getEatComponents().empty());
        ASSERT_EQ(cupcake->getCakeParts().size(), 2u);
        for (Sprite* part : cupcake->getCakeParts()) EXPECT_TRUE(part->isVisible());
        EXPECT_TRUE(shows(cupcake->getCakeParts()[0], "cake_down/d2.png"));
        EXPECT_TRUE(shows(cupcake->getCakeParts()[1], "cake_up/9.png"));
        EXPECT_EQ(cupcake->getScale(), 1.2f);
        AudioRecording::clear();
        EXPECT_FALSE(eatUp());
        EXPECT_EQ(countEffect(kEat), 0);
        host.tap(centre(share->_backButton));
        EXPECT_EQ(SceneManager::getInstance()->requestCount(), 1);
    }
}

// The back key opens the leave dialog; "no" closes it and the cupcake goes on as it was: whole,
// bitten, or eaten up with its eat-again button.
TEST_F(CupcakeShareSceneTest, BackThenNoLeavesTheScreenWhereItWas) {
    enum Phase { Whole, Bitten, EatenUp };
    for (Phase phase : {Whole, Bitten, EatenUp}) {
        SCOPED_TRACE(static_cast<int>(phase));
        host.resetAll();
        SetUp();
        savePicture();
        open();
        if (phase == Bitten) {
            host.tap(kOnTheCream);
            host.step();
        }
        if (phase == EatenUp) {
            ASSERT_TRUE(eatUp());
        }
        host.advance(2.0);  // the crumbs have fallen
        const Color4B before = frameAt(kOnTheCream);
        host.pressBack();
        ASSERT_NE(dialog(), nullptr);
        tapDialogButton(DialogLayer::kNoButtonName);
        EXPECT_EQ(dialog(), nullptr);
        EXPECT_EQ(SceneManager::getInstance()->requestCount(), 0);
        EXPECT_TRUE(eng::testing::near(frameAt(kOnTheCream), before, 3)) << str(frameAt(kOnTheCream)) << "as it was: " << str(before);
        AudioRecording::clear();
        if (phase == EatenUp) {
            ASSERT_EQ(eatAgainButtons().size(), 1u);
            host.tap(centre(eatAgainButtons()[0]));
            host.advance(0.3);
            EXPECT_TRUE(eatAgainButtons().empty());
        }
        host.tap(kOnTheCream + Point(20, 0));
        EXPECT_EQ(countEffect(kEat), 1) << "still edible";
    }
}
