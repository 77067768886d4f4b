// The slushy's final screen on the test host with the generated content: the saved slushy picture
// on the table, drunk by holding a finger on the cup (real pixels), the eat-again button at 70 %,
// the back button to a fresh decorating screen, and the back key's leave dialog.
#include <gtest/gtest.h>

#include <cstdio>  // std::remove
#include <cstdlib>
#include <string>
#include <vector>

#include "core/ESDataManager.h"
#include "core/GameApplication.h"
#include "engine/files/FileUtils.h"
#include "engine/node/Director.h"
#include "engine/node/Scene.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "engine/ui/Button.h"
#include "framework/ActionHelper.h"
#include "framework/SceneManager.h"
#include "framework/SingleTon.h"
#include "game/lines/slushy/SlushyScreenFixture.h"
#include "lines/slushy/JuiceBottleNode.h"
#include "lines/slushy/SodaDecScene.h"
#include "lines/slushy/SodaShareScene.h"
#include "scene/baseScene/DialogLayer.h"
#include "testing/AudioRecording.h"
#include "testing/Pixels.h"
#include "testing/TestHost.h"

namespace eng {
namespace {

const Point kHold(320, 520);              // on the cup, clear of the eat-again button
const Rect kCupArea(230, 430, 180, 180);  // the part of the cup where the juice shows

// The saved juice of these tests is green.
bool juiceGreen(const Color4B& c) { return c.g > c.r + 60 && c.g > c.b + 60; }

class SodaShareSceneTest : public SlushyScreenTest {
protected:
    // A saved juice as the decorating screen leaves it: 280 x 460, the 250 x 330 juice in the
    // middle (green), clear around it.
    void writeSavedJuice() {
        Pixels p;
        p.width = 280;
        p.height = 460;
        p.rgba.assign(static_cast<size_t>(p.width * p.height * 4), 0);
        for (int y = 65; y < 395; ++y)
            for (int x = 15; x < 265; ++x) {
                uint8_t* px = &p.rgba[static_cast<size_t>((y * p.width + x) * 4)];
                px[0] = 0, px[1] = 255, px[2] = 0, px[3] = 255;
            }
        ASSERT_TRUE(p.savePng(sharePath()));
    }

    void open() {
        Scene* s = SodaShareScene::scene();
        share = dynamic_cast<SodaShareScene*>(s->getChildren().at(0));
        ASSERT_NE(share, nullptr);
        Director::getInstance()->runWithScene(s);
        host.step();
    }

    size_t juiceOnScreen() {
        host.step();
        return testing::readFrame().countUp(kCupArea, juiceGreen);
    }
    float juiceY() const { return share->getCup()->getJuice()->getPositionY(); }
    float cupHeight() const { return share->getCup()->getContentSize().height; }
    void hold(double seconds) {
        host.touchBegin(1, kHold);
        host.advance(seconds);
        host.touchEnd(1, kHold);
    }

