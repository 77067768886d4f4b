// List view layout and page view paging, including a subclass that drives the protected state
// the way a looping page view does.
#include <cmath>

#include "UiFixture.h"

namespace eng {
namespace {

using T = TouchEventType;

TEST_F(UiTest, ListViewLaysItemsOutTopDownWithMargins) {
    ui::ListView* list = ui::ListView::create();
    list->setContentSize(Size(640, 960));
    list->setItemsMargin(20);
    list->setGravity(ui::ListView::Gravity::CENTER_HORIZONTAL);
    Events ev[3];
    const char* pics[3] = {"ui/normal.png", "ui/tall.png", "ui/normal.png"};  // heights 60, 40, 60
    ui::Button* items[3];
    for (int i = 0; i < 3; ++i) {
        items[i] = ui::Button::create(pics[i]);
        items[i]->addTouchEventListener([&ev, i](Ref*, TouchEventType t) { ev[i].push_back(t); });
        list->pushBackCustomItem(items[i]);
    }
    scene->addChild(list);

    EXPECT_EQ(list->getDirection(), ui::ScrollView::Direction::VERTICAL);
    EXPECT_EQ(list->getInnerContainerSize(), Size(640, 60 + 20 + 40 + 20 + 60));
    // Positions are centres measured up from the container's bottom edge, so the first item has
    // the largest y: 170, then 100, then 30.
    EXPECT_EQ(items[0]->getPosition(), Point(320, 200 - 30));
    EXPECT_EQ(items[1]->getPosition(), Point(320, 200 - 60 - 20 - 20));
    EXPECT_EQ(items[2]->getPosition(), Point(320, 30));
    // A short list stands at the top of the view, and a drag leaves it there.
    EXPECT_EQ(world(items[0]), Point(320, 960 - 30));
    host.drag(Point(320, 500), Point(320, 400), 5);
    host.advance(0.5);
    EXPECT_EQ(world(items[0]), Point(320, 960 - 30));
    // The drag ran from y 500 to 400, below the items, which fill world y 760 to 960, so ev[1]
    // holds nothing but this tap.
    host.tap(world(items[1]));
    EXPECT_EQ(ev[1], (Events{T::BEGAN, T::ENDED}));

    // No frame runs between these changes and the checks, so the getters must already reflect the
    // new gravity and the removal.
    list->setGravity(ui::ListView::Gravity::LEFT);
    EXPECT_EQ(items[1]->getPosition().x, 40.f);
    list->removeItem(0);
    EXPECT_EQ(list->getInnerContainerSize().height, 40 + 20 + 60);
    EXPECT_EQ(world(list->getItem(0)), Point(40, 960 - 20));
}

TEST_F(UiTest, LongListViewScrollsFromItsTop) {
    ui::ListView* list = ui::ListView::create();
    list->setContentSize(Size(640, 300));
    list->setItemsMargin(40);
    for (int i = 0; i < 10; ++i) list->pushItem(ui::Button::create("ui/normal.png"));  // 10 x 60 + 9 x 40 = 960
    scene->addChild(list);
    // The container hangs from the view's top: 960 high in a 300 high view, its bottom edge starts
    // 660 below the view's.
    EXPECT_EQ(list->getInnerContainerPosition().y, 300 - 960.f);
    EXPECT_EQ(world(list->getItem(0)), Point(320, 270));
    host.drag(Point(600, 100), Point(600, 200), 10);  // beside the buttons: the list's own drag
    EXPECT_FLOAT_EQ(world(list->getItem(0)).y, 370.f);
    // The items now stand at y 370, 270, 170 and 70, so the press at 100 meets the top border of
    // the fourth, which counts as inside. Of the ten 10 point moves the first stays within the
    // threshold and the other nine scroll: 370 + 90 = 460.
    host.drag(Point(320, 100), Point(320, 200), 10);  // on a button: taken over after 10 points
    EXPECT_FLOAT_EQ(world(list->getItem(0)).y, 460.f);
}

// A page view whose pages are three layouts 300 wide in a 300 x 200 view at (100, 300).
class PageTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        pv = ui::PageView::create();
        pv->setContentSize(Size(300, 200));
        pv->setPosition(100, 300);
        // The pages get no size or position here; the view gives them its own size and sets them
        // side by side, 300 apart.
        for (int i = 0; i < 3; ++i) pv->addPage(ui::Layout::create());
        pv->addEventListener([this](Ref*, ui::PageView::EventType) { ++turns; });
        scene->addChild(pv);
        // The pages are laid out during a frame, so one has to pass before a test reads their
        // positions.
        host.step();
    }
    float pageX(long i) const { return pv->getPage(i)->getPositionX(); }

