// The item picker: building it from the two records, the slide-in and the scroll hint's input-off
// time, taps on items (callback, sound, selection mark), rebuilding and removing it.
#include <string>
#include <vector>

#include "BaseSceneFixture.h"
#include "core/ESScrollView.h"
#include "engine/render/Sprite.h"

using namespace eng;

namespace {

const std::string kChoose = "sound/sound1/choose.mp3";
const std::string kIcons = "res/cake_pop/step2_coloring/coloring_bottle/icon_coloring_bottle%d.png";
const std::string kMark = "ui/dec/bg_chick.png";
const Point kRest(320.f, 150.f);
const Point kStart(320.f, 300.f);

_DecorationConfig colours(int first = 1, int last = 12) {
    return _DecorationConfig("dovrincakepop", "color", "", "", kIcons,
                             "res/cake_pop/step2_coloring/coloring_bottle/coloring_bottle%d.png", first, last, 10);
}

// 600 x 200 around the rest point; item k (from 0) centred at x = 80 + 120 k once scrolled home.
_ScrollViewConfig geometry(const std::string& mark = kMark) {
    return _ScrollViewConfig(Size(600.f, 200.f), "ui/dec/bg.png", mark, kRest, kStart, 120.f);
}

}  // namespace

class MakeBasePickerTest : public MakeBaseSceneTest {
protected:
    void build(bool animate, const std::string& mark = kMark) {
        layer->createScrollView(
            colours(), [this](ui::Widget* item) { tapped.push_back(item->getTag()); }, geometry(mark), animate);
        ASSERT_NE(layer->_pickerList, nullptr);
    }
    ui::Widget* item(int tag) const {
        for (ui::Widget* w : layer->_pickerList->getItems())
            if (w->getTag() == tag) return w;
        return nullptr;
    }
    // The scroll hint: input back on at 1.1 s, the scroll back over at 1.5 s after its first step.
    void waitForHint() { host.advance(1.5 + TestHost::kFrame); }
    void tapItem(int tag) { host.tap(worldCentre(item(tag))); }

    std::vector<int> tapped;
};

TEST_F(MakeBasePickerTest, BuildsTheBarFromBothRecords) {
    build(false);
    Node* picker = layer->_pickerNode;
    ESScrollView* list = layer->_pickerList;
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->getParent(), layer->getUILayer());
    EXPECT_EQ(picker->getLocalZOrder(), 0);
    EXPECT_EQ(picker->getPosition(), kRest);
    EXPECT_EQ(list->getParent(), picker);
    EXPECT_EQ(list->getLocalZOrder(), 2);
    EXPECT_EQ(list->getAnchorPoint(), Point(0.5f, 0.5f));
    EXPECT_EQ(list->getPosition(), Point(0.f, 0.f));
    EXPECT_EQ(list->getDirection(), ui::ScrollView::Direction::HORIZONTAL);
    EXPECT_EQ(list->getContentSize(), Size(600.f, 200.f));
    EXPECT_EQ(list->getMarginX(), 120);
    EXPECT_EQ(list->getMarginY(), 200);

    Sprite* bar = nullptr;
    for (Node* child : picker->getChildren())
        if (auto* s = dynamic_cast<Sprite*>(child)) bar = s;
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getLocalZOrder(), 0);
    EXPECT_EQ(bar->getContentSize(), Size(600.f, 150.f));

    ASSERT_EQ(list->getItems().size(), 12u);
    int tag = 1;
    for (ui::Widget* w : list->getItems()) {
        EXPECT_EQ(w->getTag(), tag++);
        EXPECT_FLOAT_EQ(w->getScale(), 0.8f);
    }
    EXPECT_EQ(layer->_selectMarkPath, kMark);
    EXPECT_EQ(layer->_pickerStartPosition, kStart);
    waitForHint();
    EXPECT_EQ(list->getInnerContainerPosition().x, 0.f) << "the hint ends back at the first item";
}

// Animated: the bar slides from the start point to its rest in 0.3 s. Either way the scroll hint
// runs at once and the items take no tap until 1.1 s after it starts.
TEST_F(MakeBasePickerTest, SlideInAndTheHintsInputOffTime) {
    for (bool animate : {true, false}) {
        SCOPED_TRACE(animate ? "animated" : "not animated");
        tapped.clear();
        build(animate);
        EXPECT_EQ(layer->_pickerNode->getPosition(), animate ? kStart : kRest);
        EXPECT_EQ(layer->_pickerList->getInnerContainerPosition().x, layer->_pickerList->getMinContainerPosition().x)
            << "the hint starts at the far end";
        host.advance(0.15 + TestHost::kFrame);
        if (animate) {
            EXPECT_NEAR(layer->_pickerNode->getPositionY(), (kStart.y + kRest.y) / 2.f, 0.5f);
        }
        host.advance(0.15);
        EXPECT_EQ(layer->_pickerNode->getPosition(), kRest);

        host.advance(0.75);  // 1.05 s: input still off, item 1 already back in view
        tapItem(1);
        EXPECT_TRUE(tapped.empty());
        host.advance(0.1);  // 1.15 s: on again
        tapItem(1);
        EXPECT_EQ(tapped, (std::vector<int>{1}));
    }
}

