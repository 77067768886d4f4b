// The cupcake's cream and topping screen on the test host with the generated content and real
// pixels, played as a child plays it: a cream picked from the bar, the bag moved over the cupcake
// by a finger until enough cream is painted, Next, the three toppings dragged onto the cupcake and
// the hand-over to the decorating screen; the back key's leave dialog in every phase.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "component/makeComponent/basicComponent/ComponentScribblePercent.h"
#include "component/makeComponent/basicComponent/ComponentTouchMove.h"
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
#include "framework/SceneManager.h"
#include "framework/ScribbleNode.h"
#include "lines/batter/DovrinCupcakeDecScene.h"
#include "lines/batter/DovrinCupcakeNode.h"
#include "game/lines/batter/PickerTouches.h"
#include "scene/baseScene/DialogLayer.h"
#include "testing/AudioRecording.h"
#include "testing/Pixels.h"
#include "testing/TestHost.h"
#include "tools/BowlNode.h"
#include "tools/MakeNodeManager.h"
#include "game/screens/GeneratedContent.h"

namespace eng {
namespace {

using Cupcake = ESDataManager::_dovrincupcake;

const char* const kVoice = DovrinCupcakeDecScene::kFlavoursVoice;
const char* const kSmear = DovrinCupcakeDecScene::kSmearLoop;
const char* const kStar = "sound/sound1/all star.mp3";
const char* const kPraisePrefix = "sound/voice over1/good/";
// Where the cupcake stands, and the finger under the canvas's centre (the brush lands 20 above it).
const Point kCupcake(320, 380);
const Point kCanvasCentreFinger(320, 360);
const Point kFirstBagPlace(435, 471);

ESDataManager* store() { return SingleTon<ESDataManager>::getInstance(); }

bool shows(const Sprite* s, const std::string& name) {
    const std::string path = s && s->getTexture() ? s->getTexture()->getPath() : std::string();
    return path.size() >= name.size() && path.compare(path.size() - name.size(), name.size(), name) == 0;
}

int count(const std::string& path) {
    const auto paths = AudioRecording::effectPaths();
    return static_cast<int>(std::count(paths.begin(), paths.end(), path));
}

int praises() {
    int n = 0;
    for (const std::string& p : AudioRecording::effectPaths()) n += p.rfind(kPraisePrefix, 0) == 0;
    return n;
}

class CupcakeDecTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!screens_test::useGeneratedContent("res/dovrin_cupcake/8/cream_topping/1.png"))
            GTEST_SKIP() << "no generated content in " << screens_test::contentDir();
        host.setScrollInertia(false);
        // The painted share is measured on the canvas's real pixels.
        ASSERT_TRUE(HeadlessGL::ensure(640, 960)) << "no headless GL context";
    }

    void open(const Cupcake& record = Cupcake{{4, 9}, 6, 1, true}) {
        store()->setDovrincupcakeFood(record);
        Scene* s = DovrinCupcakeDecScene::scene();
        dec = dynamic_cast<DovrinCupcakeDecScene*>(s->getChildren().at(0));
        ASSERT_NE(dec, nullptr);
        Director::getInstance()->runWithScene(s);
        host.step();
    }
    void reopen() {
        host.resetAll();
        SetUp();
        open();
    }

    // The bar takes taps once its scroll hint is over (and the cupcake has landed).
    void waitForPicker() {
        ASSERT_NE(dec->_pickerList, nullptr);
        host.advance(1.2);
    }
    static Point centre(const Node* n) { return picker::centre(n); }
    void pick(int cream) { picker::pick(host, dec->_pickerList, cream, 731.f); }
    // Picks and lets the bag land.
    void pickAndLand(int cream) {
        pick(cream);
        host.advance(0.9);
        ASSERT_NE(dec->_cupcake->getScribbleNode(), nullptr);
    }

    float share() const {
        ComponentScribblePercent* p = dec->_cupcake->getScribblePercent();
        return p ? p->getPercentComplete() : -1.f;
    }
    bool nextShown() const { return dec->_nextButton->getScale() > 0.5f; }

    // One stroke: down at the first point, a move to each point, a rest long enough for the share
    // to be measured again, then the share; released unless keepDown.
    float stroke(const std::vector<Point>& points, bool release = true) {
        host.touchBegin(1, points.front());
        host.step();
        for (const Point& p : points) {
            host.touchMove(1, p);
            host.step();
        }
        host.advance(0.25, 0.125);  // at least one measurement after the last stamp
        const float measured = share();
        if (release) host.touchEnd(1, points.back());
        host.step();
        return measured;
    }
    // A row of the finger across the canvas at y, from x0 to x1 in steps of 20.
    static std::vector<Point> row(float y, float x0 = 170, float x1 = 470) {
        std::vector<Point> out;
        for (float x = x0; x <= x1; x += 20) out.push_back(Point(x, y));
        return out;
    }
    // Paints the cream all over in one stroke, snaking row by row, and releases: it is complete.
    void paintAll() {
        std::vector<Point> snake;
        bool rightwards = true;
        for (float y = 530; y >= 190; y -= 30, rightwards = !rightwards)
            for (float i = 0; i <= 10; ++i) snake.push_back(Point(rightwards ? 170 + 30 * i : 470 - 30 * i, y));
        stroke(snake);
    }
    // Paints until Next shows.
    void completeCream() {
        paintAll();
        ASSERT_TRUE(host.runUntil([this] { return nextShown(); }, 1.5));
    }

    // The three toppings, by their plates.
    BowlNode* topping(int marshmallow) const {
        Node* plate = dec->_plates[marshmallow > 0 ? 0 : 1];
        if (!plate) return nullptr;
        for (Node* n : plate->getChildren())
            if (auto* b = dynamic_cast<BowlNode*>(n); b && b->getTag() == marshmallow) return b;
        return nullptr;
    }
    static Point target(int marshmallow) {
        return marshmallow == 1 ? Point(274, 394) : marshmallow == 2 ? Point(399, 431) : Point(320, 432);
    }
    void toToppings() {
        completeCream();
        host.tap(centre(dec->_nextButton));
        host.advance(1.0);  // the plates have landed
    }
    // Drags the topping (0 the arc, 1 and 2 the marshmallows) to its target and lets it glide on;
    // answers whether the drop hint showed while it was dragged.
    bool place(int marshmallow, const std::function<void()>& whileHeld = nullptr) {
        BowlNode* t = topping(marshmallow);
        EXPECT_NE(t, nullptr) << marshmallow;
        if (!t) return false;
        const Point from = TestHost::worldAnchor(t);
        const Point to = target(marshmallow);
        host.touchBegin(1, from);
        host.step();
        if (whileHeld) whileHeld();
        for (int k = 1; k <= 10; ++k) {
            host.touchMove(1, from + (to - from) * (static_cast<float>(k) / 10.f));
            host.step();
        }
        host.advance(0.1);
        const bool hint = dec->_dropHint && dec->_dropHint->isVisible();
        host.touchEnd(1, to);
        host.advance(0.4);
        return hint;
    }
    std::vector<Sprite*> cakeLayerAt(int z) const {
        std::vector<Sprite*> out;
        for (Node* n : dec->_cupcake->getCakeLayer()->getChildren())
            if (n->getLocalZOrder() == z && n->isVisible())
                if (auto* s = dynamic_cast<Sprite*>(n)) out.push_back(s);
        return out;
    }

    Node* dialog() const { return host.runningScene()->getChildByTag(DialogLayer::kDialogTag); }
    void answerDialog(const char* name) {
        ASSERT_NE(dialog(), nullptr);
        host.advance(0.6);  // the box has grown
        Node* button = TestHost::findByName(dialog(), name);
        ASSERT_NE(button, nullptr);
        host.tap(centre(button));
        host.advance(0.5);
    }

    TestHost host;
    DovrinCupcakeDecScene* dec = nullptr;
};

}  // namespace

