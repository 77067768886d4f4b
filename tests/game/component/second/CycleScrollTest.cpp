// The endless carousel driven by real touches: the strip wraps in ring order whichever way it is
// scrolled and never runs out of items on screen; taps and drag-outs follow their thresholds; the
// three custom events switch the touches of every carousel; nothing outlives a removed carousel.
#include <algorithm>
#include <cmath>

#include "component/makeComponent/basicComponent/ComponentCycleScroll.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollView.h"
#include "game/component/second/SecondFixture.h"

namespace eng {
namespace {

using ui::ScrollView;
using Dir = ScrollView::Direction;

const Point kOwner(320, 480);

Color4B itemColour(size_t i) { return Color4B(static_cast<uint8_t>(40 + 30 * i), 220, 60, 255); }

class CycleScrollTest : public SecondTest {
protected:
    void SetUp() override {
        SecondTest::SetUp();
        ScrollView::setInertiaAllowed(false);
    }

    // A started carousel of `count` 80 x 80 items, 100 apart, in a 400-point window centred on `at`.
    ComponentCycleScroll* carousel(const Point& at = kOwner, Dir dir = Dir::HORIZONTAL, size_t count = 6) {
        Node* owner = Node::create();
        owner->setPosition(at);
        scene->addChild(owner);
        auto* c = ComponentCycleScroll::create();
        c->setCycleScrollSize(dir == Dir::HORIZONTAL ? Size(400, 100) : Size(100, 400));
        c->setCycleScrollDirection(dir);
        c->setMargin(100);
        owner->addComponent(c);
        for (size_t i = 0; i < count; ++i) {
            auto* item = ui::Layout::create();
            item->setContentSize(Size(80, 80));
            item->setAnchorPoint(Point(0.5f, 0.5f));
            item->setBackgroundColor(itemColour(i));
            c->pushCustomItem(item);
        }
        c->itemClickCall = [this](ui::Widget* item, Touch*) { clicked.push_back(item); };
        c->itemDragBeganCall = [this](ui::Widget*, Touch*) {
            ++dragBegan;
            return acceptDrag;
        };
        c->itemDragMovedCall = [this](ui::Widget*, Touch*) { ++dragMoved; };
        c->itemDragEndedCall = [this](ui::Widget*, Touch*) { ++dragEnded; };
        c->start();
        return c;
    }

    // The first container move centres the strip; then the 0.3 s scroll window passes.
    void centre(ComponentCycleScroll* c) {
        const Point o = c->getOwner()->getPosition();
        const bool h = c->getScrollView()->getDirection() == Dir::HORIZONTAL;
        host.drag(o, o + (h ? Point(-10, 0) : Point(0, -10)), 1);
        ASSERT_TRUE(c->isLaidOut());
        quiet();
    }
    void quiet() {
        host.advance(0.4);
        clicked.clear();
        dragBegan = dragMoved = dragEnded = 0;
    }

    static Point world(const ui::Widget* item) { return item->convertToWorldSpaceAR(Point(0, 0)); }
    // The item whose centre is nearest the owner's origin.
    static ui::Widget* middleItem(ComponentCycleScroll* c) {
        const Point o = c->getOwner()->getPosition();
        ui::Widget* best = nullptr;
        for (ui::Widget* item : c->getItems())
            if (!best || world(item).distance(o) < world(best).distance(o)) best = item;
        return best;
    }

    // Every item one margin after the previous in ring order: one contiguous strip.
    static void expectContiguousRing(ComponentCycleScroll* c, int axis) {
        const auto& items = c->getItems();
        std::vector<size_t> order(items.size());
        for (size_t i = 0; i < order.size(); ++i) order[i] = i;
        auto along = [&](size_t i) { return axis == 0 ? items[i]->getPositionX() : items[i]->getPositionY(); };
        std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return along(a) < along(b); });
        for (size_t k = 1; k < order.size(); ++k) {
            EXPECT_EQ(order[k], (order[k - 1] + 1) % items.size()) << "ring order broken at " << k;
            EXPECT_FLOAT_EQ(along(order[k]) - along(order[k - 1]), 100.f);
        }
    }

