// The item bar as a screen builds it, with the generated 120 x 120 candy icons, driven through the
// real dispatcher: the row layout at a fixed pitch, taps and drags on units, the scroll hint's
// input-off time, centring an item, and what loading twice leaves behind.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameUiFixture.h"
#include "core/ESScrollView.h"
#include "core/ESUnitAdapter.h"
#include "engine/render/Image.h"
#include "engine/ui/Button.h"

namespace eng {
namespace {

// The %d takes the item number, so build(1, 6) uses icon_candies1.png to icon_candies6.png.
const char* const kIcons = "res/cake_pop/icon_decoration/icon_candies/icon_candies%d.png";

// A horizontal 330 x 110 list, anchored at its centre at (320, 480): the list spans x 155 to 485,
// and the unit at place k has its centre at world x 210 + 110 k while the container is at 0.
class ItemBarTest : public GameUiTest {
protected:
    // Builds the list and loads it twice, once before and once after the anchor point is set, so
    // each test using it also checks that a reload leaves no trace of the first load. One margin
    // serves both directions. With addToScene false nothing else holds the list, so the caller
    // must keep a reference.
    ESScrollView* build(int first, int last, int margin = 110, bool addToScene = true) {
        ESScrollView* list = ESScrollView::create();
        ESUnitAdapter* adapter = ESUnitAdapter::create(kIcons, first, last);
        // Records the tag of the tapped unit, which is its item number here; a null unit is
        // recorded as -1 rather than read.
        adapter->unitTouchCall = [this](ui::Widget* unit) { tapped.push_back(unit ? unit->getTag() : -1); };
        list->setItemAdapter(adapter);
        list->setDirection(ui::ScrollView::Direction::HORIZONTAL);
        list->setContentSize(Size(330, 110));
        list->setMarginX(margin);
        list->setMarginY(margin);
        list->loadScrollView(1);
        list->setAnchorPoint(Point(0.5f, 0.5f));
        list->loadScrollView(1);
        list->setPosition(320, 480);
        if (addToScene) scene->addChild(list);
        return list;
    }
    // 0 at the left end and negative once scrolled to the right. Six items at pitch 110 make a 660
    // wide container in a 330 wide list, so the right end is at 330 - 660 = -330.
    static float containerX(ESScrollView* list) { return list->getInnerContainerPosition().x; }

