// The decorating base on the test host with the game's pictures: the category row, the item bar
// and its scroll hint, the selection frame, the one switch for all controls, the home button and
// the leave dialog, the decoration sparkle.
#include <algorithm>

#include "core/AdsLoadingScene.h"
#include "engine/events/Keyboard.h"
#include "engine/render/Label.h"
#include "engine/render/ParticleSystem.h"
#include "game/scene/make_utils/DecorationFixture.h"
#include "scene/baseScene/DialogLayer.h"
#include "screens/HomeScene.h"

namespace eng {
namespace {

// Taps and keys go in through the host, and the results are read from two places: the layer's own
// members, and the lists and counters in which the test screen records what the base called. Most
// taps on items depend on the bar being at rest, because a new bar first scrolls through its hint
// and its items move meanwhile. Opening a category replaces the bar and drops the selected item,
// so pointers to the old bar or its items must be held or fetched again. Sounds are recorded
// rather than heard, which lets their number and order be compared.
const char* const kChooseSound = "sound/sound1/choose.mp3";
const char* const kPageSound = "sound/sound1/next page.mp3";

using BaseTest = DecorationTest;

TEST_F(BaseTest, CategoryButtonsStandInARowAboveTheBottomEdgeWithTheFirstSelectedAboveTheBar) {
    TestDecScene* layer = open(WindowPreset::InsetVisible);  // visible area from (0, 40)
    ASSERT_EQ(layer->_typeButtons.size(), 4u);
    ASSERT_EQ(layer->_typeButtonBgs.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        ui::Button* button = layer->_typeButtons[static_cast<size_t>(i)];
        SCOPED_TRACE(i);
        // Gives x = 115, 255, 395 and 535. With the visible area starting at 40, the row stands
        // 255 above its lower edge.
        EXPECT_EQ(button->getPosition(), Point(115.f + 140.f * static_cast<float>(i), 295.f));
        EXPECT_EQ(layer->_typeButtonBgs[static_cast<size_t>(i)]->getPosition(), button->getPosition());
        EXPECT_EQ(button->getTag(), i);
        EXPECT_FLOAT_EQ(button->getScale(), 0.9f);
        // 30 for the selected button and 14 for the rest leave room for the bar at 15, which
        // covers the unselected buttons and passes behind the selected one.
        EXPECT_EQ(button->getLocalZOrder(), i == 0 ? 30 : 14);
        EXPECT_EQ(button->isBright(), i != 0) << "the selected one shows its selected picture";
    }
    // Compares texture pointers, which works because sprites made from the same file share one
    // loaded texture.
    EXPECT_EQ(layer->_selectedTypeBg->getTexture(),
              Sprite::create("ui/dec/icon_bg_up.png")->getTexture());
    EXPECT_EQ(layer->_typeButtonBgs[1]->getTexture(), Sprite::create("ui/dec/icon_bg.png")->getTexture());
    EXPECT_EQ(layer->_decorationBar->getLocalZOrder(), 15) << "between the unselected and the selected button";
    EXPECT_EQ(layer->_decorationBar->getPosition(), Point(320.f, 130.f));
    EXPECT_EQ(layer->_decorationBar->getAnchorPoint(), Point(0.5f, 0.f));
}

TEST_F(BaseTest, TappingAnotherCategorySelectsItAndCallsTheScreenOnceButTheSelectedOneDoesNothing) {
    TestDecScene* layer = open();
    // Held because removeTypeButton() below takes the button off the layer and its parent is read
    // after that.
    RefPtr<ui::Button> keepFruit(layer->_typeButtons[2]);
    ui::Button* fruit = keepFruit.get();
    host.tap(centre(fruit));
    EXPECT_EQ(layer->typeCalls, std::vector<int>{2});
    EXPECT_EQ(layer->_selectedTypeTag, 2);
    EXPECT_EQ(layer->_selectedTypeButton, fruit);
    EXPECT_EQ(fruit->getLocalZOrder(), 30);
    EXPECT_FALSE(fruit->isBright());
    EXPECT_EQ(layer->_typeButtons[0]->getLocalZOrder(), 14);
    EXPECT_TRUE(layer->_typeButtons[0]->isBright());
    EXPECT_EQ(layer->_selectedTypeBg, layer->_typeButtonBgs[2]);
    // Selecting a category also has to give the previous one its plain background back.
    EXPECT_EQ(layer->_typeButtonBgs[0]->getTexture(), Sprite::create("ui/dec/icon_bg.png")->getTexture());

    // With half a second between the taps, the second is not ignored merely for coming too soon.
    host.advance(0.5);
    host.tap(centre(fruit));
    EXPECT_EQ(layer->typeCalls, std::vector<int>{2}) << "the selected category again";

    // Must empty the list as well as detach the buttons; otherwise the row built next would be
    // added to stale pointers and the size would be 8.
    layer->removeTypeButton();
    EXPECT_TRUE(layer->_typeButtons.empty());
    EXPECT_EQ(fruit->getParent(), nullptr);
    layer->initTypeButton();
    EXPECT_EQ(layer->_typeButtons.size(), 4u) << "a new row, not a second one";
    int buttons = 0;
    // The row is told from the layer's other buttons only by tag and order. A new button on this
    // layer with a tag of 0 or more and another order would be counted too and break the 4.
    for (Node* child : layer->getChildren()) buttons += dynamic_cast<ui::Button*>(child) && child->getTag() >= 0 &&
                                                        child->getLocalZOrder() != 999 &&
                                                        child->getLocalZOrder() != MakeBaseScene::kButtonZ;
    EXPECT_EQ(buttons, 4);
}

TEST_F(BaseTest, EachBarPlaysItsScrollHintAndOpeningACategoryReplacesTheBarAtOnce) {
    TestDecScene* layer = open(WindowPreset::Portrait640x960, false);
    ESScrollView* list = layer->_itemScrollView;
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->getStoredContentSize(), Size(554, 110));
    EXPECT_EQ(list->getItems().size(), 15u);
    EXPECT_EQ(centre(list), centre(layer->_decorationBar)) << "the list is centred on the bar";
    for (ui::Widget* w : list->getItems()) EXPECT_FLOAT_EQ(w->getScale(), 0.8f);
    // The inner container sits far to the left at first and comes to rest at x = 0, which is the
    // normal start of the list.
    EXPECT_LT(list->getInnerContainerPosition().x, -500.f) << "the hint starts at the far end";
    host.advance(2.0);
    EXPECT_FLOAT_EQ(list->getInnerContainerPosition().x, 0.f);

