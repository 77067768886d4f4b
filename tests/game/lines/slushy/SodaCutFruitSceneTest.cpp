// The fruit-cutting screen on the test host with the generated content, played as a child plays
// it: a fruit picked from the bar, the knife touched and released once per cut, the pieces tipped
// into the bowl, and Next back to the stage chooser. Short rows of the cut table are cut as far as
// their points go.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/ESDataManager.h"
#include "core/ESScrollView.h"
#include "core/TipsUIController.h"
#include "engine/base/Ref.h"
#include "engine/node/Director.h"
#include "engine/node/Scene.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "framework/CMVisibleRect.h"
#include "framework/QorCSVParse.h"
#include "framework/SceneManager.h"
#include "framework/SingleTon.h"
#include "lines/slushy/SodaChooseStepScene.h"
#include "lines/slushy/SodaCutFruitScene.h"
#include "scene/baseScene/DialogLayer.h"
#include "testing/AudioRecording.h"
#include "testing/TestHost.h"
#include "tools/BowlNode.h"
#include "game/lines/slushy/SlushySceneFixture.h"

using namespace eng;

namespace {

constexpr int kApple = 0;
constexpr int kAvocado = 1;
constexpr int kBanana = 2;

ESDataManager* store() { return SingleTon<ESDataManager>::getInstance(); }

class CutFruitTest : public SlushySceneTest<SodaCutFruitScene> {
protected:
    const char* probePicture() const override { return "res/1cut_fruit/chopping_board.png"; }

    // Replaces the cut table with rows of our own (after the header line).
    static void useCutTable(const std::string& rows) {
        store()->initCutConfig(QorCSVParse::createWithString("id,fruit,cuts,x1,y1,x2,y2,x3,y3,x4,y4\r\n" + rows), 1);
    }

    // The board flies in, the bar slides in and plays its scroll hint; then it takes taps.
    void waitForPicker() {
        ASSERT_TRUE(host.runUntil([this] { return screen->_pickerList != nullptr; }, 3.0));
        host.advance(2.8);
    }
    ui::Widget* item(int fruit) const {
        for (ui::Widget* w : screen->_pickerList->getItems())
            if (w->getTag() == fruit) return w;
        return nullptr;
    }
    void pick(int fruit) {
        ui::Widget* w = item(fruit);
        ASSERT_NE(w, nullptr);
        host.tap(centre(w));
        host.step();
    }
    Node* holder() const {
        Node* found = nullptr;
        for (Node* n : screen->_board->getChildren())
            if (n->getLocalZOrder() == SodaCutFruitScene::kHolderZ) found = n;  // the newest
        return found;
    }

    // Waits for the knife to settle, touches and releases it, and follows the stroke until the knife
    // is gone. Answers how far down it went.
    float cutOnce() {
        float stroke = -1.f;
        if (!host.runUntil([this] { return screen->_knife && screen->_knife->getNumberOfRunningActions() == 0; }, 2.0))
            return stroke;
        RefPtr<Sprite> knife(screen->_knife);
        const float top = knife->getPosition().y;
        float lowest = top;
        host.tapNode(knife.get());
        for (int i = 0; i < 120 && knife->getParent(); ++i) {
            lowest = std::min(lowest, knife->getPosition().y);
            host.step();
        }
        return knife->getParent() ? -1.f : top - lowest;
    }
    // After the last cut: the bowl fills, leaves, and the bar is back.
    bool waitForNextFruit() {
        return host.runUntil([this] { return screen->_bowl == nullptr && screen->_pickerList != nullptr; }, 8.0);
    }
    int bowlPieces(const BowlNode* bowl) const {
        int n = 0;
        for (int k = 0; k < SodaCutFruitScene::kBowlPieces; ++k)
            n += bowl->getChildByName("iceInBowl" + std::to_string(k)) != nullptr;
        return n;
    }
};

}  // namespace

