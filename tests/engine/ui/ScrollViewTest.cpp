// Scroll views through the real dispatcher: takeover of a child's touch, disabled views, clipping
// of touches and pixels, container-moved events, the live container, bounce, inertia, auto-scroll.
#include <cmath>

#include "UiFixture.h"
#include "engine/actions/Actions.h"
#include "engine/render/Sprite.h"

namespace eng {
namespace {

using T = TouchEventType;
using ui::ScrollEvent;
using ui::ScrollView;

// A 400 x 200 horizontal view at (120, 400) on a 1000 x 200 container (range x -600..0), with five
// buttons at container x 100, 300, ..., 900 and y 100: button k is at world (220 + 200k, 500).
class ScrollTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        view = ScrollView::create();
        view->setDirection(ScrollView::Direction::HORIZONTAL);
        view->setContentSize(Size(400, 200));
        view->setInnerContainerSize(Size(1000, 200));
        view->setPosition(120, 400);
        view->addEventListener([this](Ref*, ScrollEvent e) {
            if (e == ScrollEvent::ContainerMoved) ++moved;
            if (e == ScrollEvent::AutoscrollEnded) ++autoEnded;
        });
        for (int k = 0; k < 5; ++k) {
            ui::Button* b = makeButton(events[k]);
            b->setPosition(100.f + 200.f * k, 100.f);
            b->setTag(k);
            view->addChild(b);
            buttons[k] = b;
        }
        scene->addChild(view);
    }

    static Point buttonAt(int k) { return Point(220.f + 200.f * k, 500.f); }
    float x() const { return view->getInnerContainerPosition().x; }
    // Finger down at from, then moves by `step` until `count` moves are made, then up.
    void stroke(Point from, Point step, int count, bool release = true) {
        host.touchBegin(0, from);
        for (int i = 1; i <= count; ++i) {
            host.step();
            host.touchMove(0, from + step * static_cast<float>(i));
        }
        if (release) host.touchEnd(0, from + step * static_cast<float>(count));
    }

    ScrollView* view = nullptr;
    ui::Button* buttons[5] = {};
    Events events[5];
    int moved = 0;
    int autoEnded = 0;
};

TEST_F(ScrollTest, ButtonInsideScrollsInsteadOfTappingWhenTheFingerMoves) {
    EXPECT_EQ(buttons[0]->getParent(), view->getInnerContainer());
    host.tap(buttonAt(0));
    EXPECT_EQ(events[0], (Events{T::BEGAN, T::ENDED}));

    // 5-point moves to the left: 5 and 10 are within the threshold, 15 takes the touch over.
    events[0].clear();
    stroke(buttonAt(0), Point(-5, 0), 12, false);
    EXPECT_EQ(events[0], (Events{T::BEGAN, T::MOVED, T::MOVED, T::CANCELED}));
    EXPECT_EQ(buttons[0]->getShownState(), ui::Button::State::NORMAL);
    EXPECT_FLOAT_EQ(x(), -50.f) << "the moves after the takeover drag the container";
    host.touchEnd(0, buttonAt(0) + Point(-60, 0));
    EXPECT_EQ(events[0], (Events{T::BEGAN, T::MOVED, T::MOVED, T::CANCELED})) << "no tap after a takeover";
    for (int k = 1; k < 5; ++k) EXPECT_TRUE(events[k].empty());

    // The next tap lands on whatever is under the finger now.
    host.tap(buttonAt(1) + Point(-50, 0));
    EXPECT_EQ(events[1], (Events{T::BEGAN, T::ENDED}));
}

TEST_F(ScrollTest, TakeoverDistanceIsMeasuredAlongTheViewsAxis) {
    struct Case {
        ScrollView::Direction dir;
        Point offset;
        bool takenOver;
    };
    using D = ScrollView::Direction;
    const Case cases[] = {
        {D::HORIZONTAL, Point(11, 0), true}, {D::HORIZONTAL, Point(10, 0), false}, {D::HORIZONTAL, Point(0, 25), false},
        {D::VERTICAL, Point(0, 11), true},   {D::VERTICAL, Point(25, 0), false},   {D::BOTH, Point(8, 8), true},
        {D::BOTH, Point(7, 7), false},
    };
    view->setInnerContainerSize(Size(1000, 1000));
    for (const Case& c : cases) {
        view->setDirection(c.dir);
        events[1].clear();
        host.touchBegin(0, buttonAt(1));
        host.touchMove(0, buttonAt(1) + c.offset);
        host.touchEnd(0, buttonAt(1) + c.offset);
        // A takeover cancels the button inside that very move, so its MOVED never comes.
        Events want = c.takenOver ? Events{T::BEGAN, T::CANCELED} : Events{T::BEGAN, T::MOVED, T::ENDED};
        EXPECT_EQ(events[1], want) << static_cast<int>(c.dir) << " " << c.offset.x << "," << c.offset.y;
        view->jumpToPosition(Point(0, 0));
    }
}