    // Item spacing: 110, and 80 for the straw category.
    struct Case {
        const char* name;
        float spacing;
    };
    for (const Case& c : {Case{"candy", 110.f}, Case{"straw", 80.f}, Case{"face", 110.f}}) {
        SCOPED_TRACE(c.name);
        // A copy of the first category with only the name changed, so a difference in spacing can
        // come from nothing but the name.
        _DecorationDecConfig config = layer->_decConfigs[0];
        config.name = c.name;
        // Keeps the replaced bar alive long enough to ask for its parent.
        RefPtr<Sprite> oldBar(layer->_decorationBar);
        layer->setupDecorationWithConfig(config, nullptr);
        EXPECT_EQ(oldBar->getParent(), nullptr) << "the old bar goes at once";
        EXPECT_EQ(bars(layer), 1);
        ESScrollView* fresh = layer->_itemScrollView;
        // The distance between two neighbouring items is the spacing itself, wherever the list has
        // scrolled to.
        EXPECT_FLOAT_EQ(item(layer, 2)->getPositionX() - item(layer, 1)->getPositionX(), c.spacing);
        host.step();
        EXPECT_LT(fresh->getInnerContainerPosition().x, 0.f) << "the hint plays again";
    }

    // The sprinkle category through its button: 15 items again, the hint again.
    host.advance(2.0);
    host.tap(centre(layer->_typeButtons[3]));
    EXPECT_EQ(layer->_itemScrollView->getItems().size(), 12u);
    EXPECT_EQ(bars(layer), 1);
}

TEST_F(BaseTest, TheSelectionFrameFollowsTheTappedItemAndTheSoundComesAfterTheScreensCall) {
    TestDecScene* layer = open();
    std::vector<size_t> soundsAtCall;
    ui::Widget* first = item(layer, 1);
    ui::Widget* second = item(layer, 2);
    host.tap(centre(first));
    EXPECT_EQ(layer->items, std::vector<int>{1});
    EXPECT_EQ(effects(), std::vector<std::string>{kChooseSound});
    ASSERT_NE(layer->_itemSelectMark, nullptr);
    EXPECT_EQ(layer->_itemSelectMark->getParent(), first);
    EXPECT_EQ(layer->_itemSelectMark->getLocalZOrder(), -1);
    // Half of the item's unscaled size: a child's position is in its parent's own space, so the
    // item's scale of 0.8 does not enter.
    EXPECT_EQ(layer->_itemSelectMark->getPosition(),
              Point(first->getStoredContentSize().width / 2, first->getStoredContentSize().height / 2));
    EXPECT_EQ(layer->_selectedItem, first);

    Sprite* mark = layer->_itemSelectMark;
    host.tap(centre(second));
    EXPECT_EQ(layer->items, (std::vector<int>{1, 2}));
    EXPECT_EQ(layer->_itemSelectMark, mark) << "one frame for the layer's life";
    EXPECT_EQ(mark->getParent(), second);
    // The frame is moved, not copied, so the first item is back to its single child.
    EXPECT_EQ(first->getChildrenCount(), 1u) << "nothing left behind the first item";
    EXPECT_EQ(layer->_selectedItem, second);

    // The order: the screen's call first, the tap sound after it.
    layer->setupDecorationWithConfig(layer->_decConfigs[2], [&](ui::Widget*) {
        // Notes how many sounds had been played when the screen was called; 0 means the tap sound
        // was still to come.
        soundsAtCall.push_back(effects().size());
    });
    EXPECT_EQ(layer->_selectedItem, nullptr) << "a new bar forgets the last item";
    host.advance(2.0);
    // Without this the sounds of the two earlier taps would still be listed and the count at the
    // call would not be 0.
    AudioRecording::clear();
    host.tap(centre(item(layer, 1)));
    EXPECT_EQ(soundsAtCall, std::vector<size_t>{0});
    EXPECT_EQ(effects(), std::vector<std::string>{kChooseSound});
    EXPECT_EQ(mark->getParent(), item(layer, 1)) << "the frame moves to the new bar";
}

TEST_F(BaseTest, OneSwitchTurnsOffTheCategoriesTheItemsNextAndResetAndBackOn) {
    TestDecScene* layer = open();
    host.advance(0.6);  // next has popped in
    // Tries all four kinds of control with pauses between them, so a tap that gets through shows
    // in its own list or counter.
    const auto tapAll = [&] {
        host.tap(centre(layer->_typeButtons[1]));
        host.advance(0.3);
        host.tap(centre(item(layer, 3)));
        host.advance(0.3);
        host.tap(centre(layer->getNextButton()));
        host.advance(0.3);
        host.tap(centre(layer->getResetButton()));
        host.advance(0.3);
    };
    layer->setTypeEnable(false);
    tapAll();
    EXPECT_TRUE(layer->typeCalls.empty());
    EXPECT_TRUE(layer->items.empty());
    EXPECT_EQ(layer->nexts, 0);
    EXPECT_EQ(layer->resets, 0);

    layer->setTypeEnable(true);
    host.tap(centre(item(layer, 3)));
    host.tap(centre(layer->getNextButton()));
    host.tap(centre(layer->getResetButton()));
    // The category comes last this time, because it replaces the bar and item 3 would no longer be
    // at rest in its place.
    host.tap(centre(layer->_typeButtons[1]));
    EXPECT_EQ(layer->items, std::vector<int>{3});
    EXPECT_EQ(layer->nexts, 1);
    EXPECT_EQ(layer->resets, 1);
    EXPECT_EQ(layer->typeCalls, std::vector<int>{1});

    // Without a bar only the buttons are switched.
    layer->removeCycleScroll(false, nullptr);
    EXPECT_EQ(layer->_itemScrollView, nullptr);
    layer->setTypeEnable(false);
    EXPECT_FALSE(layer->_typeButtons[0]->isTouchEnabled());
    EXPECT_FALSE(layer->getNextButton()->isTouchEnabled());
}

TEST_F(BaseTest, TheBarSlidesOutWhileFadingThenIsGoneAndDoneRuns) {
    TestDecScene* layer = open();
    Sprite* bar = layer->_decorationBar;
    // The bar leaves the layer when the slide ends, and its parent is still checked after that.
    RefPtr<Sprite> keep(bar);
    int done = 0;
    layer->removeCycleScroll(true, [&] { ++done; });
    host.advance(0.15);
    EXPECT_TRUE(layer->isBarMoving());
    EXPECT_LT(bar->getPositionY(), 90.f);
    EXPECT_LT(bar->getOpacity(), 255);
    // Together with the 0.15 s above this makes 0.4 s, by which time the slide is over and the
    // callback has run once.
    host.advance(0.25);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(layer->isBarMoving());
    EXPECT_EQ(bar->getParent(), nullptr);
    EXPECT_EQ(layer->_decorationBar, nullptr);
    EXPECT_EQ(layer->_itemScrollView, nullptr);
    // Callers may wait for the callback even when there is nothing to slide out; it then runs
    // inside the call, with no frame in between.
    layer->removeCycleScroll(true, [&] { ++done; });
    EXPECT_EQ(done, 2) << "no bar: done at once";
}

TEST_F(BaseTest, BackKeyOpensTheLeaveDialogAndNoLeavesTheScreenAsItWas) {
    TestDecScene* layer = open();
    host.tap(centre(layer->_typeButtons[2]));
    host.advance(2.0);
    host.tap(centre(item(layer, 4)));
    ESScrollView* list = layer->_itemScrollView;
    Scene* scene = host.runningScene();

    host.keyPress(KeyCode::Back);
    EXPECT_EQ(dialog(), nullptr) << "it acts when the key comes up";
    host.keyRelease(KeyCode::Back);
    auto* box = dynamic_cast<DialogLayer*>(dialog());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getMessageLabel()->getString(), DecorationBaseLayer::kLeaveMessage);
    EXPECT_EQ(box->getMessageLabel()->getFontSize(), 40);
    EXPECT_TRUE(box->isAnimateClose());