    std::vector<int> tapped;
};

// xs holds the expected centre of each unit from left to right, and its length doubles as the
// expected item count; y is the centre they share.
struct RowCase {
    int first, last, margin;
    std::vector<float> xs;
    float y;
};

TEST_F(ItemBarTest, RowLayoutPutsEveryItemAtTheFixedPitchWhateverThePictureWidth) {
    // Centres are at margin / 2 + k * margin with the half cut to a whole number: for margin 75
    // that is 37, then 37 + 75 = 112. The third case starts at item 5 and still begins at x 55,
    // since position follows the place in the row and only the tag follows the item number.
    const RowCase cases[] = {
        {1, 6, 110, {55, 165, 275, 385, 495, 605}, 55},
        {1, 2, 75, {37, 112}, 37},  // whole-number halves
        {5, 7, 110, {55, 165, 275}, 55},
    };
    for (const RowCase& c : cases) {
        SCOPED_TRACE(c.margin);
        ESScrollView* list = build(c.first, c.last, c.margin, false);
        RefPtr<ESScrollView> keep(list);
        const size_t n = c.xs.size();
        EXPECT_EQ(list->getInnerContainerSize(), Size(static_cast<float>(c.margin * n), static_cast<float>(c.margin)));
        // Fatal on a mismatch, because the loop below indexes the items up to n.
        ASSERT_EQ(list->getItems().size(), n) << "a second load replaces the units of the first";
        ASSERT_EQ(list->getInnerContainer()->getChildrenCount(), n);
        for (size_t k = 0; k < n; ++k) {
            ui::Widget* unit = list->getItems().at(k);
            EXPECT_EQ(unit->getParent(), list->getInnerContainer());
            EXPECT_EQ(unit->getTag(), c.first + static_cast<int>(k));
            EXPECT_EQ(unit->getPosition(), Point(c.xs[k], c.y));
            // The unit keeps 120 x 120 at a pitch of 110, so neighbours overlap by 10; the pitch
            // comes from the margin alone. The button sits at the unit's middle, (60, 60).
            EXPECT_EQ(unit->getContentSize(), Size(120, 120)) << "the unit takes its picture's size";
            auto* button = dynamic_cast<ui::Button*>(unit->getChildren().at(0));
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(button->getTag(), unit->getTag());
            EXPECT_EQ(button->getPosition(), Point(60, 60));
            EXPECT_EQ(button->getPressedPicture(), button->getNormalPicture());
        }
        EXPECT_FALSE(list->isScrollBarEnabled());
        EXPECT_TRUE(list->isBounceEnabled());
    }
    // The keep references ended with each pass of the loop, and the step lets pending releases
    // happen before the buttons are counted.
    host.step();
    EXPECT_EQ(Ref::liveCountOf<ui::Button>(), 0u) << "the units of every load are released with their list";
}

TEST_F(ItemBarTest, UnitsOfAnEarlierLoadAreReleased) {
    ESScrollView* list = build(1, 6);
    // Replaced units are counted only after a step, as their release may be pending until then.
    // The third load below runs on a list that is already in the scene, unlike the two in build.
    host.step();
    EXPECT_EQ(Ref::liveCountOf<ui::Button>(), 6u);
    list->loadScrollView(1);
    host.step();
    EXPECT_EQ(Ref::liveCountOf<ui::Button>(), 6u);
    EXPECT_EQ(list->getItems().size(), 6u);
}

TEST_F(ItemBarTest, RowCountAndEmptyRange) {
    struct Case {
        int last, columns, rows;
    };
    // Rows are rounded up: 7 items in 3 columns need 3 rows, 6 need exactly 2, and an empty range
    // needs none. The list is never loaded here, so the answer needs only the adapter's range.
    for (const Case& c : {Case{7, 3, 3}, Case{6, 3, 2}, Case{6, 1, 6}, Case{0, 1, 0}}) {
        ESScrollView* list = ESScrollView::create();
        list->setItemAdapter(ESUnitAdapter::create(kIcons, 1, c.last));
        EXPECT_EQ(list->getRowNumber(c.columns), c.rows) << c.last << " items in " << c.columns;
    }

    ESScrollView* empty = build(1, 0);
    EXPECT_EQ(host.countLog("unit count error, please check"), 2) << "once per load";
    EXPECT_TRUE(empty->getItems().empty());
    EXPECT_EQ(empty->getInnerContainer()->getChildrenCount(), 0u);
}

TEST_F(ItemBarTest, TappingAUnitReportsItOnceWithItsItemNumber) {
    build(1, 6);
    // With the container at 0, x 320 is the centre of place 1, which is item 2. The next tap, at x
    // 430, hits place 2, item 3, 30 below its centre.
    host.tap(Point(320, 480));
    EXPECT_EQ(tapped, std::vector<int>{2});
    EXPECT_EQ(host.countLog("2 btn"), 1);
    host.tap(Point(430, 450));
    EXPECT_EQ(tapped, (std::vector<int>{2, 3}));
}

TEST_F(ItemBarTest, TapWithoutCallbackIsOnlyLogged) {
    ESScrollView* list = build(1, 6);
    list->getItemAdapter()->unitTouchCall = nullptr;
    host.tap(Point(320, 480));
    EXPECT_EQ(host.countLog("2 btn"), 1);
    EXPECT_TRUE(tapped.empty());
}

TEST_F(ItemBarTest, DragAcrossUnitsScrollsAndTapsNothing) {
    ESScrollView* list = build(1, 6);
    // The finger moves 220 to the left, which stays inside the range of -330 to 0, so the
    // container follows it exactly and no bounce comes in. Item 4 then has its centre at 210 + 330
    // - 220 = 320, where the tap below finds it.
    host.drag(Point(320, 480), Point(100, 480), 10);
    EXPECT_FLOAT_EQ(containerX(list), -220.f);
    EXPECT_TRUE(tapped.empty());
    for (const std::string& line : host.logLines())
        EXPECT_EQ(line.find(" btn"), std::string::npos) << "no tap is logged after a drag: " << line;

    host.tap(Point(320, 480));  // the units moved along with the container
    EXPECT_EQ(tapped, std::vector<int>{4});
}

// The scroll hint: the list jumps to its right end and takes no touches until 1.1 s later, when it
// comes back on and `done` runs, 0.4 s before the scroll back to the left end has finished.
TEST_F(ItemBarTest, ScrollHintTakesNoTouchesFor1Point1Seconds) {
    ESScrollView* list = build(1, 6);
    int done = 0;
    list->show([&done] { ++done; });
    EXPECT_FLOAT_EQ(containerX(list), -330.f) << "at the right end at once";
    host.tap(Point(320, 480));
    host.step();
    // Stops at 1.0 s, just short of the moment when input returns, so this tap must still be
    // ignored.
    host.advance(1.0);
    host.tap(Point(320, 480));
    EXPECT_TRUE(tapped.empty());
    EXPECT_EQ(done, 0);
    EXPECT_LT(containerX(list), 0.f);

    host.advance(0.1);
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(list->isEnabled());
    EXPECT_LT(containerX(list), -1.f) << "still scrolling back";
    // Takes the total to 1.55 s, past the end of the scroll at 1.5 s; done must not run a second
    // time on arrival.
    host.advance(0.45);
    EXPECT_FLOAT_EQ(containerX(list), 0.f) << "back at the left end";
    EXPECT_EQ(done, 1);
    host.tap(Point(320, 480));
    EXPECT_EQ(tapped, std::vector<int>{2});
}

// Centring: the container moves to (-deltaX, 0), deltaX = (index - first) marginX - width/2 +
// marginX/2, not clamped to the scroll range; the answer is where the unit ends, the list's centre.
TEST_F(ItemBarTest, ScrollToIdxCentresTheItemAndSwitchesInputOffMeanwhile) {
    struct Case {
        int index;
        float containerX;
    };
    // By the formula above, item 1 gives 0 - 165 + 55 = -110, so the container goes to +110. Item
    // 6 gives 550 - 110 = 440, which takes it to -440, beyond the usual right end of -330.
    for (const Case& c : {Case{1, 110}, Case{4, -220}, Case{6, -440}}) {
        SCOPED_TRACE(c.index);
        ESScrollView* list = build(1, 6);
        // The log and the taps are cleared on each pass, so that the "after" line and the tap of
        // the previous item cannot satisfy the checks for this one.
        host.clearLog();
        tapped.clear();
        const Point end = list->scrollToIdx(c.index, 0.5f);
        EXPECT_LT(end.distance(Point(320, 480)), 0.01f);
        host.step();
        host.advance(0.25);
        host.tap(Point(320, 480));
        EXPECT_TRUE(tapped.empty()) << "no touches during the move";
        host.advance(0.25);
        EXPECT_FLOAT_EQ(containerX(list), c.containerX);
        EXPECT_EQ(list->getInnerContainerPosition().y, 0.f);
        EXPECT_TRUE(host.logContains("after 320.000000")) << "the live unit stands in the middle";
        host.tap(Point(320, 480));
        EXPECT_EQ(tapped, std::vector<int>{c.index});
        // The next list is built at the same place, so this one has to go or both would compete
        // for the taps.
        list->removeFromParent();
    }
}

TEST_F(ItemBarTest, ScrollToIdxOutsideTheRangeOrOnAVerticalListMovesNothing) {
    // 0 and 7 lie directly outside the range 1 to 6. The call still returns a usable point, the
    // list's centre, but starts no action.
    for (int index : {0, 7, -100}) {
        ESScrollView* list = build(1, 6);
        const Point end = list->scrollToIdx(index, 0.5f);
        EXPECT_LT(end.distance(Point(320, 480)), 0.01f) << index;
        EXPECT_EQ(list->getInnerContainer()->getNumberOfRunningActions(), 0u);
        list->removeFromParent();
    }
    ESScrollView* list = build(1, 6);
    list->setDirection(ui::ScrollView::Direction::VERTICAL);
    EXPECT_LT(list->scrollToIdx(3, 0.5f).distance(Point(320, 480)), 0.01f);
    host.step();
    // Longer than the 0.5 s asked for, so a move started by mistake would have finished and shown
    // up in the container's position and the log.
    host.advance(0.6);
    EXPECT_EQ(containerX(list), 0.f);
    EXPECT_FALSE(host.logContains("after "));
    host.tap(Point(320, 480));
    EXPECT_EQ(tapped, std::vector<int>{2}) << "the list stays enabled";
}

// Real pixels: the unit in the middle shows its own picture; the inner container is wider than the
// list, and the units beyond its window are clipped away.
TEST_F(ItemBarTest, UnitsAreDrawnInsideTheListWindowOnly) {
    // The empty scene is the reference: a probe equal to it means that nothing of the list was
    // drawn there.
    const Pixels blank = frame();
    build(1, 6);
    const Pixels px = frame();
    Image icon;
    ASSERT_TRUE(icon.load("res/cake_pop/icon_decoration/icon_candies/icon_candies2.png"));
    const Color4B centre = icon.pixelAt(60, 60);
    ASSERT_EQ(centre.a, 255);
    EXPECT_TRUE(testing::near(px.probe(Point(320, 480)), centre, 16)) << "the picture's middle (a gradient)";
    // Item 4 has its centre at 210 + 330 = 540, past the right edge of the window at 485. Item 3
    // at 430 is inside and must differ from the blank frame.
    EXPECT_EQ(px.probe(Point(540, 480)), blank.probe(Point(540, 480))) << "unit 4 lies beyond the window";
    EXPECT_NE(px.probe(Point(430, 480)), blank.probe(Point(430, 480)));
}

TEST_F(ItemBarTest, GridLayoutPutsTheFirstRowAtTheTop) {
    ESScrollView* list = ESScrollView::create();
    list->setItemAdapter(ESUnitAdapter::create(kIcons, 1, 7));
    list->setDirection(ui::ScrollView::Direction::VERTICAL);
    list->setMarginX(10);
    list->setMarginY(20);
    list->loadScrollView(3);
    // In a vertical list the margins are gaps added to the unit size, not the pitch: 120 + 10 =
    // 130 across and 120 + 20 = 140 up. Seven units in three columns make three rows, and the
    // list's own width leaves out the last gap.
    EXPECT_EQ(list->getContentSize(), Size(130 * 3 - 10, 140 * 3));
    EXPECT_EQ(list->getInnerContainerSize(), Size(130 * 3, 140 * 3));
    ASSERT_EQ(list->getItems().size(), 7u);
    // y grows upwards, so the first row gets the largest y: 60 + 2 * 140 = 340. Place 5 is the
    // third column of the second row, at x 60 + 2 * 130 = 320.
    EXPECT_EQ(list->getItems().at(0)->getPosition(), Point(60, 60 + 280));
    EXPECT_EQ(list->getItems().at(5)->getPosition(), Point(320, 60 + 140));
    EXPECT_EQ(list->getItems().at(6)->getPosition(), Point(60, 60));
    EXPECT_EQ(list->getItems().at(6)->getTag(), 6) << "numbered by place from 0";
}

TEST_F(ItemBarTest, RemoveItemSlidesTheLaterUnitsLeft) {
    ESScrollView* list = build(1, 4);
    ui::Widget* second = list->getItems().at(1);
    list->removeItem(second);
    EXPECT_EQ(list->getItems().size(), 3u);
    // The container shrinks to 3 * 110 at once, while the later units need time to slide from 275
    // and 385 to 165 and 275; hence the wait before their positions are read.
    EXPECT_EQ(list->getInnerContainerSize(), Size(330, 110));
    host.step();
    host.advance(0.2);
    EXPECT_EQ(list->getItems().at(0)->getPosition(), Point(55, 55));
    EXPECT_EQ(list->getItems().at(1)->getPosition(), Point(165, 55));
    EXPECT_EQ(list->getItems().at(2)->getPosition(), Point(275, 55));
}

}  // namespace
}  // namespace eng