TEST_F(ScrollTest, DisabledViewSilencesItsButtonsAndDoesNotScroll) {
    view->setEnabled(false);
    DispatchReport r = host.tap(buttonAt(1));
    EXPECT_TRUE(events[1].empty());
    EXPECT_EQ(r.claimer, nullptr) << "nothing in the view claims";
    stroke(buttonAt(1), Point(-10, 0), 10);
    stroke(Point(300, 420), Point(-10, 0), 10);  // between the buttons
    EXPECT_EQ(x(), 0.f);
    EXPECT_TRUE(events[1].empty());
    EXPECT_TRUE(buttons[1]->isEnabled()) << "only the view's flag changed";

    view->setEnabled(true);
    host.tap(buttonAt(1));
    EXPECT_EQ(events[1], (Events{T::BEGAN, T::ENDED}));
}

TEST_F(ScrollTest, ViewWithTouchOffKeepsItsChildrenTouchableButDoesNotScroll) {
    view->setTouchEnabled(false);
    host.tap(buttonAt(1));
    EXPECT_EQ(events[1], (Events{T::BEGAN, T::ENDED}));
    events[1].clear();
    stroke(buttonAt(1), Point(-4, 0), 10);
    EXPECT_EQ(x(), 0.f);
    EXPECT_EQ(events[1].back(), T::ENDED) << "no takeover: released inside, so a tap";
    stroke(Point(300, 420), Point(-10, 0), 10);
    EXPECT_EQ(x(), 0.f);
}

TEST_F(ScrollTest, ScrolledOutItemsTakeNoTapAndAreNotDrawn) {
    // At container x -70: button 0 spans world x 100..200 (cut by the view's left edge at 120),
    // button 2 spans 500..600 (cut at 520), button 3 stands at 750, outside the view.
    view->jumpToPosition(Point(-70, 0));
    DispatchReport r = host.tap(Point(750, 500));
    EXPECT_TRUE(events[3].empty());
    EXPECT_EQ(r.claimer, nullptr);
    host.tap(Point(110, 500));
    EXPECT_TRUE(events[0].empty()) << "inside the button, outside the view";
    host.tap(Point(130, 500));
    EXPECT_EQ(events[0], (Events{T::BEGAN, T::ENDED}));

    Pixels px = frame();
    EXPECT_TRUE(testing::near(px.probe(Point(515, 500)), kRed));
    EXPECT_TRUE(testing::near(px.probe(Point(525, 500)), kBlack));
    EXPECT_TRUE(testing::near(px.probe(Point(125, 500)), kRed));
    EXPECT_TRUE(testing::near(px.probe(Point(115, 500)), kBlack));
    EXPECT_TRUE(testing::near(px.probe(Point(580, 500)), kBlack));

    view->jumpToRight();
    EXPECT_EQ(x(), -600.f);
    host.tap(buttonAt(3) + Point(-600, 0));
    EXPECT_EQ(events[3], (Events{T::BEGAN, T::ENDED}));
}

TEST_F(ScrollTest, RotatedViewClipsWithTheStencil) {
    view->setRotation(30.f);
    ui::Layout* fill = ui::Layout::create();
    fill->setContentSize(Size(1000, 200));
    fill->setBackgroundColor(Color4B(0, 255, 0, 255));
    view->addChild(fill, -1);
    Pixels px = frame();
    // The view's centre is filled; a corner of its screen bounding box lies outside the rotated rect.
    Point centre = view->convertToWorldSpace(Point(200, 100));
    EXPECT_TRUE(testing::near(px.probe(centre), kGreen));
    Rect box = view->getBoundingBox();
    EXPECT_TRUE(testing::near(px.probe(Point(box.getMinX() + 3, box.getMinY() + 3)), kBlack));
    EXPECT_TRUE(testing::near(px.probe(Point(box.getMaxX() - 3, box.getMaxY() - 3)), kBlack));
    // Beyond the view's right end along its own axis, the container is cut off.
    EXPECT_TRUE(testing::near(px.probe(view->convertToWorldSpace(Point(420, 100))), kBlack));
    EXPECT_TRUE(testing::near(px.probe(view->convertToWorldSpace(Point(380, 100))), kGreen));
}