    // With a dialog open the same key closes it instead of opening a second one on top.
    host.pressBack();
    EXPECT_EQ(dialog(), nullptr) << "the back key closes an open dialog";

    host.pressBack();
    // The box needs 0.5 s to grow; the button's centre is read only after that.
    host.advance(0.6);
    Node* no = TestHost::findByName(dialog(), DialogLayer::kNoButtonName);
    ASSERT_NE(no, nullptr);
    host.tap(centre(no));
    host.advance(1.5);
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_EQ(host.runningScene(), scene);
    EXPECT_EQ(layer->_selectedTypeTag, 2);
    // The same list pointer shows that the bar was left alone, not rebuilt with equal contents.
    EXPECT_EQ(layer->_itemScrollView, list);
    EXPECT_EQ(layer->_selectedItem, item(layer, 4));
    EXPECT_EQ(layer->_itemSelectMark->getParent(), item(layer, 4));
    host.tap(centre(item(layer, 5)));
    EXPECT_EQ(layer->items, (std::vector<int>{4, 5})) << "the screen still takes taps";

    // A static flag that outlives this layer. It has to be set back below, or later back presses,
    // here and in other tests, would be ignored. The check in between is an EXPECT, so a failure
    // still reaches the reset.
    AdsLoadingScene::s_enableBackClick = false;
    host.pressBack();
    EXPECT_EQ(dialog(), nullptr) << "no dialog while back clicks are off";
    AdsLoadingScene::s_enableBackClick = true;