TEST_F(MakeBasePickerTest, TapReportsTheItemAndMovesTheMark) {
    build(false);
    waitForHint();
    AudioRecording::clear();
    host.clearLog();

    tapItem(5);
    EXPECT_EQ(tapped, (std::vector<int>{5}));
    EXPECT_EQ(effects(), (std::vector<std::string>{kChoose}));
    EXPECT_TRUE(host.logContains("5 btn"));
    ASSERT_NE(layer->_selectMark, nullptr);
    EXPECT_EQ(layer->_selectMark->getParent(), item(5));
    EXPECT_EQ(layer->_selectMark->getLocalZOrder(), -1);
    const Size size = item(5)->getContentSize();
    EXPECT_EQ(layer->_selectMark->getPosition(), Point(size.width / 2.f, size.height / 2.f));
    EXPECT_EQ(layer->_selectedItem, item(5));

    tapItem(2);
    EXPECT_EQ(tapped, (std::vector<int>{5, 2}));
    EXPECT_EQ(layer->_selectMark->getParent(), item(2));
    EXPECT_EQ(item(5)->getChildrenCount(), 1u) << "only the button is left on item 5";
    EXPECT_EQ(layer->_selectedItem, item(2));
}

// A drag along the bar scrolls it and reports no tap.
TEST_F(MakeBasePickerTest, DragScrollsWithoutATap) {
    build(false);
    waitForHint();
    ui::ScrollView::setInertiaAllowed(false);
    host.drag(worldCentre(item(4)), worldCentre(item(4)) + Point(-200.f, 0.f));
    EXPECT_TRUE(tapped.empty());
    EXPECT_LT(layer->_pickerList->getInnerContainerPosition().x, -100.f);
}

TEST_F(MakeBasePickerTest, WithoutAMarkPictureNoMarkIsMade) {
    build(false, "");
    waitForHint();
    tapItem(3);
    EXPECT_EQ(tapped, (std::vector<int>{3}));
    EXPECT_EQ(layer->_selectMark, nullptr);
    EXPECT_EQ(item(3)->getChildrenCount(), 1u);
}

// A second picker replaces the first at once; the mark made for the first is reused.
TEST_F(MakeBasePickerTest, RebuildingRemovesTheOldPickerAndKeepsTheMark) {
    build(false);
    waitForHint();
    tapItem(1);
    Sprite* mark = layer->_selectMark;
    ASSERT_NE(mark, nullptr);
    RefPtr<Node> oldPicker(layer->_pickerNode);

    build(true);
    EXPECT_EQ(oldPicker->getParent(), nullptr);
    EXPECT_NE(layer->_pickerNode, oldPicker.get());
    oldPicker = nullptr;  // the old picker and its items go; the scene's mark stays
    EXPECT_EQ(mark->getParent(), nullptr);
    waitForHint();
    tapItem(4);
    EXPECT_EQ(layer->_selectMark, mark);
    EXPECT_EQ(mark->getParent(), item(4));
}

// Animated removal slides the bar back to its start and leaves it working; the plain removal
// takes it away at once.
TEST_F(MakeBasePickerTest, RemoveAnimatedOrAtOnce) {
    build(false);
    waitForHint();
    layer->removeScrollView(true);
    host.advance(0.3 + TestHost::kFrame);
    ASSERT_NE(layer->_pickerNode, nullptr);
    EXPECT_EQ(layer->_pickerNode->getPosition(), kStart);
    EXPECT_NE(layer->_pickerList, nullptr);
    tapItem(2);
    EXPECT_EQ(tapped, (std::vector<int>{2}));

    RefPtr<Node> picker(layer->_pickerNode);
    const Point at = worldCentre(item(3));
    layer->removeScrollView(false);
    EXPECT_EQ(layer->_pickerNode, nullptr);
    EXPECT_EQ(layer->_pickerList, nullptr);
    EXPECT_EQ(layer->_selectedItem, nullptr);
    EXPECT_EQ(picker->getParent(), nullptr);
    host.tap(at);
    EXPECT_EQ(tapped.size(), 1u);
    layer->removeScrollView(false);  // nothing left: nothing happens
    layer->removeScrollView(true);
}