    // Drags the strip by `distance` along its axis in moves of 10, in strokes of at most 300.
    void scrollStrip(ComponentCycleScroll* c, float distance) {
        const Point o = c->getOwner()->getPosition();
        const bool h = c->getScrollView()->getDirection() == Dir::HORIZONTAL;
        while (std::fabs(distance) > 0.5f) {
            const float part = std::clamp(distance, -300.f, 300.f);
            const Point from = o - (h ? Point(part / 2, 0) : Point(0, part / 2));
            const Point to = o + (h ? Point(part / 2, 0) : Point(0, part / 2));
            host.drag(from, to, static_cast<int>(std::fabs(part) / 10));
            distance -= part;
            host.advance(0.4);
        }
    }

    std::vector<ui::Widget*> clicked;
    int dragBegan = 0, dragMoved = 0, dragEnded = 0;
    bool acceptDrag = true;
};

TEST_F(CycleScrollTest, ScrollingEitherWayWrapsTheHiddenItemsInRingOrder) {
    for (Dir dir : {Dir::HORIZONTAL, Dir::VERTICAL}) {
        const int axis = dir == Dir::HORIZONTAL ? 0 : 1;
        SCOPED_TRACE(axis == 0 ? "horizontal" : "vertical");
        ComponentCycleScroll* c = carousel(kOwner, dir);
        // Pushing lays the items out from the middle of the 10,000,000-point container.
        EXPECT_FLOAT_EQ(axis == 0 ? c->getItems()[1]->getPositionX() : c->getItems()[1]->getPositionY(),
                        50.f + 100.f + 5000000.f);
        centre(c);
        const auto& items = c->getItems();
        // Centred: item 0 sits half a margin from the window's start edge.
        const Point first = world(items[0]);
        EXPECT_FLOAT_EQ(axis == 0 ? first.x : first.y, (axis == 0 ? 120.f : 280.f) + 50.f);

        scrollStrip(c, 150);  // right (up): the last items come round before item 0
        const float a0 = axis == 0 ? items[0]->getPositionX() : items[0]->getPositionY();
        const float a5 = axis == 0 ? items[5]->getPositionX() : items[5]->getPositionY();
        EXPECT_FLOAT_EQ(a0 - a5, 100.f);
        expectContiguousRing(c, axis);

        scrollStrip(c, -1300);  // left (down), more than twice round the ring
        expectContiguousRing(c, axis);
        c->getOwner()->removeFromParent();
    }
}

TEST_F(CycleScrollTest, AfterLongScrollsTheWindowIsStillFullOfItemsOnScreen) {
    ComponentCycleScroll* c = carousel();
    centre(c);
    auto isItem = [](const Color4B& p) { return p.g > 200 && p.b > 40 && p.b < 80 && p.r >= 30; };
    for (float distance : {-1300.f, 2100.f}) {
        scrollStrip(c, distance);
        host.step();
        // 80 of every 100 points are item; without wrapping the window would be empty.
        const size_t covered = testing::readFrame().countUp(Rect(120, 470, 400, 20), isItem);
        EXPECT_GT(covered, static_cast<size_t>(400 * 20 * 0.7)) << "after scrolling " << distance;
    }
}

TEST_F(CycleScrollTest, TapsAndDragOutsFollowTheirThresholds) {
    struct Case {
        const char* name;
        std::vector<Point> moves;  // finger offsets from the start, in order
        bool enableMove, accept;
        int clicks, began, moved, ended;
    };
    const Case cases[] = {
        {"still", {}, true, true, 1, 0, 0, 0},
        {"along19", {{19, 0}}, true, true, 1, 0, 0, 0},
        {"along20", {{20, 0}}, true, true, 0, 0, 0, 0},
        {"scrolledAndBack", {{25, 0}, {0, 0}}, true, true, 0, 0, 0, 0},
        {"across6", {{0, 6}}, true, true, 1, 0, 0, 0},
        {"across7", {{0, 7}, {0, 9}}, true, true, 0, 1, 1, 1},
        {"downNotFlagged", {{0, -7}}, true, true, 1, 0, 0, 0},
        {"refusedNearStart", {{0, 7}, {0, 9}}, true, false, 1, 1, 0, 0},
        {"moveSwitchedOff", {{0, 7}}, false, true, 1, 0, 0, 0},
    };
    ComponentCycleScroll* c = carousel();
    c->setItemMoveDirection(ComponentCycleScroll::kItemMoveUp);
    centre(c);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        quiet();
        c->setEnableMoveItem(k.enableMove);
        acceptDrag = k.accept;
        ui::Widget* item = middleItem(c);
        const Point start = world(item);
        host.touchBegin(1, start);
        for (const Point& m : k.moves) {
            host.step();
            host.touchMove(1, start + m);
        }
        host.touchEnd(1, start + (k.moves.empty() ? Point() : k.moves.back()));
        EXPECT_EQ(static_cast<int>(clicked.size()), k.clicks);
        if (k.clicks) {
            EXPECT_EQ(clicked[0], item);
        }
        EXPECT_EQ(dragBegan, k.began);
        EXPECT_EQ(dragMoved, k.moved);
        EXPECT_EQ(dragEnded, k.ended);
        EXPECT_TRUE(c->getScrollView()->isTouchEnabled());  // switched back on at every end
    }
}

