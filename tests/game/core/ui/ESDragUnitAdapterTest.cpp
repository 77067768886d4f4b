// The drag-out adapter in a horizontal item bar of generated 120 x 120 icons, driven through the
// real dispatcher: which first decisive move makes a touch a drag or a scroll, which touches the
// units do not claim, and that every touch, ended or cancelled, leaves the next one idle.
#include <gtest/gtest.h>

#include <vector>

#include "GameUiFixture.h"
#include "core/ESDragUnitAdapter.h"
#include "core/ESScrollView.h"
#include "engine/events/EventListener.h"

namespace eng {
namespace {

// The same bar as the item-bar tests: 330 x 110 at (320, 480); item 2's unit is under (320, 480).
class DragAdapterTest : public GameUiTest {
protected:
    void SetUp() override {
        GameUiTest::SetUp();
        if (IsSkipped()) return;
        list = ESScrollView::create();
        adapter = ESDragUnitAdapter::create("res/cake_pop/icon_decoration/icon_candies/icon_candies%d.png", 1, 6);
        adapter->setScrollView(list);
        adapter->dragBeganCall = [this](ui::Widget* u, Touch*) { began.push_back(u->getTag()); };
        adapter->dragMovedCall = [this](ui::Widget* u, Touch*) { moved.push_back(u->getTag()); };
        adapter->dragEndedCall = [this](ui::Widget* u, Touch*) { ended.push_back(u->getTag()); };
        adapter->unitTouchCall = [this](ui::Widget*) { ++unitTaps; };
        list->setItemAdapter(adapter);
        list->setDirection(ui::ScrollView::Direction::HORIZONTAL);
        list->setContentSize(Size(330, 110));
        list->setMarginX(110);
        list->setMarginY(110);
        list->loadScrollView(1);
        list->setAnchorPoint(Point(0.5f, 0.5f));
        list->loadScrollView(1);
        list->setPosition(320, 480);
        scene->addChild(list);

        // Whatever the units leave unclaimed lands here.
        Node* below = Node::create();
        scene->addChild(below, -1);
        auto* l = EventListenerTouchOneByOne::create();
        l->onTouchBegan = [this](Touch*, Event*) { ++belowTouches; return true; };
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, below);
    }

    // A touch at (320, 480) moving to each offset in turn, one frame apart; not released.
    void press(const std::vector<Point>& offsets) {
        host.touchBegin(0, kStart);
        for (Point o : offsets) {
            host.step();
            host.touchMove(0, kStart + o);
        }
    }
    void release(const std::vector<Point>& offsets) {
        host.touchEnd(0, kStart + (offsets.empty() ? Point() : offsets.back()));
    }
    void clear() {
        began.clear(), moved.clear(), ended.clear();
        list->setInnerContainerPosition(Point(0, 0));
    }
    float containerX() const { return list->getInnerContainerPosition().x; }
    void expectIdle() const {
        EXPECT_FALSE(adapter->isDragging());
        EXPECT_TRUE(adapter->canStartDrag());
    }