    host.pressBack();
    host.advance(0.6);
    host.tap(centre(TestHost::findByName(dialog(), DialogLayer::kYesButtonName)));
    // Covers both the dialog's shrink and the change to the title screen.
    host.advance(2.0);
    EXPECT_NE(dynamic_cast<HomeScene*>(host.runningScene()->getChildren().at(0)), nullptr);
}

TEST_F(BaseTest, HomeGoesToTheTitleScreenAndIsLockedOnEveryDecoratingScreenForAFifthOfASecond) {
    TestDecScene* layer = open();
    ui::Button* button = nullptr;
    // Finds the button by its picture; if several used that picture, the last one would be taken.
    for (Node* child : layer->getChildren())
        if (auto* b = dynamic_cast<ui::Button*>(child); b && b->getNormalPicture() == "ui/tap/home_btn.png") button = b;
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getAnchorPoint(), Point(0, 1));
    // The anchor is the upper-left corner, so on a 960 high screen the button keeps 10 from the
    // left and 10 from the top.
    EXPECT_EQ(button->getPosition(), Point(10, 950));

    host.tap(centre(button));
    host.advance(0.1);
    host.tap(centre(button));
    EXPECT_EQ(effects(), std::vector<std::string>{kPageSound}) << "the second tap within 0.2 s does nothing";
    EXPECT_TRUE(DecorationBaseLayer::isHomeLocked()) << "one lock for every decorating screen";
    // Now 0.25 s after the first tap. The lock being open shows that it runs from that tap: had
    // the ignored second one started it again, it would hold until 0.3 s.
    host.advance(0.15);
    EXPECT_FALSE(DecorationBaseLayer::isHomeLocked());
    host.advance(1.0);
    EXPECT_NE(dynamic_cast<HomeScene*>(host.runningScene()->getChildren().at(0)), nullptr);
}

TEST_F(BaseTest, TheDecorationSparkleComesWithItsSound) {
    TestDecScene* layer = open();
    layer->showDecorationParticle(Point(300, 500), 20);
    EXPECT_EQ(effects(), std::vector<std::string>{"sound/sound1/all star.mp3"});
    ParticleSystem* sparkle = nullptr;
    for (Node* child : layer->getChildren())
        if (auto* p = dynamic_cast<ParticleSystem*>(child)) sparkle = p;
    ASSERT_NE(sparkle, nullptr);
    EXPECT_EQ(sparkle->getPlistFile(), "particle/decorateParticle.plist");
    EXPECT_EQ(sparkle->getPosition(), Point(300, 500));
    EXPECT_EQ(sparkle->getLocalZOrder(), 20);
}

}  // namespace
}  // namespace eng