    ui::PageView* pv = nullptr;
    int turns = 0;
};

TEST_F(PageTest, ReleaseTurnsToTheNextOrBackToTheSamePage) {
    EXPECT_EQ(pageX(0), 0.f);
    EXPECT_EQ(pageX(1), 300.f);
    EXPECT_EQ(pv->getPage(2)->getContentSize(), Size(300, 200));

    // The rows share one view, so each starts on the page the row before it left: -160 goes from 0
    // to 1, -100 springs back to 1, -200 reaches 2, the second -200 finds no page 3, and 170 and
    // 200 walk back to 0.
    struct Case {
        float dx;
        long page;
    };
    // Past half the width (150) turns; short of it springs back; nothing before page 0.
    for (const Case& c : {Case{-160, 1}, Case{-100, 1}, Case{-200, 2}, Case{-200, 2}, Case{170, 1}, Case{200, 0},
                          Case{200, 0}}) {
        turns = 0;
        host.drag(Point(250, 400), Point(250 + c.dx, 400), 10, TestHost::kFrame, 0.0);
        host.advance(0.25);
        EXPECT_EQ(pv->getCurrentPageIndex(), c.page) << c.dx;
        EXPECT_NEAR(pageX(c.page), 0.f, 0.01f) << c.dx;
        // A drag that ends on the page it started from still raises one event.
        EXPECT_EQ(turns, 1) << c.dx;
    }
    // The loop ended on page 0. A 60 point drag falls short of half the width, 150, but passes the
    // custom 50.
    pv->setCustomScrollThreshold(50);
    host.drag(Point(250, 400), Point(190, 400), 10, TestHost::kFrame, 0.0);
    host.advance(0.25);
    EXPECT_EQ(pv->getCurrentPageIndex(), 1);
}

TEST_F(PageTest, AButtonOnAPageTapsOrHandsItsDragToThePages) {
    Events ev;
    ui::Button* b = makeButton(ev);
    b->setPosition(150, 100);
    pv->getPage(0)->addChild(b);
    host.tap(Point(250, 400));
    EXPECT_EQ(ev, (Events{T::BEGAN, T::ENDED}));
    EXPECT_EQ(turns, 0) << "a tap turns no page";
    ev.clear();
    host.drag(Point(250, 400), Point(50 + 100, 400), 10, TestHost::kFrame, 0.0);
    EXPECT_EQ(ev.back(), T::CANCELED);
    host.advance(0.25);
    EXPECT_EQ(pv->getCurrentPageIndex(), 0) << "the drag moved 100 - 10 after the takeover";
    // 200 points clear the 150 needed even with the stretch before the takeover taken off.
    host.drag(Point(250, 400), Point(50, 400), 10, TestHost::kFrame, 0.0);
    host.advance(0.25);
    EXPECT_EQ(pv->getCurrentPageIndex(), 1);
}

// The way a game subclass uses the base: its own pages, its own scrollPages, the move codes and
// the auto-scroll state.
class RecordingPages : public ui::PageView {
public:
    static RecordingPages* create() { return ui::detail::initOrDelete(new RecordingPages()); }
    std::vector<float> offsets;
    std::vector<int> codes;
    std::vector<std::string> order;
    int layouts = 0;

