// The message dialog on a running scene, driven through the real dispatcher with the generated
// box and button pictures: where it sits, what its buttons do and when, and that nothing below it
// takes a touch while it is open.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "engine/events/EventListener.h"
#include "engine/render/Label.h"
#include "engine/render/LayerColor.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "game/core/ui/GameUiFixture.h"
#include "scene/baseScene/DialogLayer.h"

namespace eng {
namespace {

// Dialogs here are opened either through open() or by calling showWithMessage directly, and time
// moves only when a test steps or advances the host. A test can therefore stop in the middle of
// the growth or the shrink and look at the box. The two callbacks only raise the fixture's
// counters, so a closing is checked from two sides: which counter rose, and whether the scene
// still holds a child with the dialog's tag. Button positions are read from the live box, whose
// scale changes while it is animated, so they have to be taken at the moment that matters.
const char* const kLeaveMessage =
    "Are you sure \nyou want to return to \nthe main menu? \nYour current progress \nwill be lost.";

class DialogTest : public GameUiTest {
protected:
    // The returned pointer is plain: the scene holds the dialog, so a test that still needs it
    // after closing must take its own reference first.
    DialogLayer* open(bool animateClose = true, bool single = false, float fontSize = 35.f) {
        DialogLayer* d = DialogLayer::showWithMessage(
            kLeaveMessage, [this] { ++yes; }, [this] { ++no; }, scene, fontSize, animateClose, single);
        settle(0.5);  // the box has finished growing
        // Full scale matters to callers: they turn button positions into screen points, and a
        // point taken during the growth would be off once the box is larger.
        EXPECT_FLOAT_EQ(d->getBoxSprite()->getScale(), 1.f);
        return d;
    }
    // A missing button comes back as null, since a static_cast of null stays null. The
    // single-button test relies on this. The type itself is not checked.
    ui::Button* button(DialogLayer* d, const char* name) const {
        return static_cast<ui::Button*>(d->getBoxSprite()->getChildByName(name));
    }
    // An action started now takes its first step (of no time) in the next frame; then `seconds`.
    void settle(double seconds) {
        host.step();
        host.advance(seconds);
    }
    // Looks the dialog up by tag instead of through a saved pointer, so it can be asked after the
    // dialog has been destroyed.
    bool isOpen() const { return scene->getChildByTag(DialogLayer::kDialogTag) != nullptr; }

    // GoogleTest builds a new fixture for each test, so both counters start at 0. A test that
    // opens several dialogs has to reset them itself.
    int yes = 0;
    int no = 0;
};

TEST_F(DialogTest, OpensOnTheContainerWithTheBoxMessageAndButtonsInPlace) {
    // Does not use open(), which would let the box finish growing before the starting scale of 0
    // could be seen.
    DialogLayer* d = DialogLayer::showWithMessage(kLeaveMessage, nullptr, nullptr, scene, 35.8f, true, false);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->getParent(), scene);
    // The literal pins the tag's value. isOpen() uses the constant and would follow a change
    // without failing.
    EXPECT_EQ(scene->getChildByTag(129), d);
    EXPECT_EQ(d->getLocalZOrder(), 100);
    EXPECT_EQ(d->getBoxSprite()->getScale(), 0.f) << "the box starts at scale 0";

    auto* dim = dynamic_cast<LayerColor*>(d->getChildren().at(0));
    ASSERT_NE(dim, nullptr);
    EXPECT_EQ(dim->getLocalZOrder(), 1);
    EXPECT_EQ(dim->getColor(), Color3B(0, 0, 0));
    EXPECT_EQ(dim->getOpacity(), 200);

    Sprite* box = d->getBoxSprite();
    EXPECT_EQ(box->getParent(), dim);
    EXPECT_EQ(box->getLocalZOrder(), 2);
    EXPECT_EQ(world(box), Point(320, 480));
    const Size boxSize = box->getContentSize();
    EXPECT_EQ(boxSize, Size(564, 540)) << "the generated box";

    Label* label = d->getMessageLabel();
    EXPECT_EQ(label->getString(), kLeaveMessage);
    // Positions are in the box's own space, from its lower-left corner: 564 / 2 gives x = 282.
    EXPECT_EQ(label->getPosition(), Point(boxSize.width / 2, 370));
    EXPECT_EQ(label->getFontSize(), 35) << "the fraction of the font size is dropped";
    EXPECT_EQ(label->getFontFile(), "ui/font/Chewy.ttf");
    EXPECT_EQ(label->getTextColor(), Color4B(119, 60, 40, 255));
    // 564 - 100 leaves 464 for a line of text.
    EXPECT_EQ(label->getMaxLineWidth(), boxSize.width - 100);
    EXPECT_TRUE(label->isLineBreakWithoutSpace());
    EXPECT_EQ(label->getHorizontalAlignment(), TextHAlignment::CENTER);
    // The message holds four line breaks, so five lines also means that no line was too wide and
    // wrapped again.
    EXPECT_EQ(label->getStringNumLines(), 5);