// The first pick stores the cream at once and its bag lands at its place; a later pick stores the
// new cream, flies to where the finger left the bag and starts the painting over on a new canvas.
TEST_F(CupcakeDecTest, EachPickStoresTheCreamAtOnceAndTheBagLandsWhereItShould) {
    open(Cupcake{{3, 7, 11}, 5, 1, true});
    EXPECT_EQ(count(kVoice), 1);
    EXPECT_EQ(dec->_cupcake->getLocalZOrder(), DovrinCupcakeDecScene::kCupcakeZ);
    EXPECT_FALSE(dec->_paintTouch->isEnabled());
    waitForPicker();
    EXPECT_NEAR(dec->_cupcake->getPosition().x, kCupcake.x, 0.01f);
    EXPECT_NEAR(dec->_cupcake->getPosition().y, kCupcake.y, 0.01f);
    EXPECT_LT(dec->_creamBag->getPosition().x, 0.f) << "no bag before a pick";

    pick(6);
    EXPECT_EQ(store()->getDovrincupcakeFood(), (Cupcake{{3, 7, 11}, 5, 6, true})) << "stored before the bag lands";
    EXPECT_FALSE(dec->_pickerList->isEnabled());
    Sprite* flying = nullptr;
    for (Node* n : dec->getChildren())
        if (n->getLocalZOrder() == INT_MAX) flying = dynamic_cast<Sprite*>(n);
    ASSERT_NE(flying, nullptr);
    EXPECT_TRUE(shows(flying, "cream_bag/6.png"));
    RefPtr<Sprite> held(flying);
    EXPECT_EQ(dec->_cupcake->getScribbleNode(), nullptr) << "nothing to paint while the bag flies";
    host.advance(0.9);
    EXPECT_EQ(flying->getParent(), nullptr);
    EXPECT_EQ(dec->_creamBag->getPosition(), kFirstBagPlace);
    EXPECT_TRUE(shows(dec->_creamBag, "cream_bag/6.png"));
    EXPECT_TRUE(dec->_paintTouch->isEnabled());
    EXPECT_TRUE(dec->_pickerList->isEnabled());
    EXPECT_EQ(count(kStar), 1) << "the sparkle's sound as the bag lands";
    ScribbleNode* first = dec->_cupcake->getScribbleNode();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(shows(dec->_cupcake->getCreamSprite(), "cream_topping/6.png"));

    // Painting a little, leaving the bag under the finger.
    stroke(row(400, 200, 260));
    const Point left = Point(260, 400);
    EXPECT_EQ(dec->_creamBag->getPosition(), left);
    EXPECT_GT(share(), 0.f);

    pick(2);
    EXPECT_EQ(store()->getDovrincupcakeFood().toppingIndex, 2);
    host.advance(0.9);
    EXPECT_EQ(dec->_creamBag->getPosition(), left) << "a later bag lands where the finger left the last";
    EXPECT_TRUE(shows(dec->_creamBag, "cream_bag/2.png"));
    ASSERT_NE(dec->_cupcake->getScribbleNode(), nullptr);
    EXPECT_NE(dec->_cupcake->getScribbleNode(), first);
    EXPECT_TRUE(shows(dec->_cupcake->getCreamSprite(), "cream_topping/2.png"));
    host.advance(0.25);
    EXPECT_EQ(share(), 0.f) << "the new cream starts unpainted";
    EXPECT_FALSE(nextShown());
}