    // Fills the base's protected state by hand; the base then calls scrollPages with one step per
    // frame. The speed is the distance over 0.2, so a turn takes 0.2 seconds whatever its length.
    void startTurn(float distance, int code) {
        _autoScrollDirection = code;
        _autoScrollDistance = distance;
        _autoScrollSpeed = std::fabs(distance) / 0.2f;
        _isAutoScrolling = true;
    }
    int moveCode() const { return _touchMoveDirection; }

protected:
    // Notes the move code at the moment of the call, since the next touch move may change it, and
    // moves nothing.
    bool scrollPages(float offset) override {
        offsets.push_back(offset);
        codes.push_back(_touchMoveDirection);
        return true;
    }
    void doLayout() override {
        // Without this check and the reset below, layouts would count calls instead of requested
        // layouts.
        if (!_doLayoutDirty) return;
        ++layouts;
        _doLayoutDirty = false;
    }
    // Left empty so that a release adds no offsets: the test expects exactly one per touch, from
    // its single move.
    void handleReleaseLogic(Touch*) override {}
    // clone() has to build this type, or the cast in the test would give null.
    Widget* createCloneInstance() override { return RecordingPages::create(); }
    void copyClonedChildren(Widget* model) override {
        order.push_back("children");
        PageView::copyClonedChildren(model);
    }
    void copySpecialProperties(Widget* model) override {
        order.push_back("special");
        PageView::copySpecialProperties(model);
    }
};

TEST_F(UiTest, PageViewSubclassGetsMoveCodesAndAutoScrollSteps) {
    RecordingPages* pv = RecordingPages::create();
    pv->setContentSize(Size(300, 200));
    pv->setPosition(100, 300);
    scene->addChild(pv);
    host.step();
    EXPECT_EQ(pv->layouts, 1);

    // The offset is the move's component along the view's direction, even when the other one is
    // larger: (5, -9) on a horizontal view gives 5.
    struct Case {
        ui::PageView::Direction dir;
        Point move;
        float offset;
        int code;
    };
    using D = ui::PageView::Direction;
    for (const Case& c : {Case{D::HORIZONTAL, Point(-7, 3), -7, ui::PageView::kMoveLeft},
                          Case{D::HORIZONTAL, Point(5, -9), 5, ui::PageView::kMoveRight},
                          Case{D::VERTICAL, Point(4, 6), 6, ui::PageView::kMoveUp},
                          Case{D::VERTICAL, Point(-4, -2), -2, ui::PageView::kMoveDown}}) {
        pv->setDirection(c.dir);
        pv->offsets.clear();
        pv->codes.clear();
        host.touchBegin(0, Point(250, 400));
        host.touchMove(0, Point(250, 400) + c.move);
        host.touchEnd(0, Point(250, 400) + c.move);
        ASSERT_EQ(pv->offsets.size(), 1u);
        EXPECT_EQ(pv->offsets[0], c.offset);
        EXPECT_EQ(pv->codes[0], c.code);
    }
    EXPECT_GE(pv->layouts, 2) << "a direction change lays the pages out again";

    // 60 points at 300 points a second: 5 per frame, 12 frames, negative for code 0, then the flag clears.
    pv->offsets.clear();
    pv->startTurn(-60.f, ui::PageView::kMoveLeft);
    host.advance(0.5);
    float sum = 0.f;
    for (float o : pv->offsets) sum += o;
    EXPECT_NEAR(sum, -60.f, 1e-3f);
    EXPECT_EQ(pv->offsets.size(), 12u);
    EXPECT_FALSE(pv->isAutoScrolling());
    pv->offsets.clear();
    // The sign does not follow the drag's rule: a drag of -2 reported kMoveDown, yet an
    // auto-scroll with that code steps by positive offsets.
    pv->startTurn(7.f, ui::PageView::kMoveDown);
    host.advance(0.5);
    EXPECT_GT(pv->offsets.front(), 0.f);

    // copyProperties: widget properties, then the cloned children, then the special properties.
    pv->setTag(42);
    pv->addChild(ui::Layout::create());
    pv->setCustomScrollThreshold(33);
    auto* copy = dynamic_cast<RecordingPages*>(pv->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->order, (std::vector<std::string>{"children", "special"}));
    EXPECT_EQ(copy->getTag(), 42);
    EXPECT_EQ(copy->getContentSize(), Size(300, 200));
    // VERTICAL is what the last row of the table left on the source view.
    EXPECT_EQ(copy->getDirection(), D::VERTICAL);
    EXPECT_EQ(copy->getCustomScrollThreshold(), 33.f);
    EXPECT_TRUE(copy->isUsingCustomScrollThreshold());
    EXPECT_EQ(copy->getChildrenCount(), 1u);
}

}  // namespace
}  // namespace eng