    EXPECT_EQ(button(d, "yes")->getPosition(), Point(147, 71));
    EXPECT_EQ(button(d, "yes")->getNormalPicture(), "ui/popup/yes_btn.png");
    EXPECT_EQ(button(d, "yes")->getPressedPicture(), "");
    EXPECT_EQ(button(d, "no")->getPosition(), Point(398, 70));
    EXPECT_EQ(button(d, "no")->getNormalPicture(), "ui/popup/no_btn.png");

    settle(0.25);
    // Elastic growth may overshoot, so the scale is only required to be past 0.5 and not exactly
    // 1; an upper limit of 1 could fail.
    EXPECT_GT(box->getScale(), 0.5f) << "elastic growth is under way";
    EXPECT_NE(box->getScale(), 1.f);
    host.advance(0.25);
    EXPECT_FLOAT_EQ(box->getScale(), 1.f) << "fully grown after 0.5 s";
}

TEST_F(DialogTest, SingleFormHasOneOkButtonThatRunsTheYesCallback) {
    DialogLayer* d = open(true, true, 40.f);
    EXPECT_EQ(button(d, "no"), nullptr);
    // The single button keeps the name "yes" and differs only in picture and place, which is why
    // the yes callback answers it.
    ui::Button* ok = button(d, "yes");
    EXPECT_EQ(ok->getNormalPicture(), "ui/popup/ok_btn.png");
    EXPECT_EQ(ok->getPosition(), Point(268, 70));
    EXPECT_EQ(d->getMessageLabel()->getFontSize(), 40);

    host.tap(world(ok));
    settle(0.3);
    EXPECT_EQ(yes, 1);
    EXPECT_FALSE(isOpen());
}

// Yes and no, each with animated closing: the event at touch begin, the callback only after the
// 0.3 s shrink, then the dialog is gone.
TEST_F(DialogTest, ButtonTapPostsTheIgnoreEventAtOnceAndCallsBackAfterTheShrink) {
    for (const char* which : {"yes", "no"}) {
        SCOPED_TRACE(which);
        yes = no = 0;
        int* posted = countEvent("CSIgnoreTouchOnceNotification");
        DialogLayer* d = open();
        // The scene lets go of the dialog when it closes, yet its parent is read afterwards; this
        // reference keeps it alive until the end of the pass.
        RefPtr<DialogLayer> keep(d);
        // Taken once at full size, so that begin and end hit the same point.
        const Point p = world(button(d, which));

        host.touchBegin(0, p);
        EXPECT_EQ(*posted, 1) << "posted when the touch begins";
        host.touchEnd(0, p);
        EXPECT_EQ(*posted, 1);
        EXPECT_EQ(yes + no, 0) << "no callback before the box has shrunk";
        // 0.25 s of the 0.3 s shrink: the box is small but still there. The further 0.05 s below
        // completes it.
        settle(0.25);
        EXPECT_EQ(yes + no, 0);
        EXPECT_TRUE(isOpen());
        EXPECT_LT(d->getBoxSprite()->getScale(), 0.5f);
        host.advance(0.05);
        EXPECT_EQ(yes, std::string(which) == "yes" ? 1 : 0);
        EXPECT_EQ(no, std::string(which) == "no" ? 1 : 0);
        EXPECT_FALSE(isOpen());
        EXPECT_EQ(d->getParent(), nullptr);
        // Drops this pass's listener before the next pass registers its own.
        Director::getInstance()->getEventDispatcher()->removeCustomEventListeners("CSIgnoreTouchOnceNotification");
    }
}

// No time passes between the tap and the checks, so a callback put off to a later frame would fail
// here.
TEST_F(DialogTest, WithoutAnimatedClosingTheCallbackRunsAtTouchEnd) {
    DialogLayer* d = open(false);
    host.tap(world(button(d, "yes")));
    EXPECT_EQ(yes, 1);
    EXPECT_FALSE(isOpen());
}

TEST_F(DialogTest, TouchThatLeavesTheButtonBeforeLiftingRunsNothing) {
    int* posted = countEvent("CSIgnoreTouchOnceNotification");
    DialogLayer* d = open();
    const Point p = world(button(d, "yes"));
    host.touchBegin(0, p);
    // The box is 540 high around y = 480, so its lower edge is at 210 and the button's centre at
    // 210 + 71 = 281. The touch lifts at 481, well above the button.
    host.touchMove(0, p + Point(0, 200));
    host.touchEnd(0, p + Point(0, 200));
    // Longer than the 0.3 s shrink, so a closing started by mistake would have finished and shown
    // up.
    host.advance(1.0);
    EXPECT_EQ(*posted, 1);
    EXPECT_EQ(yes + no, 0);
    EXPECT_TRUE(isOpen());
}

TEST_F(DialogTest, NoTappedDuringTheShrinkOfYesNeverRuns) {
    DialogLayer* d = open();
    host.tap(world(button(d, "yes")));
    settle(0.1);
    // Must stop the test on failure, because the next line reaches through d, which may no longer
    // exist.
    ASSERT_TRUE(isOpen());
    host.tap(world(button(d, "no")));  // where the shrinking no button is now
    host.advance(1.0);
    EXPECT_EQ(yes, 1);
    EXPECT_EQ(no, 0);
    EXPECT_FALSE(isOpen());
}

// The callback takes the dialog out of the scene while the dialog is still handling the touch. It
// then raises yes through its captured pointer, which lives in the function object, so both the
// dialog's closing code and that function object have to outlast the removal.
TEST_F(DialogTest, CallbackThatClosesTheDialogItselfIsSafe) {
    DialogLayer* d = DialogLayer::showWithMessage(
        "Bye", [this] { scene->removeChildByTag(DialogLayer::kDialogTag); ++yes; }, nullptr, scene, 35, false, true);
    host.advance(0.5);
    host.tap(world(button(d, "yes")));
    EXPECT_EQ(yes, 1);
    EXPECT_FALSE(isOpen());
}

// The dim layer takes every touch that begins outside the buttons: a button and a plain listener
// below the dialog get nothing while it is open, and work again once it is closed. The screen
// outside the box is dimmed by black at alpha 200.
TEST_F(DialogTest, DimLayerSwallowsTouchesAndDarkensTheScreenBelow) {
    LayerColor* white = LayerColor::create(Color4B(255, 255, 255, 255));
    scene->addChild(white);
    int below = 0;
    ui::Button* under = ui::Button::create("ui/popup/yes_btn.png");
    under->setPosition(320, 900);  // above the box
    under->addClickEventListener([&below](Ref*) { ++below; });
    scene->addChild(under, 1);
    int plain = 0;
    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&plain](Touch*, Event*) { ++plain; return true; };
    // Tied to the white layer, which lies below the dialog's order of 100, so the dim layer gets
    // each touch first.
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, white);

    const Pixels before = frame();
    EXPECT_EQ(before.probe(Point(20, 20)), Color4B(255, 255, 255, 255));
    const Color4B buttonColour = before.probe(Point(320, 900));
    // Without a drawn button the later colour comparison would only measure dimmed white again.
    ASSERT_NE(buttonColour, Color4B(255, 255, 255, 255)) << "the button below is drawn";

    // Closing without animation lets the tap on no near the end be checked at once.
    DialogLayer* d = open(false);
    // At full size the box covers x 38 to 602 and y 210 to 750. The points are the covered button
    // above it, a bare corner of the screen, and the box's middle, away from its buttons.
    for (Point p : {Point(320, 900), Point(20, 20), Point(320, 480)}) {
        host.tap(p);
        host.step();
    }
    EXPECT_EQ(below, 0);
    EXPECT_EQ(plain, 0);
    EXPECT_EQ(yes + no, 0);
    EXPECT_TRUE(isOpen());

    const Pixels px = frame();
    EXPECT_TRUE(testing::near(px.probe(Point(20, 20)), Color4B(55, 55, 55, 255), 3)) << "black at alpha 200 over white";
    // What is left under black at alpha 200 is 55 / 255 of each channel: 255 gives 55, 100 gives
    // 21. The division drops fractions, which the tolerance of 3 absorbs.
    const auto dimmed = [](uint8_t c) { return static_cast<uint8_t>(c * 55 / 255); };
    EXPECT_TRUE(testing::near(px.probe(Point(320, 900)),
                              Color4B(dimmed(buttonColour.r), dimmed(buttonColour.g), dimmed(buttonColour.b), 255), 3))
        << "the button below is dimmed too";
    // This is height 380 - 210 = 170 in the box. Dimmed white would read about 55 here, so red
    // above 200 can only come from a box drawn over the dim layer.
    const Color4B inside = px.probe(Point(320, 380));  // between the message and the buttons
    EXPECT_GT(inside.r, 200) << "the box itself is drawn above the dim";

    host.tap(world(button(d, "no")));
    ASSERT_FALSE(isOpen());
    host.tap(Point(320, 900));
    EXPECT_EQ(below, 1) << "the screen takes touches again once the dialog is gone";
}

