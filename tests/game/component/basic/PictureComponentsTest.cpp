// Cross-fade, endless strip, sticker frame, drinking and layered fill.
#include "component/makeComponent/basicComponent/ComponentCycleDisplay.h"
#include "component/makeComponent/basicComponent/ComponentDecoration.h"
#include "component/makeComponent/basicComponent/ComponentDrink.h"
#include "component/makeComponent/basicComponent/ComponentMultiLayer.h"
#include "component/makeComponent/basicComponent/ComponetFade.h"
#include "engine/render/ClippingNode.h"
#include "game/component/ComponentFixture.h"

namespace eng {
namespace {

class FadeTest : public ComponentTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(HeadlessGL::ensure(640, 960)) << "no headless GL context";
        ComponentTest::SetUp();
        // The temporary root has to be in place before the pictures are written, and both before
        // create, which is given only their names.
        host.useTempResourceRoot();
        testing::writeSolidPicture(host, "raw.png", 100, 100, Color4B(255, 0, 0, 255));
        testing::writeSolidPicture(host, "baked.png", 100, 100, Color4B(0, 0, 255, 255));
        // The plate starts at 40 x 40, so a size of 100 x 100 later shows that attaching swapped
        // in the new picture.
        plate = addSprite(Point(320, 480), 40, 40);
        fade = ComponetFade::create("raw.png", "baked.png");
        plate->addComponent(fade);
        fade->fadeDoneCall = [this] { ++done; };
    }
    // Steps the host before reading back, so the probed pixel shows the current opacities.
    Color4B centre() {
        host.step();
        return testing::readFrame().probe(Point(320, 480));
    }
    Sprite* plate = nullptr;
    ComponetFade* fade = nullptr;
    int done = 0;
};

TEST_F(FadeTest, AttachingShowsTheOldPictureOverTheTransparentNewOneAndStartCrossFades) {
    EXPECT_EQ(plate->getContentSize(), Size(100, 100)) << "the new picture";
    // The overlay is a child of this fully transparent plate, yet the old picture must be seen on
    // screen, so the plate's opacity must not pass down to it.
    EXPECT_EQ(plate->getOpacity(), 0);
    Sprite* overlay = fade->getOverlaySprite();
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->getParent(), plate);
    EXPECT_EQ(overlay->getLocalZOrder(), 999);
    // The centre of the 100 x 100 plate in the plate's own coordinates, so old and new picture
    // cover each other.
    EXPECT_EQ(overlay->getPosition(), Point(50, 50));
    EXPECT_TRUE(testing::near(centre(), Color4B(255, 0, 0, 255), 3)) << "old picture on screen";

    fade->start();
    fade->setName("cFade");
    host.advance(2.9);
    EXPECT_EQ(done, 0) << "3 s by default";
    // 2.9 + 0.15 = 3.05 s, just past the default duration.
    host.advance(0.15);
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(fade->isFadeFinished());
    EXPECT_TRUE(testing::near(centre(), Color4B(0, 0, 255, 255), 3)) << "new picture on screen";
}

TEST_F(FadeTest, DurationsDropTheirFractionAndZeroFinishesOnTheNextStep) {
    fade->setFadeDuration(16.4f);
    EXPECT_EQ(fade->getFadeDuration(), 16);
    // 0.5 is cut to 0, so the fade is over after a single step.
    fade->setFadeDuration(0.5f);
    fade->start();
    host.step();
    EXPECT_EQ(done, 1);
}

