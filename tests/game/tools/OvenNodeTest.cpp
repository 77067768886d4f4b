// The oven: its dial banner, the two dials turned by circling a finger around them, and the first
// knob as the bake timer.
#include <cmath>
#include <string>
#include <vector>

#include "core/TipsUIController.h"
#include "engine/base/Ref.h"
#include "game/tools/MixBakeFixture.h"
#include "tools/OvenNode.h"
#include "tools/TouchRotateComponent.h"

namespace eng {
namespace {

const char* const kGears = "sound/sound1/Gears.mp3";
const char* const kDing = "sound/sound1/microwaveding_1.mp3";

// The angle in [0, 360).
float wrapped(float degrees) { return std::fmod(std::fmod(degrees, 360.f) + 360.f, 360.f); }

class OvenTest : public MixBakeTest {
protected:
    // An oven at the screens' place with its banner up, grown for the seconds given.
    OvenNode* ovenWithBanner(double growSeconds = 0.6) {
        OvenNode* oven = OvenNode::create();
        oven->setPosition(Point(320, 540));
        scene->addChild(oven);
        oven->showButtonTurnNode([this, oven] {
            ++doneCalls;
            Sprite* banner = oven->getBanner();
            bannerAtDone = banner && banner->getParent() == scene ? banner->getScale() : -1.f;
        });
        host.advance(growSeconds);
        return oven;
    }
    // The banner's dials, left then right.
    static std::vector<Sprite*> dials(OvenNode* oven) {
        std::vector<Sprite*> out;
        for (Node* child : oven->getBanner()->getChildren())
            if (child->getComponent(TouchRotateComponent::kName)) out.push_back(static_cast<Sprite*>(child));
        return out;
    }
    static TouchRotateComponent* turner(Node* dial) {
        return static_cast<TouchRotateComponent*>(dial->getComponent(TouchRotateComponent::kName));
    }
    // Circles the finger round the dial's centre, 50 points out, by the degrees (clockwise > 0).
    void turn(Node* dial, float degrees) { host.circle(world(dial), 50.f, degrees, 15.f); }