TEST_F(DialogTest, NullContainerIsLoggedAndAddsNothing) {
    const size_t before = scene->getChildrenCount();
    EXPECT_EQ(DialogLayer::showWithMessage("x", nullptr, nullptr, nullptr, 35, true, false), nullptr);
    EXPECT_TRUE(host.logContains("Assert failed: container must not be nil!"));
    EXPECT_EQ(scene->getChildrenCount(), before);
    host.step();
    // Zero living dialogs shows that none was built and then left behind without a parent.
    EXPECT_EQ(Ref::liveCountOf<DialogLayer>(), 0u);
}

TEST_F(DialogTest, LongMessageWrapsInsideWordsAtTheBoxWidthLess100) {
    // Has no space at all, so it can only wrap by breaking inside the word.
    const std::string longWord = "Imagewasunabletobesaved.Pleasecheckyourdevicestorageandtryagain.";
    DialogLayer* d = DialogLayer::showWithMessage(longWord, nullptr, nullptr, scene, 40, true, true);
    Label* label = d->getMessageLabel();
    EXPECT_GT(label->getStringNumLines(), 1);
    EXPECT_LE(label->getContentSize().width, d->getBoxSprite()->getContentSize().width - 100);
}

// Every message the game opens the dialog with, at its font size and in its button form.
struct GameMessage {
    // Names the case in failure output and plays no part in the checks.
    const char* where;
    const char* text;
    float fontSize;
    bool single;
};
const GameMessage kGameMessages[] = {
    {"leave a make screen", kLeaveMessage, 35, false},
    {"leave the game", "Are you sure you \nwant to exit game?", 35, false},
    {"leave a decorating screen",
     "Are you sure you want to \nreturn to the main menu? \nYour current progress will \nbe lost.", 40, false},
    {"photo saved", "Image was saved to \nyour Camera Roll!", 40, true},
    {"photo not saved", "Image was unable to be saved. Please check your device storage and try again.", 40, true},
};