TEST_F(FadeTest, PauseHoldsOnlyTheOldPictureAndStopHidesItForGood) {
    fade->setFadeDuration(2.f);
    fade->start();
    host.advance(1.0);
    fade->pause();
    const int overlayHeld = fade->getOverlaySprite()->getOpacity();
    // By now 2.5 s have passed since start, longer than the 2 s fade, so the plate is fully opaque
    // while the overlay still holds its value from the pause.
    host.advance(1.5);
    EXPECT_EQ(fade->getOverlaySprite()->getOpacity(), overlayHeld);
    EXPECT_EQ(plate->getOpacity(), 255) << "the new picture keeps fading in";
    fade->resume();
    // The overlay had about 1 s left when it was paused. The done call waits for it, not for the
    // plate, which finished earlier.
    host.advance(1.1);
    EXPECT_EQ(done, 1);

    done = 0;
    auto* second = ComponetFade::create("raw.png", "baked.png");
    Sprite* other = addSprite(Point(100, 100));
    other->addComponent(second);
    second->fadeDoneCall = [this] { ++done; };
    second->start();
    host.advance(1.0);
    second->stop();
    EXPECT_EQ(second->getOverlaySprite()->getOpacity(), 0);
    // 1 + 3 = 4 s exceeds the default 3 s, so the plate completes its fade. The done call stays
    // away because stop ended the overlay's part.
    host.advance(3.0);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(other->getOpacity(), 255);
}

TEST_F(ComponentTest, StripTwinStandsBesideTheOwnerAndBothCycleByOneLength) {
    Sprite* ice = addSprite(Point(300, 400), 80, 50);
    auto* strip = ComponentCycleDisplay::create();
    ice->addComponent(strip);
    Sprite* twin = strip->getTwinSprite();
    ASSERT_NE(twin, nullptr);
    EXPECT_EQ(twin->getParent(), scene);
    EXPECT_EQ(twin->getName(), "tokenSprite");
    // The twin stands one owner width to the left, 300 - 80 = 220, before any direction is set.
    EXPECT_EQ(twin->getPosition(), Point(220, 400));
    strip->setName("cCycle");
    EXPECT_EQ(twin->getName(), "cCycle");

    struct Case {
        kMoveDirection direction;
        Point twinStart;
    };
    // The twin waits on the side the strip comes from: moving left puts it at 300 + 80 = 380,
    // moving up at 400 - 50 = 350 and moving down at 400 + 50 = 450.
    for (const Case& c : {Case{kMoveDirectionLeft, Point(380, 400)}, Case{kMoveDirectionUp, Point(300, 350)},
                          Case{kMoveDirectionDown, Point(300, 450)}}) {
        strip->setDirection(c.direction);
        EXPECT_EQ(twin->getPosition(), c.twinStart);
    }

    strip->setDirection(kMoveDirectionRight);
    strip->start();
    // One cycle moves a full width of 80 points in 1.5 s, so half that time moves both sprites 40
    // points: 300 to 340 and 220 to 260.
    host.advance(0.75);
    EXPECT_NEAR(ice->getPositionX(), 340.f, 1.f);
    EXPECT_NEAR(twin->getPositionX(), 260.f, 1.f);
    strip->start();  // a second start changes nothing
    host.advance(0.8);
    // 0.75 + 0.8 = 1.55 s is 0.05 s into the second cycle, so the owner is about 80 * 0.05 / 1.5 =
    // 2.7 points past its start.
    EXPECT_NEAR(ice->getPositionX(), 300.f + 80.f * 0.05f / 1.5f, 1.5f) << "jumped back and going again";

    // The test hides only the owner, yet the twin is hidden once pause has returned. Resume shows
    // the twin again.
    ice->setVisible(false);
    strip->pause();
    EXPECT_FALSE(twin->isVisible());
    const Point held = ice->getPosition();
    host.advance(0.5);
    EXPECT_EQ(ice->getPosition(), held);
    strip->resume();
    EXPECT_TRUE(twin->isVisible());
    // Stop puts both sprites back at their starting places, wherever in the cycle they were.
    strip->stop();
    EXPECT_EQ(ice->getPosition(), Point(300, 400));
    EXPECT_EQ(twin->getPosition(), Point(220, 400));
}