TEST_F(ScrollTest, ContainerMovedOnlyForTheViewsOwnMoves) {
    stroke(Point(300, 420), Point(-10, 0), 5);
    EXPECT_FLOAT_EQ(x(), -50.f);
    EXPECT_EQ(moved, 5) << "one per drag move";

    moved = 0;
    view->scrollToRight(0.5f, false);
    host.advance(0.6);
    EXPECT_EQ(x(), -600.f);
    EXPECT_GT(moved, 20);
    EXPECT_EQ(autoEnded, 1);

    moved = 0;
    view->jumpToLeft();
    EXPECT_EQ(moved, 1);

    // An action on the container raises nothing, and the next drag starts where it left it.
    moved = 0;
    view->getInnerContainer()->runAction(MoveBy::create(0.5f, Point(-200, 0)));
    host.advance(0.6);
    EXPECT_FLOAT_EQ(x(), -200.f);
    EXPECT_EQ(moved, 0);
    stroke(Point(300, 420), Point(-10, 0), 3);
    EXPECT_FLOAT_EQ(x(), -230.f);
    EXPECT_EQ(moved, 3);

    // An action may also carry it out of range; nothing pulls it back until the view moves it.
    moved = 0;
    view->getInnerContainer()->runAction(MoveBy::create(0.2f, Point(500, 0)));
    host.advance(1.0);
    EXPECT_FLOAT_EQ(x(), 270.f);
    EXPECT_EQ(moved, 0);
}

TEST_F(ScrollTest, InnerSizeIsNeverEnlargedToTheView) {
    struct Case {
        Size inner;
        float minX;
    };
    for (const Case& c : {Case{Size(660, 110), -260.f}, Case{Size(300, 110), 0.f}, Case{Size(1e7f, 200), 400.f - 1e7f}}) {
        view->setInnerContainerSize(c.inner);
        view->setContentSize(Size(400, 200));  // a later resize of the view leaves it alone
        EXPECT_EQ(view->getInnerContainerSize(), c.inner);
        EXPECT_EQ(view->getMinContainerPosition().x, c.minX);
        EXPECT_EQ(view->getMaxContainerPosition().x, 0.f);
    }
    // The container of a view never sized takes the view's size.
    ScrollView* fresh = ScrollView::create();
    fresh->setContentSize(Size(300, 50));
    EXPECT_EQ(fresh->getInnerContainerSize(), Size(300, 50));
}

TEST_F(ScrollTest, AutoScrollFollowsItsCurveAndRunsWhileDisabled) {
    struct Case {
        bool attenuated;
        float atHalfTime;
    };
    // From -600 to 0 over 1.2 s; at u = 0.5 the cubic ease-out has covered 1 - 0.5^3 = 0.875.
    for (const Case& c : {Case{true, -75.f}, Case{false, -300.f}}) {
        view->jumpToRight();
        view->setEnabled(false);
        autoEnded = 0;
        view->scrollToLeft(1.2f, c.attenuated);
        host.advance(0.6);
        EXPECT_NEAR(x(), c.atHalfTime, 0.01f) << c.attenuated;
        host.advance(0.6);
        EXPECT_EQ(x(), 0.f);
        EXPECT_EQ(autoEnded, 1);
        view->setEnabled(true);
    }
    moved = 0;
    view->scrollToRight(0.f, true);
    EXPECT_EQ(x(), -600.f) << "time 0 jumps";
    EXPECT_EQ(moved, 1);
}

TEST_F(ScrollTest, BounceDragsAtHalfRateBeyondTheEndAndComesBackIn03Seconds) {
    view->setBounceEnabled(true);
    stroke(Point(300, 420), Point(10, 0), 10, false);
    EXPECT_FLOAT_EQ(x(), 50.f);
    host.touchEnd(0, Point(400, 420));
    host.advance(0.15);
    EXPECT_NEAR(x(), 50.f * 0.125f, 0.01f);
    moved = 0;
    host.advance(0.15);
    EXPECT_EQ(x(), 0.f);
    EXPECT_GT(moved, 0);

    // Beyond the far end too, starting inside the range: full rate to the end, half beyond it.
    view->jumpToPosition(Point(-580, 0));
    stroke(Point(300, 420), Point(-10, 0), 6);
    EXPECT_FLOAT_EQ(x(), -620.f);
    host.advance(0.3);
    EXPECT_EQ(x(), -600.f);

    // Without bounce the drag stops at the end.
    view->setBounceEnabled(false);
    view->jumpToLeft();
    stroke(Point(300, 420), Point(10, 0), 10);
    EXPECT_EQ(x(), 0.f);
}

