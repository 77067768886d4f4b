// The cupcake's decorating screen on the test host with the generated content, played as a child
// plays it: categories tapped in the row, candies and fruits flown from the bar onto the cream,
// sprinkles shaken over it, Next (the saved picture read back, the final screen opened once it is
// written), Reset, and the back key's leave dialog.
#include <filesystem>
#include <string>
#include <vector>

#include "core/ESScrollView.h"
#include "core/ESUnitAdapter.h"
#include "engine/base/Ref.h"
#include "engine/events/EventDispatcher.h"
#include "engine/node/Director.h"
#include "engine/ui/Button.h"
#include "framework/SceneManager.h"
#include "game/lines/batter/CupcakeScreenFixture.h"
#include "lines/batter/DovrinCupcakeDec2Scene.h"
#include "lines/batter/DovrinCupcakeShareScene.h"
#include "scene/make_utils/AddSprinkle.h"
#include "screens/HomeScene.h"

using namespace eng;
using namespace cupcake_screens;

namespace {

constexpr const char* kToppingVoice = "sound/voice over1/topping decorate.mp3111";
constexpr const char* kShake = "sound/sound1/Shake sprinkles.mp3";
constexpr const char* kStar = "sound/sound1/all star.mp3";
const Point kCupcake(320, 520);

class Dec2SceneTest : public CupcakeScreenTest {
protected:
    // The screen on the stage; the cupcake has flown in and the bar's scroll hint is over.
    void open() {
        Scene* s = DovrinCupcakeDec2Scene::scene();
        dec = layerOf<DovrinCupcakeDec2Scene>(s);
        ASSERT_NE(dec, nullptr);
        Director::getInstance()->runWithScene(s);
        host.step();
        host.advance(1.2);
    }

    void tapCategory(int index) {
        host.tap(centre(dec->_typeButtons.at(static_cast<size_t>(index))));
        host.step();
        host.advance(1.2);  // the new bar's scroll hint
    }
    // Taps item n of the open bar (one of the first four, which stand on the screen).
    void tapItem(int n) {
        ASSERT_NE(dec->_itemScrollView, nullptr);
        for (ui::Widget* w : dec->_itemScrollView->getItems())
            if (w->getTag() == n) {
                host.tap(centre(w));
                host.step();
                return;
            }
        FAIL() << "no item " << n;
    }
    std::string barPattern() const {
        return dec->_itemScrollView && dec->_itemScrollView->getItemAdapter()
                   ? dec->_itemScrollView->getItemAdapter()->getPathFormat()
                   : std::string();
    }
    // The decorations placed on the cream (its sprites; the dropper is not one).
    std::vector<Sprite*> decorations() const {
        std::vector<Sprite*> out;
        for (Node* c : dec->getCupcake()->getCreamSprite()->getChildren())
            if (auto* s = dynamic_cast<Sprite*>(c)) out.push_back(s);
        return out;
    }
    std::vector<AddSprinkle*> droppers() const {
        std::vector<AddSprinkle*> out;
        for (Node* c : dec->getCupcake()->getCreamSprite()->getChildren())
            if (auto* d = dynamic_cast<AddSprinkle*>(c)) out.push_back(d);
        return out;
    }
    DovrinCupcakeDec2Scene* dec = nullptr;
};

}  // namespace

// The complete cupcake flies in and stands enlarged; the three categories open their own bars.
TEST_F(Dec2SceneTest, TheCompleteCupcakeStandsThereAndEachCategoryOpensItsBar) {
    open();
    EXPECT_EQ(AudioRecording::effectPaths().at(0), DovrinCupcakeDec2Scene::kPageVoice);
    DovrinCupcakeNode* cupcake = dec->getCupcake();
    ASSERT_NE(cupcake, nullptr);
    EXPECT_EQ(cupcake->getParent(), dec);
    EXPECT_EQ(cupcake->getLocalZOrder(), 11);
    EXPECT_EQ(cupcake->getScale(), 1.2f);
    EXPECT_LT(cupcake->getPosition().distance(kCupcake), 0.01f);
    ASSERT_NE(cupcake->getCreamSprite(), nullptr);
    EXPECT_TRUE(shows(cupcake->getCreamSprite(), "cream_topping/6.png")) << "the cream from the record";
    EXPECT_EQ(cupcake->getCreamSprite()->getOpacity(), 255);
    int arcs = 0, marshmallows = 0;
    for (Node* c : cupcake->getCakeLayer()->getChildren()) {
        auto* s = dynamic_cast<Sprite*>(c);
        arcs += shows(s, "9/topping_dovrin.png");
        marshmallows += shows(s, "9/marshmallow1s.png") + shows(s, "9/marshmallow2s.png");
    }
    EXPECT_EQ(arcs, 1);
    EXPECT_EQ(marshmallows, 2);
    EXPECT_GT(dec->getNextButton()->getScale(), 0.9f) << "Next from the start";

    ASSERT_EQ(dec->_typeButtons.size(), 3u);
    const char* const bars[] = {"icon_candies/icon_candies%d.png", "icon_sprinkles/icon_sprinkles%d.png",
                                "icon_fruits/icon_fruits%d.png"};
    EXPECT_TRUE(endsWith(barPattern(), bars[0]));
    EXPECT_EQ(dec->_itemScrollView->getItems().size(), 15u);
    for (int i : {2, 1, 0, 2}) {
        SCOPED_TRACE(i);
        tapCategory(i);
        EXPECT_EQ(dec->_selectedTypeTag, i);
        EXPECT_TRUE(endsWith(barPattern(), bars[i])) << barPattern();
    }
}