TEST_F(CycleScrollTest, ATouchRightAfterTheStripMovedOrOutsideEveryItemIsNotClaimed) {
    ComponentCycleScroll* c = carousel();
    centre(c);
    host.touchBegin(1, kOwner);
    host.touchMove(1, kOwner + Point(-60, 0));
    host.touchEnd(1, kOwner + Point(-60, 0));
    EXPECT_TRUE(c->isScrolling());
    host.tap(world(middleItem(c)));
    EXPECT_TRUE(clicked.empty());  // within the 0.3 s window of the last container move
    host.advance(0.35);
    host.tap(world(middleItem(c)));
    EXPECT_EQ(clicked.size(), 1u);

    quiet();
    const Point gap = world(middleItem(c)) + Point(50, 0);  // between two items
    DispatchReport r = host.tap(gap);
    EXPECT_TRUE(clicked.empty());
    for (EventListener* l : r.claimers) EXPECT_NE(l->getFixedPriority(), -1);
}

TEST_F(CycleScrollTest, TheThreeCustomEventsSwitchTheTouchesOfEveryCarousel) {
    ComponentCycleScroll* top = carousel(Point(320, 700));
    ComponentCycleScroll* bottom = carousel(Point(320, 250));
    centre(top);
    centre(bottom);
    auto tapBoth = [&] {
        clicked.clear();
        host.tap(world(middleItem(top)));
        host.tap(world(middleItem(bottom)));
        return clicked.size();
    };
    ASSERT_EQ(tapBoth(), 2u);

    dispatcher()->dispatchCustomEvent(ComponentCycleScroll::kIgnoreAllTouchEvent);
    EXPECT_EQ(tapBoth(), 0u);
    EXPECT_EQ(tapBoth(), 0u);
    dispatcher()->dispatchCustomEvent(ComponentCycleScroll::kCancelIgnoreAllTouchEvent);
    EXPECT_EQ(tapBoth(), 2u);

    // Once: the rest of the touch in progress is dropped, drag state included; the next touch works.
    const Point start = world(middleItem(top));
    host.touchBegin(1, start);
    host.touchMove(1, start + Point(0, 8));
    EXPECT_TRUE(top->isDraggingItem());
    dispatcher()->dispatchCustomEvent(ComponentCycleScroll::kIgnoreTouchOnceEvent);
    dragMoved = 0;
    host.touchMove(1, start + Point(0, 12));
    host.touchEnd(1, start + Point(0, 12));
    EXPECT_EQ(dragMoved, 0);
    EXPECT_EQ(dragEnded, 0);
    EXPECT_TRUE(top->isDraggingItem());
    EXPECT_FALSE(top->getScrollView()->isTouchEnabled());
    // The next touch that ends normally ends the kept drag-out instead of tapping.
    EXPECT_EQ(tapBoth(), 1u);
    EXPECT_EQ(dragEnded, 1);
    EXPECT_FALSE(top->isDraggingItem());
    EXPECT_TRUE(top->getScrollView()->isTouchEnabled());
    EXPECT_EQ(tapBoth(), 2u);

    // The per-carousel switch.
    bottom->setIgnoreAllTouch(true);
    EXPECT_EQ(tapBoth(), 1u);
}