// The painted share is measured on the canvas's pixels: a stroke outside the canvas paints
// nothing; releases at shares just under the threshold leave the painting going; the first
// release above it completes the cream: the bag leaves, the bar is enabled, Next and the sparkle.
TEST_F(CupcakeDecTest, TheCreamWaitsJustUnderTheShareAndMovesOnAtIt) {
    open();
    waitForPicker();
    pickAndLand(3);
    const Pixels before = testing::readFrame();

    // Anywhere on the screen moves the bag and plays the smear, but off the canvas nothing shows.
    AudioRecording::clear();
    EXPECT_EQ(stroke({Point(60, 120), Point(80, 130), Point(100, 140)}, false), 0.f);
    EXPECT_TRUE(AudioRecording::isLooping(kSmear));
    EXPECT_EQ(dec->_creamBag->getPosition(), Point(100, 140));
    host.touchEnd(1, Point(100, 140));
    EXPECT_FALSE(AudioRecording::isLooping(kSmear));

    // Rows from the top until seven tenths are painted, then short strokes on rows between them:
    // every release at or under the share keeps the painting; the first one above completes it.
    float y = 530;
    for (float s = 0.f; s <= 0.7f; y -= 20) {
        s = stroke(row(y));
        ASSERT_LE(s, DovrinCupcakeNode::kCreamDoneShare) << "rows too coarse for this test";
        ASSERT_NE(dec->_cupcake->getScribbleNode(), nullptr);
    }
    float highestUnder = 0.f;
    float firstOver = -1.f;
    for (y += 10; y >= 190 && firstOver < 0.f; y -= 10) {
        for (float x = 170; x <= 470 && firstOver < 0.f; x += 20) {
            const float s = stroke({Point(x, y), Point(x + 20, y)});
            if (s <= DovrinCupcakeNode::kCreamDoneShare) {
                highestUnder = std::max(highestUnder, s);
                ASSERT_NE(dec->_cupcake->getScribbleNode(), nullptr) << s;
                EXPECT_FALSE(nextShown());
            } else {
                firstOver = s;
            }
        }
    }
    EXPECT_GT(highestUnder, 0.83f) << "a release just under the share waited";
    ASSERT_GT(firstOver, DovrinCupcakeNode::kCreamDoneShare);
    EXPECT_LT(firstOver, 0.87f) << "the first release above the share moved on";
    EXPECT_EQ(dec->_cupcake->getScribbleNode(), nullptr);
    EXPECT_FALSE(dec->_paintTouch->isEnabled());
    EXPECT_EQ(dec->_cupcake->getCreamSprite()->getOpacity(), 255);

    // The bag leaves to the right in 0.5 s; then the bar, Next and the sparkle in the middle.
    AudioRecording::clear();
    host.advance(0.3);
    EXPECT_GT(dec->_creamBag->getPosition().x, 470.f);
    EXPECT_FALSE(nextShown());
    // Real pixels: the whole cream shows over the cake, where only its faint guide showed.
    const Pixels after = testing::readFrame();
    EXPECT_GT(after.mismatchesUp(before, Rect(200, 400, 240, 120), 40), 3000u);
    Image cream;
    ASSERT_TRUE(cream.load("res/dovrin_cupcake/8/cream_topping/3.png"));
    const Color4B top = Pixels::fromImage(cream).at(157, 160 - 100);  // 100 above the picture's centre
    ASSERT_EQ(top.a, 255);
    EXPECT_TRUE(testing::near(after.probe(kCupcake + Point(0, 100)), top, 8));
    host.advance(0.3);
    EXPECT_LT(dec->_creamBag->getPosition().x, 0.f);
    EXPECT_TRUE(dec->_pickerList->isEnabled());
    EXPECT_EQ(count(kStar), 1);
    host.advance(0.5);
    EXPECT_TRUE(nextShown());

}