// The topping voice waits 4 s; then the first candy or fruit category opened plays it, once.
TEST_F(Dec2SceneTest, TheToppingVoicePlaysOnceForTheFirstCandyOrFruitAfterFourSeconds) {
    open();  // the candies opened at once: too early
    EXPECT_EQ(countEffect(kToppingVoice), 0);
    tapCategory(2);  // fruits at 2.4 s
    EXPECT_EQ(countEffect(kToppingVoice), 0);
    host.advance(2.0);
    ASSERT_TRUE(dec->isVoiceArmed());
    tapCategory(1);  // sprinkles play nothing and leave the voice armed
    EXPECT_EQ(countEffect(kToppingVoice), 0);
    tapCategory(0);
    EXPECT_EQ(countEffect(kToppingVoice), 1);
    tapCategory(2);
    tapCategory(0);
    host.advance(5.0);
    tapCategory(2);
    EXPECT_EQ(countEffect(kToppingVoice), 1) << "once per screen";
}

// A candy flies from the bar onto the cream with everything else switched off; it lands with the
// sparkle, grows onto the cream and can then be dragged over it. Fruits land the same way.
TEST_F(Dec2SceneTest, CandiesAndFruitsFlyOntoTheCreamAndCanBeDraggedThere) {
    open();
    tapItem(3);
    Sprite* flying = nullptr;
    for (Node* c : dec->getChildren())
        if (c->getLocalZOrder() == DovrinCupcakeDec2Scene::kFlyingZ) flying = dynamic_cast<Sprite*>(c);
    ASSERT_NE(flying, nullptr);
    RefPtr<Sprite> keep(flying);
    EXPECT_TRUE(shows(flying, "decoration/candices/candies3.png"));
    EXPECT_FALSE(dec->getNextButton()->isTouchEnabled());
    EXPECT_FALSE(dec->getResetButton()->isTouchEnabled());
    for (ui::Button* b : dec->_typeButtons) EXPECT_FALSE(b->isTouchEnabled());
    host.tap(centre(dec->_typeButtons[2]));  // ignored in flight
    host.step();
    EXPECT_EQ(dec->_selectedTypeTag, 0);
    EXPECT_TRUE(decorations().empty());

    host.advance(0.8);
    EXPECT_EQ(flying->getParent(), nullptr) << "landed and removed";
    EXPECT_EQ(countEffect(kStar), 1);
    ASSERT_EQ(decorations().size(), 1u);
    Sprite* candy = decorations()[0];
    EXPECT_TRUE(shows(candy, "decoration/candices/candies3.png"));
    EXPECT_TRUE(dec->getNextButton()->isTouchEnabled());
    for (ui::Button* b : dec->_typeButtons) EXPECT_TRUE(b->isTouchEnabled());

    host.advance(0.4);
    const Point before = TestHost::worldAnchor(candy);
    host.drag(before, before + Point(-40, -20), 10);
    EXPECT_LT(TestHost::worldAnchor(candy).distance(before + Point(-40, -20)), 6.f) << "dragged along";

    tapCategory(2);
    tapItem(4);
    host.advance(1.0);
    ASSERT_EQ(decorations().size(), 2u);
    EXPECT_TRUE(shows(decorations()[1], "decoration/fruits/fruits4.png"));
    EXPECT_EQ(countEffect(kStar), 2);
}

