// The decorating screen as a child sees it: a frame saved for a look (build/screens/), the corner
// buttons, the category row and the dessert clear of each other, every control answering a tap at
// its centre, and the leave dialog's text inside its box.
#include <filesystem>

#include "engine/render/Label.h"
#include "framework/QorMoreGameButton.h"
#include "game/scene/make_utils/DecorationFixture.h"
#include "scene/baseScene/DialogLayer.h"

namespace eng {
namespace {

// Plays the decorating screen in three window shapes and checks its geometry in world coordinates.
// The boxes of the controls are gathered in one named list and compared in pairs, then taps on the
// categories and items show that they react where they are drawn. A second test holds the leave
// dialog's text against its box and buttons. worldBox brings nodes with different parents into the
// same space, and two frames are saved as pictures to look at.
class ScreenLayoutTest : public DecorationTest {
protected:
    void SetUp() override {
        DecorationTest::SetUp();
        if (IsSkipped()) return;
        ASSERT_TRUE(HeadlessGL::ensure(640, 960)) << "no headless GL context";
    }
    // Creates the folder when needed, as an existing one is no error for create_directories, and
    // returns the full path for the picture.
    static std::string shot(const std::string& name) {
        const std::string dir = std::string(DOVRIN_BINARY_DIR) + "/screens/";
        std::filesystem::create_directories(dir);
        return dir + name;
    }
    // A bounding box is in the parent's coordinates, so the parent converts its two corners and
    // the node must have one. Two corners are enough as long as no ancestor is rotated or
    // mirrored.
    static Rect worldBox(const Node* n) {
        const Rect box = n->getBoundingBox();
        const Point a = n->getParent()->convertToWorldSpace(box.origin);
        const Point b = n->getParent()->convertToWorldSpace(Point(box.getMaxX(), box.getMaxY()));
        return Rect(a.x, a.y, b.x - a.x, b.y - a.y);
    }
};

TEST_F(ScreenLayoutTest, ControlsStandClearOfEachOtherAndEachAnswersATapAtItsCentre) {
    for (WindowPreset preset : {WindowPreset::Portrait640x960, WindowPreset::Tall640x1136, WindowPreset::Wide720x960}) {
        TestDecScene* layer = open(preset);
        host.advance(1.0);
        // Category 1 is the sprinkle one. The 2 s let its bar come in before item() searches the
        // open bar, and the tap on the ball then drops sprinkles for the saved frame.
        host.tap(centre(layer->_typeButtons[1]));
        host.advance(2.0);
        host.tap(centre(item(layer, 2)));
        host.tap(layer->ball->convertToWorldSpace(Point(132, 290)));
        host.advance(1.0);
        // The file name is fixed, so a frame from another preset would overwrite this one.
        if (preset == WindowPreset::Portrait640x960) {
            ASSERT_TRUE(testing::saveFramePng(shot("decorating.png")));
        }

        std::vector<std::pair<std::string, Rect>> controls = {
            {"next", worldBox(layer->getNextButton())},
            {"reset", worldBox(layer->getResetButton())},
            {"ball", worldBox(layer->ball)},
        };
        for (Node* child : layer->getChildren()) {
            if (auto* b = dynamic_cast<ui::Button*>(child); b && b->getNormalPicture() == "ui/tap/home_btn.png")
                controls.push_back({"home", worldBox(b)});
            if (auto* more = dynamic_cast<QorMoreGameButton*>(child)) {
                // Its box is built from the button size around the position, which takes the
                // position as the centre and the layer as unshifted in the world.
                const Size s = more->getButtonSize();
                const Point c = more->getPosition();
                controls.push_back({"more", Rect(c.x - s.width / 2, c.y - s.height / 2, s.width, s.height)});
            }
        }
        for (size_t i = 0; i < layer->_typeButtons.size(); ++i)
            controls.push_back({"category " + std::to_string(i), worldBox(layer->_typeButtons[i])});
        const Rect visible = CMVisibleRect::getVisibleRect();
        // Starting j at i + 1 compares a pair once and never a control with itself. Only the
        // centre has to be visible, so a control may reach over the edge.
        for (size_t i = 0; i < controls.size(); ++i) {
            const Rect& a = controls[i].second;
            EXPECT_TRUE(visible.containsPoint(Point(a.getMidX(), a.getMidY()))) << controls[i].first;
            for (size_t j = i + 1; j < controls.size(); ++j)
                EXPECT_FALSE(a.intersectsRect(controls[j].second)) << controls[i].first << " / " << controls[j].first;
        }

        // Every category answers at its centre, and every item fully inside the list.
        for (size_t i = layer->_typeButtons.size(); i-- > 0;) {
            // Category 1 is open when the loop starts at the last index, so the taps on 3, 2, 1
            // and 0 are real changes and no old tag can pass. Category 0 stays open for the item
            // taps below.
            host.tap(centre(layer->_typeButtons[i]));
            host.advance(0.1);
            EXPECT_EQ(layer->_selectedTypeTag, static_cast<int>(i));
        }
        host.advance(2.0);
        const Rect list = worldBox(layer->_itemScrollView);
        for (ui::Widget* w : layer->_itemScrollView->getItems()) {
            const Rect box = worldBox(w);
            // An item cut off at the side may have its centre outside the list, where a tap would
            // not reach it.
            if (box.getMinX() < list.getMinX() || box.getMaxX() > list.getMaxX()) continue;
            host.tap(centre(w));
            EXPECT_EQ(layer->items.back(), w->getTag());
        }
    }
}

TEST_F(ScreenLayoutTest, TheLeaveDialogsTextFitsItsBox) {
    open();
    host.pressBack();
    host.advance(0.8);
    ASSERT_TRUE(testing::saveFramePng(shot("decorating_leave.png")));
    // The cast gives null both for no dialog and for a node of another type, so one assertion
    // covers the two.
    auto* box = dynamic_cast<DialogLayer*>(dialog());
    ASSERT_NE(box, nullptr);
    const Rect text = worldBox(box->getMessageLabel());
    const Rect frame = worldBox(box->getBoxSprite());
    EXPECT_GE(text.getMinX(), frame.getMinX());
    EXPECT_LE(text.getMaxX(), frame.getMaxX());
    EXPECT_GE(text.getMinY(), frame.getMinY());
    EXPECT_LE(text.getMaxY(), frame.getMaxY());
    for (const char* name : {DialogLayer::kYesButtonName, DialogLayer::kNoButtonName})
        EXPECT_FALSE(text.intersectsRect(worldBox(TestHost::findByName(box, name)))) << name;
}

}  // namespace
}  // namespace eng
