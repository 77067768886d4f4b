// The looping page view under finger drags: three real pages show any number of logical pages,
// turning past the last shows the first again, a short drag turns back, and the page on screen is
// painted by the show callback.
#include <utility>
#include <vector>

#include "component/makeComponent/basicComponent/CCyclePageView.h"
#include "game/component/second/SecondFixture.h"

namespace eng {
namespace {

using ui::Layout;
using ui::PageView;

const Point kViewOrigin(220, 430);  // a 200 x 100 view: world 220..420, 430..530
const Point kViewCentre(320, 480);

Color4B pageColour(unsigned index) { return Color4B(static_cast<uint8_t>(60 + 60 * index), 30, 200, 255); }

class CyclePageViewTest : public SecondTest {
protected:
    CCyclePageView* pageView(long pages, PageView::Direction dir = PageView::Direction::HORIZONTAL) {
        CCyclePageView* view = CCyclePageView::create();
        view->setContentSize(Size(200, 100));
        view->setDirection(dir);
        view->setPosition(kViewOrigin);
        view->showPageCall = [this](Layout* page, unsigned index) {
            shown.emplace_back(page, index);
            page->setBackgroundColor(pageColour(index));
        };
        scene->addChild(view);
        view->SetPageSize(pages);
        host.step();
        return view;
    }

    // A drag of the pages by `by` from the view's centre, then time for the 0.2 s turn.
    void dragPages(const Point& by) {
        host.drag(kViewCentre - by * 0.5f, kViewCentre + by * 0.5f, 10);
        host.advance(0.3);
    }

    bool onScreen(unsigned index) {
        host.step();
        return testing::near(testing::readFrame().probe(kViewCentre), pageColour(index), 3);
    }

    std::vector<std::pair<Layout*, unsigned>> shown;
};

TEST_F(CyclePageViewTest, TurningPastTheLastPageShowsTheFirstAndBackAgain) {
    CCyclePageView* view = pageView(3);
    // From the start the shown page and both neighbours show their logical pages.
    EXPECT_EQ(view->getCurPage()->getTag(), 0);
    EXPECT_EQ(view->getNextPage()->getTag(), 1);
    EXPECT_EQ(view->getPrevPage()->getTag(), 2);
    EXPECT_TRUE(onScreen(0));

    for (long expected : {1L, 2L, 0L}) {
        dragPages(Point(-140, 0));
        EXPECT_EQ(view->getCurrentPageIndex(), expected);
        EXPECT_EQ(view->getCurPage()->getTag(), expected);
        EXPECT_FLOAT_EQ(view->getCurPage()->getPositionX(), 0.f);
        EXPECT_FLOAT_EQ(view->getNextPage()->getPositionX(), 200.f);
        EXPECT_FLOAT_EQ(view->getPrevPage()->getPositionX(), -200.f);
        EXPECT_TRUE(onScreen(static_cast<unsigned>(expected)));
    }
    dragPages(Point(140, 0));
    EXPECT_EQ(view->getCurrentPageIndex(), 2);
    EXPECT_TRUE(onScreen(2));
    EXPECT_EQ(view->getChildrenCount(), 3u);  // still three real pages
}

TEST_F(CyclePageViewTest, ADragShortOfHalfAPageTurnsBackWithoutRecycling) {
    CCyclePageView* view = pageView(3);
    Layout* cur = view->getCurPage();
    dragPages(Point(-80, 0));
    EXPECT_EQ(view->getCurrentPageIndex(), 0);
    EXPECT_EQ(view->getCurPage(), cur);
    EXPECT_FLOAT_EQ(cur->getPositionX(), 0.f);
    EXPECT_TRUE(onScreen(0));
}

TEST_F(CyclePageViewTest, WithOneLogicalPageEveryTurnShowsPageZeroAgain) {
    CCyclePageView* view = pageView(1);
    shown.clear();
    dragPages(Point(-140, 0));
    EXPECT_EQ(view->getCurrentPageIndex(), 0);
    ASSERT_FALSE(shown.empty());
    for (const auto& s : shown) EXPECT_EQ(s.second, 0u);
    EXPECT_TRUE(onScreen(0));
}

TEST_F(CyclePageViewTest, AVerticalViewMirrorsTheHorizontalOne) {
    CCyclePageView* view = pageView(4, PageView::Direction::VERTICAL);
    EXPECT_FLOAT_EQ(view->getNextPage()->getPositionY(), 100.f);  // the next page lies above
    dragPages(Point(0, -70));  // pulling the pages down brings the next one in
    EXPECT_EQ(view->getCurrentPageIndex(), 1);
    EXPECT_FLOAT_EQ(view->getCurPage()->getPositionY(), 0.f);
    EXPECT_TRUE(onScreen(1));
    dragPages(Point(0, 70));
    dragPages(Point(0, 70));
    EXPECT_EQ(view->getCurrentPageIndex(), 3);
    EXPECT_TRUE(onScreen(3));
}

TEST_F(CyclePageViewTest, WithoutLogicalPagesDragsDoNothing) {
    CCyclePageView* view = pageView(0);
    dragPages(Point(-140, 0));
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(view->getCurrentPageIndex(), 0);
    EXPECT_FLOAT_EQ(view->getCurPage()->getPositionX(), 0.f);
}

}  // namespace
}  // namespace eng