    SodaShareScene* share = nullptr;
};

TEST_F(SodaShareSceneTest, TheSavedSlushyIsDrunkByHoldingTheCupAndHadAgain) {
    writeSavedJuice();
    open();
    JuiceBottleNode* cup = share->getCup();
    ASSERT_NE(cup, nullptr);
    EXPECT_EQ(cup->getParent(), share->getContentLayer());
    EXPECT_EQ(cup->getLocalZOrder(), SodaShareScene::kCupZ);
    EXPECT_EQ(cup->getTag(), SodaShareScene::kCupTag);
    EXPECT_EQ(cup->getPosition(), Point(320, 460));
    EXPECT_FLOAT_EQ(cup->getScale(), 0.9f);
    EXPECT_EQ(cup->getJuice()->getTexture(), TextureCache::getInstance()->find(JuiceBottleNode::kShareKey));
    ASSERT_FALSE(AudioRecording::effectPaths().empty());
    EXPECT_EQ(AudioRecording::effectPaths().at(0), "sound/voice over1/tap to enjoy it.mp3");
    host.advance(3.5);  // the tap-to-eat hint is gone
    const size_t full = juiceOnScreen();
    EXPECT_GT(full, 20000u) << "the saved juice fills the cup";

    // Five holds of 2 s bring it to 70 %; the eat-again button comes at the end of the fifth.
    size_t left = full;
    for (int press = 1; press <= 4; ++press) {
        SCOPED_TRACE(press);
        host.touchBegin(1, kHold);
        host.step();  // the drink's very first frame counts 0 s
        EXPECT_TRUE(AudioRecording::isLooping(JuiceBottleNode::kDrinkSound));
        host.advance(press == 1 ? 2.0 : 2.0 - TestHost::kFrame);
        host.touchEnd(1, kHold);
        EXPECT_FALSE(AudioRecording::isLooping(JuiceBottleNode::kDrinkSound));
        EXPECT_NEAR(juiceY(), -0.14f * cupHeight() * static_cast<float>(press), 0.1f);
        const size_t now = juiceOnScreen();
        // The first 2 s only take the juice's top under the lid's rim.
        if (press == 1)
            EXPECT_EQ(now, left);
        else
            EXPECT_LT(now, left) << "the juice sinks";
        left = now;
        host.advance(1.0);
        EXPECT_EQ(juiceOnScreen(), left) << "and stops while the cup is let go";
        EXPECT_EQ(share->getEatAgainButton(), nullptr);
    }
    // The fifth hold goes on past 70 %: the rest goes in 1 s without the sipping sound.
    host.touchBegin(1, kHold);
    host.advance(2.0);
    ui::Button* again = share->getEatAgainButton();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->getPosition(), Point(320, 380));
    EXPECT_FALSE(AudioRecording::isLooping(JuiceBottleNode::kDrinkSound));
    host.advance(1.0);
    host.touchEnd(1, kHold);
    EXPECT_NEAR(juiceY(), -cupHeight(), 0.01f);
    EXPECT_LT(juiceOnScreen(), full / 10) << "drunk down to the last part";
    host.advance(2.0);
    EXPECT_EQ(share->getEatAgainButton(), again) << "the button stays until it is pressed";

    // Eat again: full at once, the button spins away, the next hold starts a full 10 s stage.
    RefPtr<ui::Button> kept(again);
    host.tap(centre(again));
    EXPECT_EQ(juiceY(), 0.f);
    EXPECT_TRUE(cup->isFirstDrink());
    host.advance(0.3);
    EXPECT_EQ(kept->getParent(), nullptr) << "spun away";
    EXPECT_EQ(juiceOnScreen(), full);
    hold(9.9);
    EXPECT_EQ(share->getEatAgainButton(), nullptr);
    hold(0.2);
    EXPECT_NE(share->getEatAgainButton(), nullptr) << "70 % again, a new button";
}

TEST_F(SodaShareSceneTest, WithoutASavedPictureTheCupIsBuiltFromTheRecordAndStillDrinks) {
    std::remove(sharePath().c_str());
    auto* store = SingleTon<ESDataManager>::getInstance();
    ESDataManager::_soda soda = store->getSodaFood();
    soda.juiceColorIndex = 6;
    store->setSodaFood(soda);
    open();
    Texture* juice = share->getCup()->getJuice()->getTexture();
    ASSERT_NE(juice, nullptr);
    EXPECT_NE(juice->getPath().find(ActionHelper::formatPattern(JuiceBottleNode::kJuicePattern, 6)), std::string::npos);
    hold(10.1);
    EXPECT_NE(share->getEatAgainButton(), nullptr);
}

TEST_F(SodaShareSceneTest, BackGoesToAFreshDecoratingScreenOnce) {
    writeSavedJuice();
    open();
    host.tap(centre(share->_backButton));
    host.tap(centre(share->_backButton));
    EXPECT_EQ(SceneManager::getInstance()->requestCount(), 1);
    ASSERT_TRUE(host.runUntil([this] { return runningLayerIs<SodaDecScene>(); }, 2.0));
}

TEST_F(SodaShareSceneTest, TheBackKeyOpensTheLeaveDialogAndNoLetsTheDrinkGoOn) {
    writeSavedJuice();
    open();
    hold(2.0);
    const float drunk = juiceY();
    host.pressBack();
    answerDialog(DialogLayer::kNoButtonName);
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_EQ(SceneManager::getInstance()->requestCount(), 0);
    EXPECT_EQ(juiceY(), drunk);
    hold(1.0);
    EXPECT_LT(juiceY(), drunk - 20.f) << "the drink goes on from where it was";
}

}  // namespace
}  // namespace eng