TEST_F(CycleScrollTest, ScrollByMovesAndWrapsTheStripThenCallsDone) {
    ComponentCycleScroll* c = carousel();
    int scrolling = 0, done = 0;
    c->scrollingCall = [&] { ++scrolling; };
    c->scrollBy(0.5f, Point(-1000, 0), [&] { ++done; });
    EXPECT_FALSE(c->getScrollView()->isTouchEnabled());
    host.advance(0.45);
    EXPECT_EQ(done, 0);
    host.advance(0.1);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(scrolling, 0);  // an action on the container is no container move
    EXPECT_TRUE(c->getScrollView()->isTouchEnabled());
    EXPECT_TRUE(c->isLaidOut());
    expectContiguousRing(c, 0);
    // The window is full: some item stands within half a margin of its centre.
    float nearest = 1e9f;
    for (ui::Widget* item : c->getItems()) nearest = std::min(nearest, std::fabs(world(item).x - kOwner.x));
    EXPECT_LE(nearest, 50.f);
}

TEST_F(CycleScrollTest, MisuseIsLoggedAndTheCarouselGoesOn) {
    auto* c = ComponentCycleScroll::create();
    c->setCycleScrollSize(Size(400, 100));
    c->pushCustomItem(nullptr);
    EXPECT_TRUE(host.logContains("Assert failed: * ComponentCycleScroll: item不能为空! *"));
    EXPECT_TRUE(c->getItems().empty());
    c->setItemMoveDirection(ComponentCycleScroll::kItemMoveLeft);
    EXPECT_TRUE(host.logContains("Assert failed: * ComponentCycleScroll: 不支持的拖动方向! *"));
    c->setCycleScrollDirection(Dir::BOTH);
    EXPECT_TRUE(host.logContains("Assert failed: * ComponentCycleScroll: 不支持的方向! *"));

    // Four items 100 apart make a 450-point strip: not more than 50 longer than the 400-point view.
    host.clearLog();
    ComponentCycleScroll* few = carousel(kOwner, Dir::HORIZONTAL, 4);
    EXPECT_TRUE(host.logContains(
        "Assert failed: * ComponentCycleScroll: item太少或margin太小，无法占满一个scroll，无法循环滑动! *"));
    EXPECT_TRUE(few->isStarted());

    // A direction change needs start again: until then every container move says so.
    few->setCycleScrollDirection(Dir::HORIZONTAL);
    host.clearLog();
    host.drag(kOwner, kOwner + Point(-30, 0), 3);
    EXPECT_EQ(host.countLog("* ComponentCycleScroll: 请调用start()! *"), 3);
}

TEST_F(CycleScrollTest, NothingOfARemovedCarouselIsLeftToCallIntoIt) {
    ComponentCycleScroll* c = carousel();
    centre(c);
    Node* owner = c->getOwner();
    const size_t withCarousel = dispatcher()->listenerCount();
    RefPtr<ScrollView> view(c->getScrollView());
    ASSERT_EQ(view->getParent(), owner);

    owner->removeComponent(c);
    host.step();  // the carousel is freed here
    EXPECT_EQ(view->getParent(), owner) << "the view stays the owner's child";
    EXPECT_EQ(view->getChildrenCount(), 6u) << "with its items";
    EXPECT_EQ(dispatcher()->listenerCount(), withCarousel - 1);
    EXPECT_TRUE(ComponentCycleScroll::cycleScrolls()->empty());

    // The view, still on screen, moves: no handler of the freed carousel may run.
    view->setInnerContainerPosition(Point(-1234, 0));
    dispatcher()->dispatchCustomEvent(ComponentCycleScroll::kIgnoreTouchOnceEvent);
    dispatcher()->dispatchCustomEvent(ComponentCycleScroll::kIgnoreAllTouchEvent);
    dispatcher()->dispatchCustomEvent(ComponentCycleScroll::kCancelIgnoreAllTouchEvent);
    host.drag(kOwner, kOwner + Point(-80, 0), 8);
    host.advance(0.5);

    // A carousel whose owner is destroyed goes the same way.
    ComponentCycleScroll* other = carousel();
    centre(other);
    other->getOwner()->removeFromParent();
    host.step();
    EXPECT_TRUE(ComponentCycleScroll::cycleScrolls()->empty());
    host.drag(kOwner, kOwner + Point(-80, 0), 8);
    dispatcher()->dispatchCustomEvent(ComponentCycleScroll::kIgnoreAllTouchEvent);
    EXPECT_TRUE(clicked.empty());
}

}  // namespace
}  // namespace eng
