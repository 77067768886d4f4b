// Claims, hit rules and the event sequence of widgets, driven through the real dispatcher.
#include <functional>

#include "UiFixture.h"
#include "engine/node/Layer.h"
#include "engine/render/Sprite.h"

namespace eng {
namespace {

using T = TouchEventType;

TEST_F(UiTest, EndedOnlyOnReleaseInsideAndTheHighlightFollowsTheFinger) {
    Events ev;
    ui::Button* b = makeButton(ev);
    b->setPosition(320, 480);  // 100 x 60: x 270..370, y 450..510
    scene->addChild(b);

    host.tap(Point(320, 480));
    EXPECT_EQ(ev, (Events{T::BEGAN, T::ENDED}));

    // Every row begins with the same press at the centre. A move adds one MOVED wherever the
    // finger is; the release adds none, and its position alone decides between ENDED and CANCELED.
    struct Case {
        const char* name;
        std::vector<Point> moves;
        Point release;
        Events want;
    };
    const Case cases[] = {
        {"release outside", {Point(500, 480)}, Point(500, 480), {T::BEGAN, T::MOVED, T::CANCELED}},
        {"out and back in", {Point(500, 480), Point(330, 490)}, Point(330, 490),
         {T::BEGAN, T::MOVED, T::MOVED, T::ENDED}},
        {"release on the border", {}, Point(370, 510), {T::BEGAN, T::ENDED}},
    };
    for (const Case& c : cases) {
        ev.clear();
        host.touchBegin(0, Point(320, 480));
        EXPECT_EQ(b->getShownState(), ui::Button::State::PRESSED) << c.name;
        for (const Point& m : c.moves) host.touchMove(0, m);
        // The release point stands in for the finger's position, as it equals the last move. The
        // border row sends no move, but its press point and its release point both count as
        // inside, so PRESSED holds there too.
        EXPECT_EQ(b->getShownState(), b->hitTest(c.release) ? ui::Button::State::PRESSED : ui::Button::State::NORMAL)
            << c.name;
        host.touchEnd(0, c.release);
        EXPECT_EQ(ev, c.want) << c.name;
        EXPECT_EQ(b->getShownState(), ui::Button::State::NORMAL) << c.name;
    }

    ev.clear();
    // A cancel differs from a release: the finger is still over the button, yet no ENDED comes.
    host.touchBegin(0, Point(320, 480));
    host.touchCancel(0, Point(320, 480));
    EXPECT_EQ(ev, (Events{T::BEGAN, T::CANCELED}));
}

// Each case breaks one of the claim rules (or none, for the control rows) and taps the button's centre.
TEST_F(UiTest, ClaimRulesDecideWhetherAButtonTakesTheTap) {
    // setup runs once the tree is built and receives its three levels, so a row can break a rule
    // on the button, on its widget parent or on the plain node above.
    struct Case {
        const char* name;
        std::function<void(ui::Layout* parentWidget, Node* plainParent, ui::Button* b)> setup;
        bool claims;
    };
    const Case cases[] = {
        {"control", [](ui::Layout*, Node*, ui::Button*) {}, true},
        {"disabled widget ancestor", [](ui::Layout* w, Node*, ui::Button*) { w->setEnabled(false); }, false},
        {"invisible plain ancestor", [](ui::Layout*, Node* n, ui::Button*) { n->setVisible(false); }, false},
        {"invisible widget ancestor", [](ui::Layout* w, Node*, ui::Button*) { w->setVisible(false); }, false},
        {"itself disabled", [](ui::Layout*, Node*, ui::Button* b) { b->setEnabled(false); }, false},
        {"touch switched off", [](ui::Layout*, Node*, ui::Button* b) { b->setTouchEnabled(false); }, false},
        {"scale 0", [](ui::Layout*, Node*, ui::Button* b) { b->setScale(0.f); }, false},
        {"ancestor scale 0", [](ui::Layout* w, Node*, ui::Button*) { w->setScaleY(0.f); }, false},
        {"opacity 0 still takes touches", [](ui::Layout* w, Node*, ui::Button* b) { w->setOpacity(0), b->setOpacity(0); },
         true},
        {"not bright still takes touches", [](ui::Layout*, Node*, ui::Button* b) { b->setBright(false); }, true},
        {"touch back on", [](ui::Layout*, Node*, ui::Button* b) { b->setTouchEnabled(false), b->setTouchEnabled(true); },
         true},
    };
    for (const Case& c : cases) {
        host.resetAll();
        // SetUp is called by hand to run a new scene for this row, so a parent that an earlier row
        // hid, scaled or disabled has no part in it. The button's listener refers to this pass's
        // ev, which dies at the end of the pass, so no button may carry over to the next row.
        SetUp();
        Events ev;
        Node* plain = Node::create();
        // The offsets add up to the tap point: 20 + 300 = 320 and 30 + 450 = 480, with the holder
        // left at the origin.
        plain->setPosition(20, 30);
        ui::Layout* holder = ui::Layout::create();
        holder->setContentSize(Size(600, 900));
        ui::Button* b = makeButton(ev);
        b->setPosition(300, 450);
        holder->addChild(b);
        plain->addChild(holder);
        scene->addChild(plain);
        c.setup(holder, plain, b);

        DispatchReport r = host.tap(Point(320, 480));
        if (c.claims) {
            EXPECT_EQ(ev, (Events{T::BEGAN, T::ENDED})) << c.name;
        } else {
            EXPECT_TRUE(ev.empty()) << c.name;
            // The empty event list alone would not show that the touch went unclaimed; the report
            // also rules out the holder as a claimer.
            EXPECT_EQ(r.claimer, nullptr) << c.name;
        }
    }
}

TEST_F(UiTest, TheHitAreaIsTheStoredSizeUnderTheFullTransform) {
    Events ev;
    ui::Button* b = makeButton(ev);
    b->setPosition(320, 480);
    b->setRotation(90.f);  // now 60 wide and 100 high on screen
    b->setScale(2.f);      // 120 x 200: x 260..380, y 380..580
    scene->addChild(b);
    struct Probe {
        Point p;
        bool hit;
    };
    // The probes tell the full transform from a partial one. (320, 575) is 95 above the centre,
    // inside the half height of 100 but beyond the 60 of an unturned box. (265, 480) is 55 to the
    // left, which an unscaled half width of 30 would miss. The last two lie just past the edges at
    // 580 and 380.
    for (const Probe& pr : {Probe{Point(320, 575), true}, Probe{Point(265, 480), true}, Probe{Point(320, 590), false},
                            Probe{Point(385, 480), false}}) {
        ev.clear();
        host.tap(pr.p);
        EXPECT_EQ(!ev.empty(), pr.hit) << pr.p.x << "," << pr.p.y;
    }
}

TEST_F(UiTest, TopmostWidgetSwallowsUnlessSwallowingIsOff) {
    Events below, above;
    ui::Button* b1 = makeButton(below);
    ui::Button* b2 = makeButton(above);
    b1->setPosition(320, 480);
    // The buttons overlap: b1 covers x 270 to 370 and y 450 to 510, b2 lies 10 further right and
    // up, and the tap at (325, 485) is inside both. With equal z order, b2 is on top because it is
    // added later.
    b2->setPosition(330, 490);
    scene->addChild(b1);
    scene->addChild(b2);
    host.tap(Point(325, 485));
    EXPECT_EQ(above, (Events{T::BEGAN, T::ENDED}));
    EXPECT_TRUE(below.empty());

    above.clear();
    // b2 still gets its full sequence; the touch now goes on to b1 as well.
    b2->setSwallowTouches(false);
    host.tap(Point(325, 485));
    EXPECT_EQ(above, (Events{T::BEGAN, T::ENDED}));
    EXPECT_EQ(below, (Events{T::BEGAN, T::ENDED}));
}

TEST_F(UiTest, CallbackMayRemoveTheButtonDuringItsOwnEvent) {
    int ended = 0;
    ui::Button* b = ui::Button::create("ui/normal.png");
    b->setPosition(320, 480);
    b->addTouchEventListener([&ended](Ref* sender, TouchEventType t) {
        // BEGAN has to pass untouched, or the button would be gone before the release.
        if (t != T::ENDED) return;
        ++ended;
        static_cast<Node*>(sender)->removeFromParent();
    });
    scene->addChild(b);
    host.tap(Point(320, 480));
    // From here on the test looks at the scene and not at b, which may no longer exist once it has
    // left its parent. The extra frame and the second tap would show a leftover registration.
    host.step();
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    DispatchReport r = host.tap(Point(320, 480));
    EXPECT_EQ(r.claimer, nullptr);
}

TEST_F(UiTest, ButtonSizeAndLooks) {
    ui::Button* b = ui::Button::create("ui/normal.png", "ui/pressed.png", "ui/disabled.png");
    EXPECT_EQ(b->getContentSize(), Size(100, 60));
    EXPECT_EQ(b->getAnchorPoint(), Point(0.5f, 0.5f));
    EXPECT_TRUE(b->isTouchEnabled());

    b->setBright(false);
    EXPECT_EQ(b->getShownState(), ui::Button::State::DISABLED);
    // Brightness is restored before the enabled flag is cleared, so either flag is shown to select
    // the disabled look by itself.
    b->setBright(true);
    b->setEnabled(false);
    EXPECT_EQ(b->getShownState(), ui::Button::State::DISABLED);

    // A state without its picture shows the normal one; a missing picture is logged and no state uses it.
    ui::Button* plain = ui::Button::create("ui/normal.png", "ui/missing.png");
    plain->setHighlighted(true);
    EXPECT_EQ(plain->getShownState(), ui::Button::State::NORMAL);
    // This button was created without a disabled picture, whereas its pressed one failed to load;
    // both cases fall back to the normal look.
    plain->setEnabled(false);
    EXPECT_EQ(plain->getShownState(), ui::Button::State::NORMAL);
    // One entry after two state changes: switching states does not log the failed picture again.
    EXPECT_EQ(host.countLog("ui/missing.png"), 1);

    // Without pictures the title gives the size, and it follows the title.
    ui::Button* text = ui::Button::create();
    text->setTitleText("MainScene");
    text->setTitleFontSize(30);
    Size s30 = text->getContentSize();
    EXPECT_EQ(s30, text->getTitleRenderer()->getContentSize());
    EXPECT_GT(s30.width, 0.f);
    // No frame runs before the size is read, so the getter must already account for the smaller
    // font.
    text->setTitleFontSize(15);
    EXPECT_LT(text->getContentSize().width, s30.width);
    EXPECT_EQ(text->getTitleRenderer()->getPosition(),
              Point(text->getContentSize().width / 2, text->getContentSize().height / 2));
    // The title is no child: game code sees only its own children.
    EXPECT_EQ(text->getChildrenCount(), 0u);
}

TEST_F(UiTest, ButtonPicturesOnScreenFollowTheState) {
    Events ev;
    ui::Button* b = makeButton(ev);
    b->setPosition(320, 480);
    scene->addChild(b);
    EXPECT_TRUE(testing::near(frame().probe(Point(320, 480)), kRed));
    host.touchBegin(0, Point(320, 480));
    EXPECT_TRUE(testing::near(frame().probe(Point(320, 480)), kGreen));
    // The finger stays down but is far outside the button, so the normal picture must be back
    // before the release.
    host.touchMove(0, Point(600, 480));
    EXPECT_TRUE(testing::near(frame().probe(Point(320, 480)), kRed));
    host.touchEnd(0, Point(600, 480));
    b->setBright(false);
    Pixels px = frame();
    EXPECT_TRUE(testing::near(px.probe(Point(320, 480)), kGray));
    // x 265 is 5 points left of the button's edge at 270, so a picture drawn larger than the
    // button would show here.
    EXPECT_TRUE(testing::near(px.probe(Point(265, 480)), kBlack)) << "no press zoom or spill";
}

// A widget's opacity covers its own pictures and its child widgets, never other child nodes.
TEST_F(UiTest, OpacityCascadesBetweenWidgetsOnly) {
    ui::Widget* unit = ui::Widget::create();
    unit->setContentSize(Size(300, 100));
    unit->setPosition(320, 480);
    ui::Button* b = ui::Button::create("ui/normal.png");
    // The unit is centred on its position, which puts its lower left corner at (170, 430). The
    // button's centre is then at (220, 480) and the sprite's at (390, 480), the points probed
    // below.
    b->setPosition(50, 50);
    unit->addChild(b);
    Sprite* machine = Sprite::create("ui/unit.png");
    machine->setPosition(220, 50);
    unit->addChild(machine);
    scene->addChild(unit);

    unit->setOpacity(0);
    Pixels px = frame();
    EXPECT_TRUE(testing::near(px.probe(Point(220, 480)), kBlack)) << "button picture hidden";
    EXPECT_TRUE(testing::near(px.probe(Point(390, 480)), kBlue)) << "plain child keeps its own opacity";

    unit->setOpacity(255);
    b->setOpacity(128);
    px = frame();
    // Half opacity over the black background halves the red from 255; the margin of 3 allows for
    // rounding in the blend.
    EXPECT_NEAR(px.probe(Point(220, 480)).r, 128, 3);

    Events ev;
    b->addTouchEventListener([&ev](Ref*, TouchEventType t) { ev.push_back(t); });
    unit->setOpacity(0);
    // Both opacities are below full here, the parent's being 0, and the button takes the tap all
    // the same.
    host.tap(Point(220, 480));
    EXPECT_EQ(ev, (Events{T::BEGAN, T::ENDED}));
}

TEST_F(UiTest, ImageViewAndLayoutBasics) {
    ui::ImageView* iv = ui::ImageView::create("ui/unit.png");
    EXPECT_EQ(iv->getContentSize(), Size(100, 100));
    // Unlike a button, an image view has touch off until it is switched on.
    EXPECT_FALSE(iv->isTouchEnabled());
    iv->setPicture("ui/tall.png");
    EXPECT_EQ(iv->getContentSize(), Size(80, 40));

    ui::Layout* l = ui::Layout::create();
    EXPECT_FALSE(l->isClippingEnabled());
    EXPECT_EQ(l->getAnchorPoint(), Point(0, 0));
    l->setContentSize(Size(200, 100));
    l->setPosition(100, 100);
    l->setBackgroundColor(Color4B(0, 255, 0, 255));
    // In world space the picture spans x 310 to 390, while the layout ends at 300. It lies wholly
    // outside, so clipping must remove it completely.
    iv->setPosition(250, 50);  // pokes out to the right of the layout
    l->addChild(iv);
    scene->addChild(l);
    Pixels px = frame();
    EXPECT_TRUE(testing::near(px.probe(Point(150, 150)), kGreen));
    EXPECT_TRUE(testing::near(px.probe(Point(380, 150)), kRed)) << "no clipping by default";
    l->setClippingEnabled(true);
    EXPECT_TRUE(testing::near(frame().probe(Point(380, 150)), kBlack));
}

TEST_F(UiTest, CloneCopiesPropertiesAndChildWidgets) {
    ui::Layout* l = ui::Layout::create();
    l->setContentSize(Size(200, 100));
    l->setTag(7);
    l->setName("box");
    // Four different channel values, so that a swapped or dropped channel in the copy would show.
    l->setBackgroundColor(Color4B(1, 2, 3, 4));
    l->setClippingEnabled(true);
    ui::Button* b = ui::Button::create("ui/normal.png", "ui/pressed.png");
    b->setTitleText("OK");
    b->setPosition(30, 40);
    l->addChild(b, 3);
    l->addChild(Sprite::create("ui/unit.png"));  // not a widget: not cloned

    auto* copy = dynamic_cast<ui::Layout*>(l->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getTag(), 7);
    EXPECT_EQ(copy->getName(), "box");
    EXPECT_EQ(copy->getContentSize(), Size(200, 100));
    EXPECT_TRUE(copy->isClippingEnabled());
    EXPECT_EQ(copy->getBackgroundColor(), Color4B(1, 2, 3, 4));
    // The source has two children; the count of 1 shows that the sprite was left out.
    ASSERT_EQ(copy->getChildrenCount(), 1u);
    auto* cb = dynamic_cast<ui::Button*>(copy->getChildren()[0]);
    ASSERT_NE(cb, nullptr);
    // The child must be a new object: a node shared by both layouts would pass the property checks
    // below.
    EXPECT_NE(cb, b);
    EXPECT_EQ(cb->getPosition(), Point(30, 40));
    EXPECT_EQ(cb->getLocalZOrder(), 3);
    EXPECT_EQ(cb->getPressedPicture(), "ui/pressed.png");
    EXPECT_EQ(cb->getTitleText(), "OK");
    // The size still comes from the picture, not from the title set on the source.
    EXPECT_EQ(cb->getContentSize(), Size(100, 60));
}

}  // namespace
}  // namespace eng