// How many cuts a row allows: one fewer than its pieces, never more than its points.
TEST(CutFruitPlanTest, ARowGetsOneCutFewerThanItsPiecesAndNoMoreThanItsPoints) {
    struct Case {
        const char* name;
        int pieces;
        int points;
        int cuts;
    };
    for (const Case& c : {Case{"three pieces", 3, 2, 2}, Case{"spare points", 2, 4, 1}, Case{"too few points", 5, 2, 2},
                          Case{"one piece", 1, 1, 0}, Case{"no piece", 0, 1, 0}, Case{"negative", -3, 1, 0}}) {
        SCOPED_TRACE(c.name);
        ESDataManager::_cutFood row;
        row.cutCount = c.pieces;
        row.cutPoints.assign(static_cast<size_t>(c.points), Point(10, 120));
        EXPECT_EQ(SodaCutFruitScene::plannedCuts(&row), c.cuts);
    }
    EXPECT_EQ(SodaCutFruitScene::plannedCuts(nullptr), 0);
}

struct FruitCase {
    const char* name;
    int fruit;
    int pieces;
    float stroke;
};

// The generated table: a fruit of n pieces is cut n - 1 times, the knife flies in (with the move
// hint) only for the first cut, each stroke goes 230 down (150 for the banana), each cut-off piece
// slides right and the last piece never moves. Then the pieces fade into the bowl, which always
// gets five pieces, and the bar comes back with Next.
TEST_F(CutFruitTest, EachFruitIsCutBetweenItsPiecesAndTippedIntoTheBowl) {
    for (const FruitCase& c : {FruitCase{"apple", kApple, 3, 230.f}, FruitCase{"avocado", kAvocado, 2, 230.f},
                               FruitCase{"banana", kBanana, 4, 150.f}}) {
        SCOPED_TRACE(c.name);
        restart();
        ESDataManager::_soda soda = store()->getSodaFood();
        soda.fruitIds = {4, 5};
        store()->setSodaFood(soda);
        open();
        EXPECT_TRUE(store()->getSodaFood().fruitIds.empty());
        waitForPicker();
        EXPECT_LE(screen->_nextButton->getScale(), 0.1f) << "no Next before a fruit is cut";

        pick(c.fruit);
        EXPECT_EQ(store()->getSodaFood().fruitIds, std::vector<int>{c.fruit});
        EXPECT_TRUE(host.logContains("===item clicked " + std::to_string(c.fruit) + "===="));
        Node* h = holder();
        ASSERT_NE(h, nullptr);
        ASSERT_EQ(screen->_pieces.size(), static_cast<size_t>(c.pieces));
        const std::string name = store()->getFruitFlavorNameByIndex(c.fruit);
        std::vector<Point> start;
        for (int i = 0; i < c.pieces; ++i) {
            Sprite* piece = screen->_pieces[static_cast<size_t>(i)];
            EXPECT_TRUE(shows(piece, name + std::to_string(i + 1) + ".png"));
            EXPECT_EQ(piece->getLocalZOrder(), c.pieces - i) << "earlier pieces on top";
            EXPECT_EQ(piece->getTag(), i);
            start.push_back(piece->getPosition());
        }

        // The first knife flies in from the left, then the move hint shows; later knives stand at once.
        ASSERT_NE(screen->_knife, nullptr);
        const ESDataManager::_cutFood* row = store()->getCutFoodByName(name);
        ASSERT_NE(row, nullptr);
        host.step();
        EXPECT_LT(screen->_knife->convertToWorldSpace(Point()).x, 0.f) << "still flying in";
        host.advance(0.9);
        EXPECT_LT(screen->_knife->getPosition().distance(row->cutPoints[0] + Point(-48, 10)), 0.5f);
        EXPECT_NE(TipsUIController::getInstance()->getTipNode(TipsUIController::kTipMove), nullptr);
        EXPECT_TRUE(screen->_knife->isFlippedX());
        EXPECT_FLOAT_EQ(screen->_knife->getScale(), 0.7f);

        for (int cut = 0; cut < c.pieces - 1; ++cut) {
            SCOPED_TRACE(cut);
            if (cut > 0) {
                ASSERT_NE(screen->_knife, nullptr);
                EXPECT_EQ(screen->_knife->getNumberOfRunningActions(), 0u) << "no flight";
                EXPECT_LT(screen->_knife->getPosition().distance(row->cutPoints[static_cast<size_t>(cut)] + Point(-48, 10)),
                          0.5f);
                EXPECT_EQ(screen->_knife->getLocalZOrder(), c.pieces - cut - 1);
            }
            // The knife goes as it reaches the bottom: the last frame's step is not seen.
            EXPECT_NEAR(cutOnce(), c.stroke, c.stroke / 30.f + 0.5f);
            EXPECT_EQ(TipsUIController::getInstance()->getTipNode(TipsUIController::kTipMove), nullptr);
            host.advance(0.35);
            const Point moved = screen->_pieces[static_cast<size_t>(cut)]->getPosition() - start[static_cast<size_t>(cut)];
            EXPECT_NEAR(moved.x, 40.f - 12.f * static_cast<float>(cut), 0.5f);
        }
        EXPECT_EQ(host.countLog("next"), 1);
        EXPECT_EQ(screen->_pieces.back()->getPosition(), start.back()) << "the last piece stays";
        EXPECT_EQ(countEffect(SodaCutFruitScene::kCutSound), c.pieces - 1);

        ASSERT_NE(screen->_bowl, nullptr);
        RefPtr<BowlNode> bowl(screen->_bowl);
        ASSERT_TRUE(host.runUntil([&] { return bowlPieces(bowl.get()) == SodaCutFruitScene::kBowlPieces; }, 3.0));
        ASSERT_TRUE(waitForNextFruit());
        EXPECT_EQ(bowl->getParent(), nullptr);
        EXPECT_EQ(bowl->getChildByName("iceInBowl5"), nullptr);
        EXPECT_EQ(countEffect(SodaCutFruitScene::kAddSound), c.pieces);
        for (Sprite* piece : screen->_pieces) EXPECT_EQ(piece->getOpacity(), 0) << "faded into the bowl";
        host.advance(0.6);
        EXPECT_GT(screen->_nextButton->getScale(), 0.9f);
        EXPECT_EQ(screen->_board->getRotation(), 0.f);
        EXPECT_LT(screen->_board->getPosition().distance(CMVisibleRect::getPosition(320, 352)), 0.5f);
    }
}