// A cream picked while the completed bag leaves: the end of its exit shows no Next, and the new
// cream must be painted before Next shows.
TEST_F(CupcakeDecTest, ACreamPickedDuringTheBagsExitMustBePaintedBeforeNext) {
    open();
    waitForPicker();
    pickAndLand(1);
    paintAll();
    ASSERT_EQ(dec->_cupcake->getScribbleNode(), nullptr);
    host.advance(0.1);
    ASSERT_GT(dec->_creamBag->getPosition().x, 0.f) << "the bag is still leaving";
    pick(2);  // on the first page of the bar, still enabled from the landing
    host.advance(0.6);
    EXPECT_FALSE(nextShown()) << "the exit ended after another pick";
    host.advance(0.4);
    ASSERT_NE(dec->_cupcake->getScribbleNode(), nullptr);
    EXPECT_TRUE(shows(dec->_creamBag, "cream_bag/2.png"));
    EXPECT_EQ(dec->_creamBag->getPosition(), kFirstBagPlace);
    host.advance(1.0);
    EXPECT_FALSE(nextShown());
    completeCream();

    // After completing, another pick hides Next again until that cream is painted too.
    host.advance(1.0);
    pick(3);
    EXPECT_FALSE(nextShown());
    host.advance(0.9);
    EXPECT_FALSE(nextShown());
    completeCream();
    EXPECT_EQ(store()->getDovrincupcakeFood().toppingIndex, 3);
}