TEST_F(ScrollTest, InertiaCarriesTheReleaseSpeedAndDecays) {
    ScrollView::setInertiaAllowed(true);
    view->setInnerContainerSize(Size(20000, 200));
    stroke(Point(500, 420), Point(-20, 0), 10);  // 1200 points a second
    float released = x();
    EXPECT_FLOAT_EQ(released, -200.f);
    host.step();
    float d1 = released - x();
    EXPECT_NEAR(d1, 20.f * 0.92f, 0.5f);
    host.step();
    float d2 = released - d1 - x();
    EXPECT_NEAR(d2 / d1, 0.92f, 0.01f);
    ASSERT_TRUE(host.runUntil([&] { return !view->isInertiaScrolling(); }, 5.0));
    float stopped = x();
    // A geometric series: 20 * 0.92 / (1 - 0.92) = 230 points in all (less the tail below 10 pt/s).
    EXPECT_NEAR(released - stopped, 230.f, 3.f);
    host.advance(0.5);
    EXPECT_EQ(x(), stopped);

    // A press stops the glide at once.
    stroke(Point(500, 420), Point(-20, 0), 10);
    host.step();
    host.touchBegin(0, Point(300, 420));
    float held = x();
    host.advance(0.2);
    EXPECT_EQ(x(), held);
    host.touchEnd(0, Point(300, 420));

    // Switched off per view (or process-wide): the container stops with the finger.
    view->setInertia(false);
    stroke(Point(500, 420), Point(-20, 0), 10);
    float last = x();
    host.advance(0.2);
    EXPECT_EQ(x(), last);
}

TEST_F(ScrollTest, InertiaStopsAtTheEndOrBouncesBack) {
    ScrollView::setInertiaAllowed(true);
    view->jumpToPosition(Point(-450, 0));
    stroke(Point(500, 420), Point(-20, 0), 5);
    host.advance(2.0);
    EXPECT_EQ(x(), -600.f) << "stopped at the end without bounce";

    view->setBounceEnabled(true);
    view->jumpToPosition(Point(-450, 0));
    stroke(Point(500, 420), Point(-20, 0), 5);
    host.advance(2.0);
    EXPECT_EQ(x(), -600.f) << "back at the end after bouncing";
}

// An adapter whose units carry plain listeners hands the touch to the view's public handlers.
TEST_F(ScrollTest, PublicTouchHandlersDragTheViewForAPlainListener) {
    ui::ImageView* unit = ui::ImageView::create("ui/unit.png");
    unit->setPosition(200, 100);  // world (320, 500), between buttons 0 and 1
    view->addChild(unit);
    auto* l = EventListenerTouchOneByOne::create();
    l->setSwallowTouches(true);
    l->onTouchBegan = [this](Touch* t, Event* e) { return view->onTouchBegan(t, e); };
    l->onTouchMoved = [this](Touch* t, Event* e) { view->onTouchMoved(t, e); };
    l->onTouchEnded = [this](Touch* t, Event* e) { view->onTouchEnded(t, e); };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, unit);
    DispatchReport r = host.drag(Point(320, 500), Point(250, 500), 7);
    EXPECT_EQ(r.claimer, l);
    EXPECT_FLOAT_EQ(x(), -70.f);
    EXPECT_EQ(moved, 7);
    view->setEnabled(false);
    r = host.touchBegin(0, Point(320, 500));
    EXPECT_EQ(r.claimer, nullptr) << "a disabled view refuses the hand-over";
    host.touchEnd(0, Point(320, 500));
}

TEST_F(ScrollTest, RemovingTheViewInsideItsOwnScrollEventIsSafe) {
    view->addEventListener([this](Ref*, ScrollEvent e) {
        if (e == ScrollEvent::ContainerMoved) view->removeFromParent();
    });
    stroke(buttonAt(0), Point(-10, 0), 5);
    host.step();
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    DispatchReport r = host.tap(buttonAt(0));
    EXPECT_EQ(r.claimer, nullptr);
}

}  // namespace
}  // namespace eng