struct ShortRowCase {
    const char* name;
    const char* rows;
    int cuts;
    const char* logged;
};

// Rows that cannot be cut as they say: the knife comes down only where there is a point, with one
// log line, and a fruit with nothing to cut goes into the bowl whole. Nothing is read past a row.
TEST_F(CutFruitTest, ShortRowsAreCutAsFarAsTheirPointsGo) {
    const ShortRowCase cases[] = {
        {"too few points", "1,apple,4,37,120,-37,120,0,0,0,0\r\n", 2, "bad cut row for apple: 4 pieces and 2 cut points"},
        {"one point for five pieces", "1,apple,5,37,120\r\n", 1, "bad cut row for apple: 5 pieces and 1 cut points"},
        {"one piece", "1,apple,1,0,120,0,0,0,0,0,0\r\n", 0, "bad cut row for apple: 1 pieces"},
        {"no piece", "1,apple,0,0,120,0,0,0,0,0,0\r\n", 0, "bad cut row for apple: 0 pieces"},
        {"empty table", "", 0, "bad cut table: no row for apple"},
    };
    for (const ShortRowCase& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        useCutTable(c.rows);
        open();
        waitForPicker();
        pick(kApple);
        EXPECT_EQ(screen->_cutsPlanned, c.cuts);
        EXPECT_EQ(host.countLog(c.logged), 1);
        for (int cut = 0; cut < c.cuts; ++cut) EXPECT_GT(cutOnce(), 0.f) << cut;
        host.advance(0.1);
        EXPECT_EQ(screen->_knife, nullptr);
        EXPECT_EQ(host.countLog("next"), 1);
        ASSERT_NE(screen->_bowl, nullptr);
        RefPtr<BowlNode> bowl(screen->_bowl);
        ASSERT_TRUE(host.runUntil([&] { return bowlPieces(bowl.get()) == SodaCutFruitScene::kBowlPieces; }, 3.0));
        ASSERT_TRUE(waitForNextFruit());
        EXPECT_EQ(store()->getSodaFood().fruitIds, std::vector<int>{kApple});
    }
}