// Next ends the cream phase while a bag is still flying: its landing changes nothing, and no
// picker is needed for it.
TEST_F(CupcakeDecTest, ABagLandingAfterTheToppingsStartedDoesNothing) {
    open();
    waitForPicker();
    pickAndLand(1);
    completeCream();
    pick(4);
    dec->showOtherDec();
    EXPECT_EQ(dec->_pickerList, nullptr);
    host.advance(1.0);
    EXPECT_EQ(dec->_cupcake->getScribbleNode(), nullptr);
    EXPECT_FALSE(dec->_paintTouch->isEnabled());
    EXPECT_FALSE(nextShown());
    EXPECT_FALSE(dec->_creamBag->getPosition().x > 0.f);
}

// The toppings go on in any order; only the third starts the finish: the plates leave, the cupcake
// moves to the middle with the praise and the sparkle, and the screen fades to decorating. A
// marshmallow shows the drop hint only while it is dragged.
TEST_F(CupcakeDecTest, TheThreeToppingsInAnyOrderThenTheDecoratingScreen) {
    const std::vector<std::vector<int>> orders = {{1, 2, 0}, {0, 2, 1}, {2, 0, 1}};
    for (const std::vector<int>& order : orders) {
        SCOPED_TRACE(::testing::PrintToString(order));
        reopen();
        waitForPicker();
        pickAndLand(7);
        toToppings();
        EXPECT_EQ(dec->_pickerList, nullptr);
        EXPECT_FALSE(nextShown());
        EXPECT_EQ(MakeNodeManager::getInstance()->getRegisteredCount(), 2u);
        ASSERT_NE(dec->_dropHint, nullptr);
        EXPECT_FALSE(dec->_dropHint->isVisible());
        RefPtr<Node> plateM(dec->_plates[0]), plateR(dec->_plates[1]);
        EXPECT_NEAR(plateM->getPosition().x, 153.f, 0.01f);
        EXPECT_NEAR(plateR->getPosition().x, 490.f, 0.01f);

        for (size_t i = 0; i < order.size(); ++i) {
            const int which = order[i];
            BowlNode* t = topping(which);
            ASSERT_NE(t, nullptr);
            AudioRecording::clear();
            std::function<void()> held;
            if (order == orders.front() && i == 0) {
                // Real pixels: the drop hint draws over the cupcake's cream once a marshmallow is held.
                host.step();
                held = [this, plain = testing::readFrame()] {
                    ASSERT_TRUE(dec->_dropHint->isVisible());
                    EXPECT_GT(testing::readFrame().mismatchesUp(plain, Rect(250, 387, 140, 100), 30), 300u);
                };
            }
            EXPECT_EQ(place(which, held), which > 0) << "the hint shows while a marshmallow is dragged";
            EXPECT_FALSE(dec->_dropHint->isVisible());
            EXPECT_FALSE(t->isVisible());
            EXPECT_EQ(praises(), i + 1 == order.size() ? 1 : 0) << "only the third starts the finish";
        }
        EXPECT_EQ(cakeLayerAt(DovrinCupcakeNode::kMarshmallowZ).size(), 2u);
        EXPECT_EQ(cakeLayerAt(DovrinCupcakeNode::kDovRinZ).size(), 1u);
        EXPECT_EQ(MakeNodeManager::getInstance()->getRegisteredCount(), 0u);
        host.advance(1.1);
        EXPECT_EQ(plateM->getParent(), nullptr);
        EXPECT_EQ(plateR->getParent(), nullptr);
        EXPECT_EQ(SceneManager::getInstance()->requestCount(), 0);
        host.advance(2.0);
        EXPECT_EQ(count(kStar), 1);
        EXPECT_NEAR(dec->_cupcake->getPosition().x, 320.f, 0.01f);
        EXPECT_NEAR(dec->_cupcake->getPosition().y, 480.f, 0.01f);
        EXPECT_TRUE(host.runUntil([] { return SceneManager::getInstance()->requestCount() == 1; }, 1.5));
        Scene* next = Director::getInstance()->getIncomingScene();
        ASSERT_TRUE(next && !next->getChildren().empty());
        EXPECT_STREQ(next->getChildren().at(0)->typeName(), "DovrinCupcakeDec2Scene");
    }
}

