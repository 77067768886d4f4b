// The mixing bowl on real pixels: contents hidden until shown, fading in over 2.2 s and out over
// 0.3 s, the front drawn over them; mask contents drawn only inside the stencil, rising into view
// and fading; changing the pictures in place; moving everything together; the hearts.
#include "engine/render/ClippingNode.h"
#include "engine/render/Sprite.h"
#include "game/tools/ToolBaseFixture.h"
#include "tools/BowlNode.h"

namespace eng {
namespace {

// A 200 x 200 blue bowl centred here (220..420, 380..580) with a 200 x 40 green front across its
// middle (460..500).
const Point kBowl(320, 480);
// Each colour is made of fully on or fully off channels, so one probed pixel tells which layer is
// on top.
const Color4B kBlue(0, 0, 255, 255), kRed(255, 0, 0, 255), kGreen(0, 255, 0, 255), kYellow(255, 255, 0, 255);

// Each test starts with a blue bowl and green front already in the scene, adds its own contents,
// moves the clock and probes single pixels. Callbacks made by mark() leave their label in events,
// which gives both their order and their number.
class BowlNodeTest : public ToolBaseTest {
protected:
    void SetUp() override {
        // The GL context comes before the base set-up and before any picture is made. If it fails,
        // the assertion leaves SetUp() at once and the test body does not run, so b is not used
        // while null.
        ASSERT_TRUE(HeadlessGL::ensure(640, 960)) << "no headless GL context";
        ToolBaseTest::SetUp();
        b = BowlNode::create(picture("bowl.png", 200, 200, kBlue), picture("front.png", 200, 40, kGreen));
        b->setPosition(kBowl);
        scene->addChild(b);
    }

    // A frame is stepped before reading so that changes just made are drawn. Each call therefore
    // also moves the clock on by one frame, which the timings in the tests have to allow for.
    Color4B at(const Point& p) {
        host.step();
        return testing::readFrame().probe(p);
    }