    int doneCalls = 0;
    float bannerAtDone = -2.f;
};

TEST_F(OvenTest, TheOvenHasItsBodyAHiddenDoorAndTwoKnobs) {
    OvenNode* oven = OvenNode::create();
    ASSERT_NE(oven, nullptr);
    scene->addChild(oven);
    EXPECT_EQ(oven->getContentSize(), Size()) << "no content node";
    ASSERT_EQ(oven->getChildrenCount(), 4u);
    EXPECT_TRUE(shows(static_cast<Sprite*>(oven->getChildren()[0]), OvenNode::kBody));
    Sprite* door = oven->getDoorSprite();
    EXPECT_EQ(door->getLocalZOrder(), 50);
    EXPECT_FALSE(door->isVisible());
    oven->showOvenDoor(true);
    EXPECT_TRUE(door->isVisible());
    ASSERT_EQ(oven->getKnobSprites().size(), 2u);
    EXPECT_EQ(oven->getKnobSprites()[0]->getPosition(), Point(264, 52));
    EXPECT_EQ(oven->getKnobSprites()[1]->getPosition(), Point(264, -82));
    EXPECT_EQ(oven->getKnobSprites()[1]->getLocalZOrder(), 99);
}

// A dial is set when the touch ends with the summed turn, modulo 360, within 14 degrees of 180,
// whichever way it was turned and however many whole turns it took.
TEST_F(OvenTest, ADialIsSetWhenTheFingerLiftsWithinFourteenDegreesOfHalfATurn) {
    struct Case {
        float degrees;
        int reported;  // the logged whole degrees, modulo 360
        bool set;
    };
    const Case cases[] = {
        {170.5f, 170, true},   {160.5f, 160, false},  {165.5f, 165, false}, {166.5f, 166, true},
        {194.5f, 194, true},   {195.5f, 195, false},  {530.5f, 170, true},  {-170.5f, 190, true},
        {-194.5f, 166, true},  {-195.5f, 165, false}, {30.5f, 30, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degrees);
        AudioRecording::clear();
        host.clearLog();
        OvenNode* oven = ovenWithBanner();
        Sprite* dial = dials(oven).at(0);
        turn(dial, c.degrees);

        EXPECT_TRUE(host.logContains("operator() : _degreeRotated end:" + std::to_string(c.reported)));
        EXPECT_FALSE(AudioRecording::isLooping(kGears)) << "the ratchet stops with the touch";
        EXPECT_EQ(countEffect(kDing), c.set ? 1 : 0);
        EXPECT_EQ(turner(dial)->isListening(), !c.set);
        EXPECT_EQ(oven->getDialsLeft(), c.set ? 1 : 2);
        EXPECT_FLOAT_EQ(oven->getKnobSprites()[0]->getRotation(), c.set ? 180.f : 0.f);
        EXPECT_NEAR(wrapped(dial->getRotation()), c.set ? 180.f : wrapped(c.degrees), 1.f)
            << "a set dial snaps onto the target; another one stays where it was left";

        oven->getBanner()->removeFromParent();
        oven->removeFromParent();
    }
}

// One move event turns the dial by the angle the finger swept, up to 20 degrees either way; a larger
// jump turns nothing. A touch must begin on the dial to turn it.
TEST_F(OvenTest, AStepOfMoreThanTwentyDegreesAndATouchBegunOffTheDialTurnNothing) {
    OvenNode* oven = ovenWithBanner();
    Sprite* dial = dials(oven).at(0);
    const Point c = world(dial);
    auto at = [&](float deg) {
        const float rad = deg * 3.14159265f / 180.f;
        return Point(c.x + 50.f * std::cos(rad), c.y - 50.f * std::sin(rad));
    };
    struct Case {
        float step;
        float turned;
    };
    for (const Case& k : {Case{19.5f, 19.5f}, Case{-19.5f, -19.5f}, Case{20.5f, 0.f}, Case{-20.5f, 0.f},
                          Case{45.f, 0.f}, Case{-90.f, 0.f}}) {
        SCOPED_TRACE(k.step);
        const float before = dial->getRotation();
        host.touchBegin(0, at(0.f));
        host.step();
        host.touchMove(0, at(k.step));
        EXPECT_NEAR(dial->getRotation() - before, k.turned, 0.01f);
        EXPECT_EQ(AudioRecording::isLooping(kGears), k.turned != 0.f);
        host.touchEnd(0, at(k.step));
    }

    const float before = dial->getRotation();
    const Point off(c.x + 120.f, c.y);
    host.touchBegin(0, off);
    for (const Point& p : {Point(c.x + 40.f, c.y), Point(c.x, c.y - 40.f), Point(c.x - 40.f, c.y)}) {
        host.step();
        host.touchMove(0, p);
    }
    host.touchEnd(0, Point(c.x - 40.f, c.y));
    EXPECT_EQ(dial->getRotation(), before);
    EXPECT_EQ(countEffect(kDing), 0);
}

// The whole banner: the first dial set turns both knobs and locks that dial; a touch that ends away
// from the target leaves the dial listening and the next touch carries on from there; the second
// dial removes every hint, the banner shrinks away, the callback runs, and the banner goes. Then the
// first knob runs back to 0 as the bake timer.
TEST_F(OvenTest, SettingBothDialsShrinksTheBannerAndCallsBackThenTheKnobTimesTheBake) {
    RefPtr<Node> hint = TipsUIController::getInstance()->showClickTip(scene, Point(100, 100));
    ASSERT_TRUE(hint);
    OvenNode* oven = ovenWithBanner(0);
    RefPtr<Sprite> banner = oven->getBanner();
    ASSERT_TRUE(banner);
    EXPECT_EQ(banner->getParent(), scene);
    EXPECT_EQ(banner->getLocalZOrder(), OvenNode::kBannerZOrder);
    EXPECT_EQ(banner->getPosition(), Point(320, 480));
    EXPECT_EQ(banner->getScale(), 0.f);
    host.advance(0.6);
    EXPECT_FLOAT_EQ(banner->getScale(), 1.f);
    const std::vector<Sprite*> pair = dials(oven);
    ASSERT_EQ(pair.size(), 2u);
    EXPECT_EQ(pair[0]->getPosition(), Point(247, 555));
    EXPECT_EQ(pair[1]->getPosition(), Point(517, 555));

    turn(pair[0], 160.5f);
    EXPECT_TRUE(turner(pair[0])->isListening());
    EXPECT_EQ(AudioRecording::entriesOf(AudioCall::PlayEffect).at(0).path, kGears);
    EXPECT_TRUE(AudioRecording::entriesOf(AudioCall::PlayEffect).at(0).loop);
    host.circle(world(pair[0]), 50.f, 15.f, 15.f);  // starts again at the finger's angle 0: +15
    EXPECT_FALSE(turner(pair[0])->isListening()) << "160.5 + 15 = 175.5";
    for (Sprite* knob : oven->getKnobSprites()) EXPECT_FLOAT_EQ(knob->getRotation(), 180.f);
    const float locked = pair[0]->getRotation();
    turn(pair[0], 90.f);
    EXPECT_EQ(pair[0]->getRotation(), locked);
    EXPECT_NE(hint->getParent(), nullptr);
    host.advance(1.0);
    EXPECT_EQ(doneCalls, 0) << "the banner stays until the second dial is set";

    turn(pair[1], 180.f);
    EXPECT_EQ(hint->getParent(), nullptr) << "the second dial removes every hint";
    EXPECT_EQ(countEffect(kDing), 2);
    host.advance(0.25);
    EXPECT_EQ(doneCalls, 0);
    host.advance(0.1);
    EXPECT_EQ(doneCalls, 1);
    EXPECT_EQ(bannerAtDone, 0.f) << "the callback runs after the shrink, before the removal";
    EXPECT_EQ(banner->getParent(), nullptr);
    EXPECT_EQ(oven->getBanner(), nullptr);
    host.advance(1.0);
    EXPECT_EQ(doneCalls, 1);

    oven->rotateButton(16.4f);
    host.advance(8.2);
    EXPECT_NEAR(oven->getKnobSprites()[0]->getRotation(), 90.f, 1.f);
    host.advance(8.3);
    EXPECT_FLOAT_EQ(oven->getKnobSprites()[0]->getRotation(), 0.f);
    EXPECT_FLOAT_EQ(oven->getKnobSprites()[1]->getRotation(), 180.f);
}

}  // namespace
}  // namespace eng