// The back key opens the leave dialog in every phase; "no" closes it and the phase goes on from
// where it was; "yes" goes home.
TEST_F(CupcakeDecTest, BackThenNoLeavesEveryPhaseWhereItWas) {
    enum Phase { Choosing, Painting, Completed, Toppings };
    for (Phase phase : {Choosing, Painting, Completed, Toppings}) {
        SCOPED_TRACE(static_cast<int>(phase));
        reopen();
        waitForPicker();
        float painted = 0.f;
        if (phase >= Painting) {
            pickAndLand(8);
            stroke(row(500));
            host.advance(0.3);
            painted = share();
            ASSERT_GT(painted, 0.f);
        }
        if (phase >= Completed) completeCream();
        if (phase == Toppings) {
            host.tap(centre(dec->_nextButton));
            host.advance(1.0);
            place(1);
        }
        const Cupcake record = store()->getDovrincupcakeFood();
        host.pressBack();
        ASSERT_NE(dialog(), nullptr);
        answerDialog(DialogLayer::kNoButtonName);
        EXPECT_EQ(dialog(), nullptr);
        EXPECT_EQ(SceneManager::getInstance()->requestCount(), 0);
        EXPECT_EQ(store()->getDovrincupcakeFood(), record);
        switch (phase) {
            case Choosing:
                pickAndLand(9);
                EXPECT_EQ(store()->getDovrincupcakeFood().toppingIndex, 9);
                break;
            case Painting:
                EXPECT_FLOAT_EQ(share(), painted) << "the painting is kept";
                completeCream();
                break;
            case Completed:
                EXPECT_TRUE(nextShown());
                host.tap(centre(dec->_nextButton));
                host.advance(1.0);
                EXPECT_NE(topping(1), nullptr);
                break;
            case Toppings:
                place(2);
                place(0);
                EXPECT_EQ(praises(), 1);
                EXPECT_EQ(cakeLayerAt(DovrinCupcakeNode::kMarshmallowZ).size(), 2u);
                break;
        }
    }
    // Yes in the topping phase: home, and the plates still waiting to leave are let go of.
    reopen();
    waitForPicker();
    pickAndLand(8);
    toToppings();
    place(1);
    ASSERT_EQ(MakeNodeManager::getInstance()->getRegisteredCount(), 2u);
    host.pressBack();
    answerDialog(DialogLayer::kYesButtonName);
    EXPECT_EQ(SceneManager::getInstance()->requestCount(), 1);
    host.advance(1.2);
    EXPECT_STREQ(host.runningScene()->getChildren().at(0)->typeName(), "HomeScene");
    EXPECT_EQ(MakeNodeManager::getInstance()->getRegisteredCount(), 0u);
}

// One finger at a time: a second finger tapping another cream while the first paints picks
// nothing, and the first finger's release still stops the smear.
TEST_F(CupcakeDecTest, ASecondFingerPicksNothingWhileTheFirstPaints) {
    open();
    waitForPicker();
    pickAndLand(1);
    host.touchBegin(1, kCanvasCentreFinger);
    host.step();
    host.touchMove(1, kCanvasCentreFinger + Point(20, 0));
    host.step();
    ASSERT_TRUE(AudioRecording::isLooping(kSmear));
    const Point other = picker::centre(picker::item(dec->_pickerList, 2));
    host.touchBegin(2, other);
    host.touchEnd(2, other);
    host.step();
    EXPECT_EQ(store()->getDovrincupcakeFood().toppingIndex, 1);
    EXPECT_TRUE(dec->_paintTouch->isEnabled());
    host.touchEnd(1, kCanvasCentreFinger + Point(20, 0));
    EXPECT_FALSE(AudioRecording::isLooping(kSmear));
}

}  // namespace eng