class StickerTest : public ComponentTest {
protected:
    void SetUp() override {
        ComponentTest::SetUp();
        host.useTempResourceRoot();
        testing::writeSolidPicture(host, "frame.png", 100, 100, Color4B(255, 255, 255, 255));
        testing::writeSolidPicture(host, "scale.png", 20, 20, Color4B(0, 255, 0, 255));
        testing::writeSolidPicture(host, "delete.png", 20, 20, Color4B(255, 0, 0, 255));
        sticker = addSprite(Point(320, 480), 60, 60);
        deco = ComponentDecoration::create();
        // Area, frame and both button pictures are set before start, which refuses to run without
        // pictures. The two callbacks can follow it because no touch has been sent yet.
        deco->setMoveArea(Rect(100, 100, 440, 760));
        deco->setFrame("frame.png");
        deco->setZoomButtonTexture("scale.png");
        deco->setDeleteButtonTexture("delete.png");
        sticker->addComponent(deco);
        deco->start();
        deco->selectCall = [this] { ++selects; };
        deco->deleteCall = [this] { ++deletes; };
    }
    // The frame is scaled 60/100 + 0.4 = 1.0 and centred: corners at (270, 430) and (370, 530).
    const Point zoom{370, 430};
    const Point remove{270, 530};
    // Deleting takes the sticker off the scene, its only parent. This reference keeps it alive so
    // that the tests can still ask for its parent.
    RefPtr<Sprite> sticker;
    ComponentDecoration* deco = nullptr;
    int selects = 0, deletes = 0;
};

TEST_F(StickerTest, ZoomButtonScalesWithinHalfAndOneAndAHalfAndTurns) {
    EXPECT_FLOAT_EQ(deco->getFrame()->getScale(), 1.0f);
    host.touchBegin(0, zoom);
    EXPECT_EQ(deco->getZoomButton()->getColor(), Color3B(166, 166, 166));
    // The finger goes from about 70.7 points off the centre to about 2.8, and the scale stops at
    // 0.5. The next move goes out to about 396 points, and the scale stops at 1.5.
    host.touchMove(0, Point(322, 478));  // nearly on the centre
    EXPECT_FLOAT_EQ(sticker->getScale(), 0.5f);
    host.touchMove(0, Point(600, 200));
    EXPECT_FLOAT_EQ(sticker->getScale(), 1.5f);
    // Seen from the centre, the finger goes from (50, -50) to (50, 50). Positive rotation is
    // clockwise, so this turn reads as -90.
    host.touchMove(0, Point(370, 530));  // a quarter turn counter-clockwise from the start corner
    EXPECT_NEAR(sticker->getRotation(), -90.f, 0.01f);
    host.touchEnd(0, Point(370, 530));
    EXPECT_EQ(deco->getZoomButton()->getColor(), Color3B(255, 255, 255));
}

TEST_F(StickerTest, DraggingMovesInsideTheAreaOnly) {
    // The finger grabs the sticker 10 points right of and above its centre and that offset is
    // kept, so a finger at (350, 490) puts the sticker at (340, 480).
    host.touchBegin(0, Point(330, 490));
    host.touchMove(0, Point(350, 490));
    EXPECT_EQ(sticker->getPosition(), Point(340, 480));
    // With the offset the sticker would land at x = 590, past the right edge at 540. The whole
    // move is refused; the sticker is not pulled to the edge.
    host.touchMove(0, Point(600, 490));  // anchor would leave the area
    EXPECT_EQ(sticker->getPosition(), Point(340, 480));
    host.touchEnd(0, Point(600, 490));
}

TEST_F(StickerTest, DeleteNeedsTheReleaseOnTheButton) {
    host.touchBegin(0, remove);
    // Leaving the button takes its pressed tint away, and a release out here deletes nothing.
    host.touchMove(0, Point(200, 600));
    EXPECT_EQ(deco->getDeleteButton()->getColor(), Color3B(255, 255, 255));
    host.touchEnd(0, Point(200, 600));
    EXPECT_EQ(deletes, 0);
    EXPECT_EQ(sticker->getParent(), scene);

    host.touchBegin(0, remove);
    host.touchMove(0, Point(200, 600));
    // Coming back within the same touch presses the button again, so what counts is where the
    // finger is at the release.
    host.touchMove(0, remove);
    EXPECT_EQ(deco->getDeleteButton()->getColor(), Color3B(166, 166, 166));
    host.touchEnd(0, remove);
    EXPECT_EQ(deletes, 1);
    EXPECT_EQ(sticker->getParent(), nullptr);
    // Runs one more frame with the sticker already off the scene.
    host.step();
}