// The knife cuts only when a touch that began on it is released: a touch elsewhere does nothing, a
// held touch waits, and the release starts the stroke with the looping cutting sound.
TEST_F(CutFruitTest, TheKnifeCutsOnlyWhenATouchOnItIsReleased) {
    open();
    waitForPicker();
    pick(kApple);
    ASSERT_TRUE(host.runUntil([this] { return screen->_knife && screen->_knife->getNumberOfRunningActions() == 0; }, 2));
    Sprite* knife = screen->_knife;
    const Point at = knife->getPosition();
    const Point onKnife = TestHost::worldAnchor(knife);
    host.tap(onKnife + Point(0, -250));
    host.drag(onKnife + Point(200, 0), onKnife, 10);
    host.advance(0.6);
    EXPECT_EQ(knife->getPosition(), at);
    EXPECT_FALSE(AudioRecording::isLooping(SodaCutFruitScene::kCutSound));

    host.touchBegin(1, onKnife);
    host.advance(1.0);
    EXPECT_EQ(knife->getPosition(), at);
    host.touchEnd(1, onKnife);
    host.advance(0.2);
    EXPECT_LT(knife->getPosition().y, at.y - 10.f);
    EXPECT_TRUE(AudioRecording::isLooping(SodaCutFruitScene::kCutSound));
    host.advance(0.4);
    EXPECT_FALSE(AudioRecording::isLooping(SodaCutFruitScene::kCutSound)) << "stopped at the end of the stroke";
}

// Next, once a fruit is cut, marks the next stage and fades back to the stage chooser, once
// however often it is tapped.
TEST_F(CutFruitTest, NextMarksTheNextStageAndGoesBackToTheChooser) {
    open();
    waitForPicker();
    pick(kAvocado);
    cutOnce();
    ASSERT_TRUE(waitForNextFruit());
    host.advance(0.6);
    EXPECT_FALSE(store()->getSodaStepUnlocked(1));
    host.tapNode(screen->_nextButton);
    host.step();
    EXPECT_TRUE(store()->getSodaStepUnlocked(1));
    EXPECT_EQ(store()->getNextStep(), 1);
    Scene* incoming = Director::getInstance()->getIncomingScene();
    ASSERT_TRUE(incoming && !incoming->getChildren().empty());
    EXPECT_STREQ(incoming->getChildren().at(0)->typeName(), "SodaChooseStepScene");
    // A second tap during the fade (after the click lock) changes nothing: one switch.
    host.advance(0.3);
    host.tapNode(screen->_nextButton);
    host.step();
    EXPECT_EQ(Director::getInstance()->getIncomingScene(), incoming);
    host.advance(1.0);
    EXPECT_EQ(Director::getInstance()->getIncomingScene(), nullptr);
    ASSERT_EQ(host.runningScene(), incoming);
    // The chooser now opens the ice stage and suggests it.
    auto* chooser = dynamic_cast<SodaChooseStepScene*>(incoming->getChildren().at(0));
    ASSERT_NE(chooser, nullptr);
    EXPECT_TRUE(chooser->_stageButtons[1]->isEnabled());
    EXPECT_FALSE(chooser->_stageButtons[2]->isEnabled());
    host.advance(0.7);
    EXPECT_EQ(countEffect(SodaChooseStepScene::stageVoice(1)), 1);
}

// The back key asks whether to leave; "no" closes the dialog and the cut goes on where it was.
TEST_F(CutFruitTest, TheBackKeyAsksAndNoLeavesTheCutWhereItWas) {
    open();
    waitForPicker();
    pick(kApple);
    EXPECT_GT(cutOnce(), 0.f);
    host.pressBack();
    tapDialog(leaveDialog(), DialogLayer::kNoButtonName);
    EXPECT_EQ(leaveDialog(), nullptr);
    EXPECT_EQ(SceneManager::getInstance()->requestCount(), 0);
    EXPECT_EQ(screen->_sliceIndex, 1);
    EXPECT_GT(cutOnce(), 0.f);
    EXPECT_EQ(host.countLog("next"), 1);
}