// A sprinkle kind makes the cream a shaker; opening the category again makes a new dropper, and
// the old one keeps its sprinkles but takes no more taps.
TEST_F(Dec2SceneTest, SprinklesFallOnTheCreamAndAReopenedCategoryHasANewDropper) {
    open();
    tapCategory(1);
    tapItem(2);
    ASSERT_EQ(droppers().size(), 1u);
    AddSprinkle* first = droppers()[0];
    EXPECT_EQ(first, dec->getSprinkleDropper());
    EXPECT_TRUE(first->isEnable());
    EXPECT_EQ(first->getArea(), Size(264, 356));
    ASSERT_FALSE(first->getSprinklePath().empty());
    EXPECT_NE(first->getSprinklePath()[0].find("sprinkles2_"), std::string::npos);

    dec->getCupcake()->saveImage();
    host.step();
    const Pixels bare = savedPixels();
    AudioRecording::clear();
    host.tap(kCupcake);
    host.advance(1.5);
    EXPECT_EQ(countEffect(kShake), 1);
    const size_t fallen = first->getChildren().size();
    EXPECT_GT(fallen, 0u);
    EXPECT_LE(fallen, 15u);
    dec->getCupcake()->saveImage();
    host.step();
    EXPECT_GT(savedPixels().mismatchesUp(bare, Rect(0, 0, 314, 321), 16), 100u) << "the sprinkles are in the picture";

    tapItem(4);  // another kind: the same dropper
    EXPECT_EQ(droppers().size(), 1u);
    EXPECT_NE(first->getSprinklePath()[0].find("sprinkles4_"), std::string::npos);

    tapCategory(2);
    EXPECT_FALSE(first->isEnable());
    EXPECT_EQ(dec->getSprinkleDropper(), nullptr);
    tapCategory(1);
    tapItem(1);
    ASSERT_EQ(droppers().size(), 2u);
    AddSprinkle* second = dec->getSprinkleDropper();
    EXPECT_NE(second, first);
    host.tap(kCupcake);
    host.advance(1.5);
    EXPECT_EQ(first->getChildren().size(), fallen) << "the first dropper's sprinkles stay, and no new ones";
    EXPECT_GT(second->getChildren().size(), 0u);
}

// Next: the finish voice, no more input, the picture written (read back: the candy on the cream),
// and the final screen only once 1.1 s have passed. A second Next changes nothing.
TEST_F(Dec2SceneTest, NextSavesTheDecoratedPictureAndOpensTheFinalScreenOnce) {
    open();
    // The undecorated cupcake's picture, for comparison.
    dec->getCupcake()->saveImage();
    host.step();
    const Pixels plain = savedPixels();
    ASSERT_FALSE(plain.empty());
    std::filesystem::remove(sharePath());

    tapItem(1);
    host.advance(1.2);
    ASSERT_EQ(decorations().size(), 1u);
    AudioRecording::clear();
    host.tap(centre(dec->getNextButton()));
    EXPECT_EQ(countEffect(DovrinCupcakeDec2Scene::kFinishVoice), 1);
    EXPECT_EQ(Director::getInstance()->getEventDispatcher()->listenerCount(), 0u);
    host.tap(centre(dec->getNextButton()));
    EXPECT_EQ(countEffect(DovrinCupcakeDec2Scene::kFinishVoice), 1) << "nobody listens any more";
    host.step();

    const Pixels saved = savedPixels();
    ASSERT_FALSE(saved.empty()) << "written in the frame after Next";
    ASSERT_EQ(saved.width, 314);
    ASSERT_EQ(saved.height, 321);
    // The decoration sits at (136, 176) of the cream, whose frame is the picture's.
    EXPECT_GT(saved.mismatchesUp(plain, Rect(121, 161, 30, 30), 16), 200u) << "the candy is in the picture";
    EXPECT_EQ(saved.mismatchesUp(plain, Rect(0, 0, 314, 60), 16), 0u) << "the rest as before";

    host.advance(1.0);
    EXPECT_EQ(SceneManager::getInstance()->requestCount(), 0);
    host.advance(0.2);
    EXPECT_EQ(SceneManager::getInstance()->requestCount(), 1);
    ASSERT_TRUE(host.runUntil([this] { return layerOf<DovrinCupcakeShareScene>(host.runningScene()) != nullptr; }, 2.0));
    host.advance(4.0);
    EXPECT_EQ(SceneManager::getInstance()->requestCount(), 1);
    EXPECT_FALSE(host.logContains("not written in time"));
}