TEST_F(StickerTest, FrameHidesAtTheSecondIdleTickAndATouchOnTheStickerShowsIt) {
    addFloor();
    // The idle tick comes once a second: one has passed after 1.05 s and two after 2.05 s, and the
    // second hides the frame.
    host.advance(1.05);
    EXPECT_FALSE(deco->isFrameHidden());
    host.advance(1.0);
    EXPECT_TRUE(deco->isFrameHidden());
    EXPECT_FALSE(deco->getFrame()->isVisible());

    host.tap(Point(320, 480));
    EXPECT_EQ(selects, 1);
    EXPECT_TRUE(deco->getFrame()->isVisible());
    // The sticker claims this touch, so nothing reaches the floor below it.
    EXPECT_EQ(floorTouches, 0);

    host.tap(Point(100, 800));  // outside the visible frame: hides it and falls through
    EXPECT_TRUE(deco->isFrameHidden());
    EXPECT_EQ(floorTouches, 1);
}

TEST_F(StickerTest, TheFrameHidesOneToTwoSecondsAfterTheTouchEnds) {
    host.touchBegin(0, Point(320, 480));
    host.advance(1.5);  // held still across one idle tick
    host.touchEnd(0, Point(320, 480));
    host.advance(1.0);
    // 2.5 s have passed since the touch began, but only 1 s since it ended. A count running on
    // from the beginning would have hidden the frame by now.
    EXPECT_FALSE(deco->isFrameHidden()) << "the end of the touch restarts the idle count";
    host.advance(1.0);
    EXPECT_TRUE(deco->isFrameHidden());
}

TEST_F(ComponentTest, StickerWithoutOwnerOrPicturesOnlyLogs) {
    auto* loose = ComponentDecoration::create();
    loose->start();
    EXPECT_TRUE(host.logContains("Assert failed: * ComponentEat: 请将组件添加到一个节点上! *"));
    Sprite* s = addSprite(Point(300, 300));
    auto* bare = ComponentDecoration::create();
    s->addComponent(bare);
    bare->start();
    EXPECT_TRUE(host.logContains("Assert failed: * ComponentEat: 请先设置ui! *"));
    host.tap(Point(300, 300));
    // Start gives up before it registers a touch listener, so the tap had nothing to reach on this
    // node.
    EXPECT_FALSE(dispatcher()->hasListenersForNode(s));
}

class DrinkTest : public ComponentTest {
protected:
    void SetUp() override {
        ComponentTest::SetUp();
        cup = addSprite(Point(320, 480), 100, 200);
        drink = ComponentDrink::create(solidSprite(100, 200));
        cup->addComponent(drink);
        juice = solidSprite(100, 200, Color4B(0, 0, 255, 255));
        // The position is in the clipping node's space, so y = 0 is the full level and sinking
        // makes it negative.
        juice->setPosition(Point(0, 0));
        drink->setDrinkSprite(juice);
        drink->setFinishDrinkHeight(20.f);  // finished once the juice is below y = -20
        drink->drinkStartCall = [this] { log.push_back("start"); };
        drink->drinkStopCall = [this] { log.push_back("stop"); };
        drink->drinkFinishCall = [this] { log.push_back("finish"); };
    }
    Sprite* cup = nullptr;
    ComponentDrink* drink = nullptr;
    Sprite* juice = nullptr;
    std::vector<std::string> log;
};