    BowlNode* b = nullptr;
};

TEST_F(BowlNodeTest, AContentStaysHiddenUntilShownAndFadesInAndOutUnderTheFront) {
    const Point onContent(320, 520);  // the red 100 x 100 content spans 270..370, 430..530
    b->addContent(picture("milk.png", 100, 100, kRed), "milk", 5, Point());
    EXPECT_EQ(b->getChildByName("milk")->getOpacity(), 0);
    EXPECT_TRUE(testing::near(at(onContent), kBlue));

    b->setContentVisible("milk", mark("shown"), true, true);
    host.advance(1.1);
    // At 1.1 s of 2.2 s the red content is about half opaque over blue, so red should be near 127.
    // The bounds 90 and 170 leave room for a frame or two.
    const Color4B half = at(onContent);
    EXPECT_GT(half.r, 90);
    EXPECT_LT(half.r, 170) << "half-way through the 2.2 s fade";
    // With the earlier 1.1 s and the frame stepped by at(), this stands just past 2.1 s, still
    // short of the callback. The next 0.1 s crosses 2.2 s.
    host.advance(1.0);
    EXPECT_TRUE(events.empty());
    host.advance(0.1);
    EXPECT_EQ(events, std::vector<std::string>{"shown"});
    EXPECT_TRUE(testing::near(at(onContent), kRed));
    EXPECT_TRUE(testing::near(at(kBowl), kGreen)) << "the front is drawn over the contents";

    // Shown again while visible: the full fade runs before the callback.
    b->setContentVisible("milk", mark("again"), true, true);
    // The two advances bracket the full 2.2 s: nothing new at 2.1 s, the callback by 2.25 s. A
    // fade cut short because the content was already opaque would fail the first check.
    host.advance(2.1);
    EXPECT_EQ(events.size(), 1u);
    host.advance(0.15);
    EXPECT_EQ(events.back(), "again");

    b->setContentVisible("milk", mark("hidden"), false, true);
    // The fade out takes 0.3 s, so the callback is still due at 0.25 s and has run by 0.35 s.
    host.advance(0.25);
    EXPECT_EQ(events.back(), "again");
    host.advance(0.1);
    EXPECT_EQ(events.back(), "hidden");
    EXPECT_TRUE(testing::near(at(onContent), kBlue));

    b->setContentVisible("milk", mark("at once"), true, false);
    EXPECT_EQ(events.back(), "at once") << "no animation: the callback runs in the call";
    EXPECT_TRUE(testing::near(at(onContent), kRed));
    b->setContentVisible("milk", nullptr, false, false);
    EXPECT_TRUE(testing::near(at(onContent), kBlue));

    const size_t before = events.size();
    b->setContentVisible("sugar", mark("never"), true, false);
    b->setContentVisible("sugar", mark("never"), true, true);
    // The wait outlasts the 2.2 s fade, so a callback merely delayed by the animated call would
    // show up as well.
    host.advance(2.5);
    EXPECT_EQ(events.size(), before) << "an unknown name runs no callback";
}

TEST_F(BowlNodeTest, MaskContentsShowOnlyInsideTheStencilRiseIntoViewAndFade) {
    // The stencil spans 240..400, 400..560: opaque on its left half, fully transparent on the right.
    const std::string stencil = testing::writePicture(host, "stencil.png", 160, 160, [](int x, int) {
        // The stencil is centred on the bowl, so its columns 0 to 79 cover x 240 to 320 on screen
        // and the transparent ones cover 320 to 400.
        return x < 80 ? Color4B(255, 255, 255, 255) : Color4B(0, 0, 0, 0);
    });
    b->initMaskNode(stencil, Point());
    ASSERT_NE(b->getMaskNode(), nullptr);
    b->addContentToMask(picture("batter.png", 300, 300, kYellow), "batter", 1, Point());
    // The 300 x 300 batter spans 170..470 by 330..630 and so covers all four points; only the
    // stencil decides where it shows. The point outside still lies on the bowl, and the high one
    // is above the front, which ends at 500.
    const Point inside(260, 420), rightHalf(380, 420), outside(230, 390), high(260, 540);

    EXPECT_TRUE(testing::near(at(inside), kYellow)) << "a mask content is visible at once";
    EXPECT_TRUE(testing::near(at(rightHalf), kBlue)) << "not where the stencil is transparent";
    EXPECT_TRUE(testing::near(at(outside), kBlue)) << "not outside the stencil";

    // One content height below its place, rising back over a second.
    b->showContentInMask("batter", 1.0f);
    EXPECT_TRUE(testing::near(at(inside), kBlue));
    // The batter starts 300 lower, with its top at 330. Half-way it is 150 lower and its top is
    // near 480, which covers the inside point at 420 but not the high one at 540.
    host.advance(0.5);
    EXPECT_TRUE(testing::near(at(inside), kYellow)) << "half-way up it fills the lower part";
    EXPECT_TRUE(testing::near(at(high), kBlue));
    host.advance(0.55);
    EXPECT_TRUE(testing::near(at(high), kYellow));
    EXPECT_EQ(b->getMaskNode()->getChildByName("batter")->getPosition(), Point());

    b->setContentInMaskVisible("batter", mark("hidden"), false, true);
    host.advance(0.35);
    EXPECT_EQ(events, std::vector<std::string>{"hidden"});
    EXPECT_TRUE(testing::near(at(inside), kBlue));
    b->setContentInMaskVisible("batter", mark("shown"), true, true);
    // Contents of the mask fade in over 0.3 s, not the 2.2 s of ordinary contents, so 0.25 s is
    // just too early and 0.35 s is enough.
    host.advance(0.25);
    EXPECT_EQ(events.size(), 1u);
    host.advance(0.1);
    EXPECT_EQ(events.back(), "shown") << "a mask content fades in over 0.3 s";
    EXPECT_TRUE(testing::near(at(inside), kYellow));

    b->showContentInMask("missing", 1.0f);
    b->setContentInMaskVisible("missing", mark("never"), true, false);
    // The count is still the two from hiding and showing the batter: a name not in the mask is
    // passed over without running its callback.
    EXPECT_EQ(events.size(), 2u);
}

TEST_F(BowlNodeTest, PicturesChangeInPlaceAndEverythingMovesTogether) {
    BowlNode* plain = BowlNode::create(picture("cup.png", 80, 60, kBlue));
    ASSERT_NE(plain->getFront(), nullptr) << "an empty front picture is made without a path";
    EXPECT_EQ(plain->getFront()->getContentSize(), Size());
    // The rectangle is centred on the node's own origin: half of 80 x 60 to the left and below
    // gives -40, -30.
    EXPECT_EQ(plain->getBowlRect(), Rect(-40, -30, 80, 60));

    b->initMaskNode(picture("inside.png", 100, 100, Color4B(255, 255, 255, 255)), Point(0, -20));
    b->addContentToMask(picture("batter.png", 100, 100, kYellow), "batter", 1, Point());
    b->addContent(picture("milk.png", 40, 40, kRed), "milk", 5, Point(10, 10));

    b->updateBowlConfig(picture("pan.png", 150, 150, kRed), "", "");
    EXPECT_EQ(b->getBottom()->getContentSize(), Size(150, 150));
    EXPECT_EQ(b->getFront()->getContentSize(), Size()) << "an empty front name leaves it blank";
    EXPECT_EQ(b->getMaskStencil()->getContentSize(), Size(100, 100)) << "no stencil name, same stencil";
    EXPECT_EQ(b->getContentSize(), Size(150, 150));
    b->updateBowlConfig(picture("bowl.png", 200, 200, kBlue), picture("front.png", 200, 40, kGreen),
                        picture("narrow.png", 40, 100, Color4B(255, 255, 255, 255)));
    EXPECT_EQ(b->getMaskStencil()->getContentSize(), Size(40, 100));

    // The shift is added to each part's own offset and does not replace it: the mask goes from (0,
    // -20) to (30, -70) and the milk from (10, 10) to (40, -40). The bowl rectangle starts at 30 -
    // 100 and -50 - 100.
    b->adjustPostion(Point(30, -50));
    EXPECT_EQ(b->getBottom()->getPosition(), Point(30, -50));
    EXPECT_EQ(b->getMaskNode()->getPosition(), Point(30, -70));
    EXPECT_EQ(b->getChildByName("milk")->getPosition(), Point(40, -40));
    EXPECT_EQ(b->getBowlRect(), Rect(-70, -150, 200, 200));
    // The mask content came along: it shows through the narrow stencil at its new place only.
    EXPECT_TRUE(testing::near(at(Point(350, 380)), kYellow));
    // The batter now spans x 300 to 400 and would cover this point. The 40 wide stencil, centred
    // at 350, lets it through from 330 to 370 only.
    EXPECT_TRUE(testing::near(at(Point(320, 380)), kBlue));
}

TEST_F(BowlNodeTest, HeartsFlyUpWithAPraiseVoiceAndCallBackOnce) {
    b->showHeart(Point(0, 50), mark("hearts"));
    const std::vector<std::string> played = effects();
    ASSERT_EQ(played.size(), 2u);
    EXPECT_EQ(played[0], "sound/sound1/button_general.mp3");
    // Only the folder is compared, so any of the praise voices will do.
    EXPECT_EQ(played[1].rfind("sound/voice over1/good/", 0), 0u) << played[1];
    int hearts = 0;
    // The comparison adds one for each child at kHeartZ, so the count holds only while nothing
    // else in the bowl uses that z order.
    for (Node* child : b->getChildren()) hearts += child->getLocalZOrder() == BowlNode::kHeartZ;
    EXPECT_EQ(hearts, 3);

    host.advance(0.2);
    EXPECT_LT(b->getScale(), 0.95f) << "the bowl dips first";
    // This brings the clock to 0.75 s, before the callback; the next 0.1 s reaches it. Comparing
    // the whole events list then also catches a call made once per heart.
    host.advance(0.55);
    EXPECT_TRUE(events.empty());
    host.advance(0.1);
    EXPECT_EQ(events, std::vector<std::string>{"hearts"});
    // One more frame is given for the hearts to leave the bowl before they are counted again.
    host.step();
    hearts = 0;
    for (Node* child : b->getChildren()) hearts += child->getLocalZOrder() == BowlNode::kHeartZ;
    EXPECT_EQ(hearts, 0) << "each heart removes itself";
    EXPECT_FLOAT_EQ(b->getScale(), 1.0f);
}

}  // namespace
}  // namespace eng