// Splits at any white space, so a line break and a space count the same, while a word cut by
// wrapping becomes two entries: "sto\nrage" no longer equals "storage".
std::vector<std::string> wordsOf(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

TEST_F(DialogTest, EveryGameMessageFitsInsideTheBoxAboveTheButtonsInWholeWords) {
    for (const GameMessage& m : kGameMessages) {
        SCOPED_TRACE(m.where);
        DialogLayer* d = DialogLayer::showWithMessage(m.text, nullptr, nullptr, scene, m.fontSize, true, m.single);
        settle(0.5);
        Label* label = d->getMessageLabel();
        ASSERT_FALSE(label->usesFixedMetrics()) << "the dialog font did not load";

        std::string laid;
        // Each laid-out line gets its own line break, so the breaks can be counted against the
        // label's number of lines below.
        for (const std::u32string& line : label->getLayout().lines) laid += encodeUtf8(line) + "\n";
        EXPECT_EQ(wordsOf(laid), wordsOf(m.text)) << "laid out as:\n" << laid;
        EXPECT_EQ(label->getStringNumLines(), static_cast<int>(std::count(laid.begin(), laid.end(), '\n')));
        for (const std::u32string& line : label->getLayout().lines)
            EXPECT_FALSE(line.empty()) << "an empty line in:\n" << laid;

        // In the box's own space: inside its frame and clear of every button.
        const Size box = d->getBoxSprite()->getContentSize();
        // For the 564 x 540 box this is 540 * 0.08 = 43.2, so the text must stay within x 43.2 to
        // 520.8 and below y 496.8.
        const float frame = std::min(box.width, box.height) * 0.08f;
        const Rect text = label->getBoundingBox();
        EXPECT_GE(text.getMinX(), frame);
        EXPECT_LE(text.getMaxX(), box.width - frame);
        EXPECT_LE(text.getMaxY(), box.height - frame) << "the text runs over the top of the box";
        for (const char* name : {DialogLayer::kYesButtonName, DialogLayer::kNoButtonName}) {
            // The single form has no button named no, so a missing one is skipped.
            if (Node* b = d->getBoxSprite()->getChildByName(name)) {
                EXPECT_GT(text.getMinY(), b->getBoundingBox().getMaxY()) << "the text runs into " << name;
            }
        }
        // Each message needs the scene to itself, since all dialogs share one tag.
        d->removeFromParent();
        host.step();
    }
}

TEST_F(DialogTest, UpdateBgSwapsTheBoxPictureAndKeepsTheRest) {
    DialogLayer* d = open();
    d->updateBg("ui/popup/tips_ice.png");
    Sprite* box = d->getBoxSprite();
    ASSERT_NE(box->getTexture(), nullptr);
    // Searches within the path instead of comparing it whole, so a folder in front of the name
    // does not matter.
    EXPECT_NE(box->getTexture()->path().find("ui/popup/tips_ice.png"), std::string::npos);
    // The layout must not be worked out again from the new picture's size.
    EXPECT_EQ(button(d, "yes")->getPosition(), Point(147, 71));
    EXPECT_EQ(d->getMessageLabel()->getString(), kLeaveMessage);
}

}  // namespace
}  // namespace eng