TEST_F(DrinkTest, HoldingPastTheTriggerTimeSinksTheDrinkUntilFinished) {
    drink->start();
    EXPECT_EQ(juice->getParent(), drink->getClippingNode());
    EXPECT_EQ(drink->getClippingNode()->getParent(), cup);

    // The touch is let go before the trigger time, so neither a start nor a stop is reported.
    host.hold(Point(320, 480), 0.15);
    EXPECT_TRUE(log.empty()) << "under 0.2 s drinks nothing";
    EXPECT_FLOAT_EQ(juice->getPositionY(), 0.f);

    host.touchBegin(0, Point(320, 480));
    host.advance(0.2);
    EXPECT_EQ(log, (std::vector<std::string>{"start"}));
    // Sinking begins on the tick after the start report, so ten more frames give exactly ten
    // points.
    host.advance(10 * TestHost::kFrame);
    EXPECT_FLOAT_EQ(juice->getPositionY(), -10.f) << "one point per tick";
    host.touchEnd(0, Point(320, 480));
    EXPECT_EQ(log.back(), "stop");
    EXPECT_FALSE(dispatcher()->hasListenersForNode(cup)) << "the next drink needs start";

    // The juice goes on from y = -10; starting again does not refill it.
    drink->start();
    host.touchBegin(0, Point(320, 480));
    host.advance(1.0);
    host.touchEnd(0, Point(320, 480));
    // The finger is lifted after the drink is finished, so the last entry is "finish" and no
    // "stop" follows.
    EXPECT_EQ(log, (std::vector<std::string>{"start", "stop", "start", "finish"}));
    EXPECT_TRUE(drink->isFinished());
    // At exactly -20 the juice is not yet below the limit and sinks to -21. The next tick finds it
    // below, moves it once more to -22 and finishes.
    EXPECT_FLOAT_EQ(juice->getPositionY(), -22.f) << "the step that starts below -20 is the last";

    // A finished drink refuses to start and only logs; reset puts the juice back at y = 0 and
    // clears the finished state.
    drink->start();
    EXPECT_TRUE(host.logContains("* ComponentDrink: 已经喝完, 请重置 *"));
    drink->reset();
    EXPECT_FLOAT_EQ(juice->getPositionY(), 0.f);
    EXPECT_FALSE(drink->isFinished());
}

TEST_F(DrinkTest, AutoDrinkSinksByItselfWithoutTouches) {
    drink->setEnableAutoDrink(true);
    drink->start();
    // No listener is registered in this mode, so the start and finish reports come from the ticks
    // alone.
    EXPECT_FALSE(dispatcher()->hasListenersForNode(cup));
    host.advance(0.5);
    EXPECT_EQ(log, (std::vector<std::string>{"start", "finish"}));
}

TEST_F(ComponentTest, DrinkPreconditionsAreLoggedAndNothingBreaks) {
    // No node owns this component, so the RefPtr has to keep it alive through the frames run
    // below, which drain the autorelease pool.
    RefPtr<ComponentDrink> noMask = ComponentDrink::create(nullptr);
    EXPECT_TRUE(host.logContains("Assert failed: * ComponentDrink: 遮罩不能为空! *"));
    noMask->setDrinkSprite(nullptr);
    EXPECT_TRUE(host.logContains("Assert failed: * ComponentDrink: drinkSprite不能为空! *"));
    noMask->start();
    EXPECT_TRUE(host.logContains("Assert failed: * ComponentDrink: owner不能为空! *"));
    noMask->setTriggerDrinkTime(0.f);
    host.advance(0.5);
    // Half a second of frames must add no further copies of the message.
    EXPECT_EQ(host.countLog("Assert failed: * ComponentDrink: _triggerDrinkTime必须大于0 *"), 1);
}