    static constexpr Point kStart{320, 480};
    ESScrollView* list = nullptr;
    ESDragUnitAdapter* adapter = nullptr;
    std::vector<int> began, moved, ended;
    int unitTaps = 0;
    int belowTouches = 0;
};

struct MoveCase {
    const char* name;
    std::vector<Point> moves;
    bool drags;
    size_t movedCalls;
    float containerX;  // where the list is when the touch ends
};

// Slopes: drags beyond 0.8 (up-right, down-left) and below -2.4 (up-left, down-right); within 10
// points on both axes nothing is decided yet; the first decisive move settles the whole touch.
TEST_F(DragAdapterTest, FirstDecisiveMoveMakesTheTouchADragOrAScroll) {
    const MoveCase cases[] = {
        {"steep after a small move", {{9, 8}, {10, 12}, {30, 40}, {60, 90}}, true, 2, 0},
        {"flat first, steep later", {{-20, 5}, {-25, 60}, {-30, 120}}, false, 0, -30},
        {"straight up", {{0, 11}, {0, 40}}, true, 1, 0},
        {"straight down", {{0, -11}, {0, -40}}, true, 1, 0},
        {"up-right slope 2.2", {{5, 11}}, true, 0, 0},
        {"up-left slope -2.2 scrolls", {{-5, 11}, {-15, 11}}, false, 0, -15},
        {"up-left slope -2.75 drags", {{-4, 11}, {-20, 11}}, true, 1, 0},
        {"within 10 points", {{8, 9}, {-10, -10}}, false, 0, 0},
    };
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(c.name);
        clear();
        press(c.moves);
        EXPECT_EQ(began, std::vector<int>{2});
        EXPECT_EQ(adapter->isDragging(), c.drags);
        EXPECT_EQ(moved.size(), c.movedCalls);
        EXPECT_FLOAT_EQ(containerX(), c.containerX) << "only a scroll moves the list";
        release(c.moves);
        EXPECT_EQ(ended, std::vector<int>{2});
        expectIdle();
    }
    EXPECT_EQ(unitTaps, 0) << "drag units never report taps";
    EXPECT_EQ(belowTouches, 0);
    EXPECT_FALSE(host.logContains("2 btn"));
}

TEST_F(DragAdapterTest, DraggingLogsItsStartAndEveryMove) {
    press({{0, 11}, {0, 20}, {0, 30}});
    EXPECT_EQ(host.countLog("start drag"), 1);
    EXPECT_EQ(host.countLog("isDragging"), 2);
    release({{0, 30}});
}

TEST_F(DragAdapterTest, TouchesOffTheUnitsWithTheListDisabledOrWithoutAListAreNotClaimed) {
    host.tap(Point(320, 620));  // above the units
    EXPECT_EQ(belowTouches, 1);

    list->setEnabled(false);
    host.tap(kStart);
    EXPECT_EQ(belowTouches, 2);
    list->setEnabled(true);

    adapter->setScrollView(nullptr);
    host.drag(kStart, kStart + Point(0, 60), 4);  // the list's own listener takes it instead
    EXPECT_TRUE(began.empty());
    EXPECT_TRUE(moved.empty());
    EXPECT_TRUE(ended.empty());

    adapter->setScrollView(list);
    host.tap(kStart);
    EXPECT_EQ(belowTouches, 2);
    EXPECT_EQ(began, std::vector<int>{2});
    EXPECT_EQ(ended, std::vector<int>{2});
    EXPECT_TRUE(moved.empty());
}

// A cancelled drag ends like a released one, and the next touch starts idle.
TEST_F(DragAdapterTest, CancelledDragEndsAndTheNextTouchStartsIdle) {
    press({{0, 20}, {0, 40}});
    ASSERT_TRUE(adapter->isDragging());
    host.touchCancel(0, kStart + Point(0, 40));
    EXPECT_EQ(ended, std::vector<int>{2});
    expectIdle();

    clear();
    press({{-20, 0}, {-40, 0}});
    EXPECT_FALSE(adapter->isDragging());
    EXPECT_FLOAT_EQ(containerX(), -40.f) << "the next touch scrolls as a fresh touch";
    EXPECT_TRUE(moved.empty());
    release({{-40, 0}});
}

TEST_F(DragAdapterTest, ListDisabledDuringATouchTurnsItIntoAScroll) {
    press({{0, 5}});
    list->setEnabled(false);
    host.step();
    host.touchMove(0, kStart + Point(0, 30));
    EXPECT_FALSE(adapter->isDragging()) << "a disabled list never lets a drag start";
    EXPECT_FALSE(adapter->canStartDrag());
    EXPECT_EQ(containerX(), 0.f) << "and the disabled list does not move";
    host.touchEnd(0, kStart + Point(0, 30));
    expectIdle();
}

}  // namespace
}  // namespace eng