// Reset, and back from the final screen, open a fresh screen with an undecorated cupcake; its Next
// saves the new picture, which the final screen then shows.
TEST_F(Dec2SceneTest, AFreshScreenAfterResetOrBackSavesItsOwnPicture) {
    open();
    tapItem(2);
    host.advance(1.2);
    host.tap(centre(dec->getResetButton()));
    ASSERT_TRUE(host.runUntil(
        [this] {
            auto* fresh = layerOf<DovrinCupcakeDec2Scene>(host.runningScene());
            return fresh && fresh != dec;
        },
        2.5));
    dec = layerOf<DovrinCupcakeDec2Scene>(host.runningScene());
    host.advance(1.2);
    EXPECT_TRUE(decorations().empty());
    EXPECT_FALSE(FileUtils::fileExistsOnDisk(sharePath())) << "Reset saves nothing";

    auto finalScreen = [this] {
        host.tap(centre(dec->getNextButton()));
        EXPECT_TRUE(host.runUntil([this] { return layerOf<DovrinCupcakeShareScene>(host.runningScene()) != nullptr; },
                                  3.0));
        return layerOf<DovrinCupcakeShareScene>(host.runningScene());
    };
    DovrinCupcakeShareScene* share = finalScreen();
    ASSERT_NE(share, nullptr);
    ASSERT_NE(share->getCupcake()->getShareSprite(), nullptr) << "the saved picture is shown";
    const Pixels first = savedPixels();

    host.tap(centre(share->_backButton));
    ASSERT_TRUE(host.runUntil([this] { return layerOf<DovrinCupcakeDec2Scene>(host.runningScene()) != nullptr; }, 2.5));
    dec = layerOf<DovrinCupcakeDec2Scene>(host.runningScene());
    host.advance(1.2);
    EXPECT_TRUE(decorations().empty()) << "the earlier visit's decorations are gone";
    tapCategory(2);
    tapItem(3);
    host.advance(1.2);
    share = finalScreen();
    ASSERT_NE(share, nullptr);
    ASSERT_NE(share->getCupcake()->getShareSprite(), nullptr);
    const Pixels second = savedPixels();
    EXPECT_GT(second.mismatchesUp(first, Rect(121, 161, 30, 30), 16), 200u) << "the new fruit shows";
}

// The back key opens the leave dialog; "no" closes it and the screen goes on as it was, whether the
// candies, a sprinkle dropper or a landed decoration was the last thing; "yes" goes home.
TEST_F(Dec2SceneTest, BackThenNoLeavesTheScreenWhereItWas) {
    enum Phase { Candies, Sprinkling, Decorated };
    for (Phase phase : {Candies, Sprinkling, Decorated}) {
        SCOPED_TRACE(static_cast<int>(phase));
        host.resetAll();
        SetUp();
        open();
        if (phase == Sprinkling) {
            tapCategory(1);
            tapItem(3);
        }
        if (phase == Decorated) {
            tapItem(5);
            host.advance(1.2);
        }
        const size_t placed = decorations().size();
        host.pressBack();
        ASSERT_NE(dialog(), nullptr);
        EXPECT_EQ(TestHost::findByName(dialog(), DialogLayer::kNoButtonName) != nullptr, true);
        tapDialogButton(DialogLayer::kNoButtonName);
        EXPECT_EQ(dialog(), nullptr);
        EXPECT_EQ(SceneManager::getInstance()->requestCount(), 0);
        EXPECT_EQ(decorations().size(), placed);
        AudioRecording::clear();
        switch (phase) {
            case Candies:
                tapItem(2);
                host.advance(1.0);
                EXPECT_EQ(decorations().size(), placed + 1);
                break;
            case Sprinkling:
                host.tap(kCupcake);
                host.advance(1.0);
                EXPECT_EQ(countEffect(kShake), 1);
                EXPECT_GT(dec->getSprinkleDropper()->getChildren().size(), 0u);
                break;
            case Decorated:
                tapCategory(2);
                EXPECT_EQ(dec->_selectedTypeTag, 2);
                break;
        }
    }
    host.pressBack();
    tapDialogButton(DialogLayer::kYesButtonName);
    EXPECT_EQ(SceneManager::getInstance()->requestCount(), 1);
    EXPECT_TRUE(host.runUntil([this] { return layerOf<HomeScene>(host.runningScene()) != nullptr; }, 2.0));
}