TEST_F(ComponentTest, LayersStackFromTheMaskBottomAndOneRisesAtATime) {
    Sprite* glass = addSprite(Point(320, 480), 100, 200);
    auto* fill = ComponentMultiLayer::create(solidSprite(100, 200));
    glass->addComponent(fill);
    EXPECT_EQ(fill->getClippingNode()->getParent(), glass);

    Sprite* a = solidSprite(100, 60);
    int doneA = 0, doneB = 0;
    // The mask is 200 high and centred on the origin, so its bottom is at y = -100. A sprite 60
    // high has its centre 30 below its top edge, so at level 0 it sits at -130 and at level 30 on
    // -100.
    fill->appendLayer(a, 1, 30.f, [&] { ++doneA; });
    EXPECT_FLOAT_EQ(a->getPositionY(), 0.f - 100.f - 30.f) << "top edge at the old level";
    // The first layer is still rising, so this one is not added and its callback must not run. The
    // later check that doneB is 1 relies on that.
    fill->appendLayer(solidSprite(100, 60), 2, 40.f, [&] { ++doneB; });
    EXPECT_EQ(fill->getClippingNode()->getChildrenCount(), 1u) << "dropped while rising";
    host.advance(0.55);
    EXPECT_EQ(doneA, 0) << "30 points at 50 per second take 0.6 s";
    // 0.55 + 0.1 = 0.65 s, just past the 0.6 s the rise takes.
    host.advance(0.1);
    EXPECT_EQ(doneA, 1);
    EXPECT_FLOAT_EQ(a->getPositionY(), 30.f - 100.f - 30.f);

    fill->setEnableAnimation(false);
    Sprite* b = solidSprite(100, 60);
    Sprite* c = solidSprite(100, 60);
    // Each height is added to the level reached so far: 30 + 40 = 70 here, then 70 + 50 = 120 for
    // the next layer, which also shows that a null callback is accepted.
    fill->appendLayer(b, 2, 40.f, [&] { ++doneB; });
    EXPECT_EQ(doneB, 1) << "at once without the animation";
    fill->appendLayer(c, 3, 50.f, nullptr);
    // Top edges 30, 70 and 120 above the mask's bottom (at y = -100 in the clipping node).
    EXPECT_FLOAT_EQ(b->getPositionY() + 30.f, -100.f + 70.f);
    EXPECT_FLOAT_EQ(c->getPositionY() + 30.f, -100.f + 120.f);

    // A layer 20 high can't be filled by a sprite 10 high, so it is refused with a log line.
    fill->appendLayer(solidSprite(100, 10), 4, 20.f, nullptr);
    EXPECT_TRUE(host.logContains("Assert failed: * ComponentMultiLayer: 设置高度大于了精灵高度 *"));
    ComponentMultiLayer::create(nullptr);
    EXPECT_TRUE(host.logContains("Assert failed: * ComponentMultiLayer: 遮罩不能为空! *"));
}

// A sprite whose old parent holds its last reference: the move must keep it alive.
TEST_F(ComponentTest, SpritesHeldOnlyByTheirOldParentSurviveTheMoveIntoTheClipping) {
    Sprite* glass = addSprite(Point(320, 480), 100, 200);
    auto* fill = ComponentMultiLayer::create(solidSprite(100, 200));
    glass->addComponent(fill);
    // Without the animation each layer settles at once, so the second append below is not dropped
    // as coming during a rise.
    fill->setEnableAnimation(false);
    Sprite* cup = addSprite(Point(100, 480), 100, 200);
    auto* drink = ComponentDrink::create(solidSprite(100, 200));
    cup->addComponent(drink);

    Node* shelf = Node::create();
    scene->addChild(shelf);
    Sprite* layer = addSprite(Point(), 100, 60, shelf);
    Sprite* juice = addSprite(Point(), 100, 200, shelf);
    host.step();  // the autorelease pool lets go: only the shelf holds them now
    ASSERT_EQ(layer->getReferenceCount(), 1);

    // Leaving the shelf gives up the only reference, so the component has to hold the layer itself
    // until the clipping node has taken it.
    fill->appendLayer(layer, 1, 30.f, nullptr);
    EXPECT_EQ(layer->getParent(), fill->getClippingNode());
    // Here the old and the new parent are the same node, so the layer has to survive leaving and
    // re-entering it, and must still be there only once.
    fill->appendLayer(layer, 1, 30.f, nullptr);  // the same layer again
    EXPECT_EQ(layer->getParent(), fill->getClippingNode());
    EXPECT_EQ(fill->getClippingNode()->getChildrenCount(), 1u);

    drink->setDrinkSprite(juice);
    EXPECT_EQ(juice->getParent(), drink->getClippingNode());
    // The same holds for the drink sprite: setting it again takes it out of the clipping node and
    // back in without losing it.
    drink->setDrinkSprite(juice);
    EXPECT_EQ(juice->getParent(), drink->getClippingNode());
    EXPECT_EQ(shelf->getChildrenCount(), 0u);
    // One more frame drains the pool and runs with both sprites held by their new parents.
    host.step();
}

}  // namespace
}  // namespace eng
