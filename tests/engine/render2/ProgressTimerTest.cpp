// Progress timers on real pixels, and the actions that drive them.
#include "Render2Fixture.h"
#include "engine/actions/Actions.h"
#include "engine/render/ProgressTimer.h"
#include "engine/render/Sprite.h"

using namespace eng;
using render2::Render2Test;

namespace {

class ProgressTimerTest : public Render2Test {
protected:
    // A 100 x 40 bar at (320, 480): its box spans x 270..370, y 460..500. The left half of the
    // picture is green, the right half blue, so a wrong texture mapping shows.
    ProgressTimer* makeBar() {
        writePicture("bar.png", 100, 40, [](int x, int) {
            return x < 50 ? Color4B(0, 255, 0, 255) : Color4B(0, 0, 255, 255);
        });
        ProgressTimer* t = ProgressTimer::create(Sprite::create("bar.png"));
        t->setPosition(320, 480);
        scene->addChild(t);
        return t;
    }
};

bool isGreen(const Color4B& c) { return c.g > 200 && c.r < 30 && c.b < 30; }
bool isBlue(const Color4B& c) { return c.b > 200 && c.r < 30 && c.g < 30; }
bool lit(const Color4B& c) { return !render2::isBlack(c); }

TEST_F(ProgressTimerTest, SizeAnchorAndClamping) {
    writeSolid("bar.png", 100, 40, Color4B(0, 255, 0, 255));
    ProgressTimer* t = ProgressTimer::create(Sprite::create("bar.png"));
    EXPECT_EQ(t->getContentSize(), Size(100.f, 40.f));
    EXPECT_EQ(t->getAnchorPoint(), Point(0.5f, 0.5f));
    EXPECT_FLOAT_EQ(t->getPercentage(), 0.f);
    t->setPercentage(150.f);
    EXPECT_FLOAT_EQ(t->getPercentage(), 100.f);
    t->setPercentage(-5.f);
    EXPECT_FLOAT_EQ(t->getPercentage(), 0.f);
}

struct BarCase {
    const char* name;
    Point midpoint;
    Point rate;
    float percentage;
    Rect green;  // expected green area (design points), may be empty
    Rect blue;   // expected blue area
};

void PrintTo(const BarCase& c, std::ostream* os) { *os << c.name; }

class BarPixels : public ProgressTimerTest, public ::testing::WithParamInterface<BarCase> {};

TEST_P(BarPixels, DrawsExactlyTheFilledPart) {
    if (!needGL()) GTEST_SKIP() << "no headless GL";
    const BarCase& c = GetParam();
    ProgressTimer* t = makeBar();
    t->setMidpoint(c.midpoint);
    t->setBarChangeRate(c.rate);
    t->setPercentage(c.percentage);
    Pixels p = frame();
    size_t greenArea = static_cast<size_t>(c.green.size.width * c.green.size.height);
    size_t blueArea = static_cast<size_t>(c.blue.size.width * c.blue.size.height);
    EXPECT_EQ(p.countUp(c.green, isGreen), greenArea);
    EXPECT_EQ(p.countUp(c.blue, isBlue), blueArea);
    EXPECT_EQ(p.count(lit), greenArea + blueArea) << "nothing outside the filled part";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BarPixels,
    ::testing::Values(
        // Left to right (the loading and progress bars).
        BarCase{"LeftToRight0", {0, 0}, {1, 0}, 0.f, Rect(), Rect()},
        BarCase{"LeftToRight50", {0, 0}, {1, 0}, 50.f, Rect(270, 460, 50, 40), Rect()},
        BarCase{"LeftToRight100", {0, 0}, {1, 0}, 100.f, Rect(270, 460, 50, 40), Rect(320, 460, 50, 40)},
        BarCase{"LeftToRight75", {0, 0}, {1, 0}, 75.f, Rect(270, 460, 50, 40), Rect(320, 460, 25, 40)},
        // Right to left shows the picture's right part, not a squeezed whole.
        BarCase{"RightToLeft25", {1, 0}, {1, 0}, 25.f, Rect(), Rect(345, 460, 25, 40)},
        // Bottom to top: the full width, the lower part.
        BarCase{"BottomToTop50", {0, 0}, {0, 1}, 50.f, Rect(270, 460, 50, 20), Rect(320, 460, 50, 20)},
        // From the middle out on both axes.
        BarCase{"CentreOut50", {0.5f, 0.5f}, {1, 1}, 50.f, Rect(295, 470, 25, 20), Rect(320, 470, 25, 20)}),
    [](const ::testing::TestParamInfo<BarCase>& i) { return std::string(i.param.name); });

TEST_F(ProgressTimerTest, ProgressToStartsFromThePercentageAtItsFirstStep) {
    ProgressTimer* t = makeBar();
    t->setPercentage(10.f);
    t->runAction(ProgressTo::create(1.f, 80.f));
    t->setPercentage(20.f);  // after runAction, before the first step: this is the start
    const double dt = 1.0 / 16.0;
    host.step(dt);  // first step: elapsed 0
    EXPECT_FLOAT_EQ(t->getPercentage(), 20.f);
    host.advance(0.5, dt);
    EXPECT_FLOAT_EQ(t->getPercentage(), 50.f);
    host.advance(0.5, dt);
    EXPECT_FLOAT_EQ(t->getPercentage(), 80.f);
    EXPECT_EQ(t->getNumberOfRunningActions(), 0u);
}

TEST_F(ProgressTimerTest, ProgressFromToAndItsReverse) {
    ProgressTimer* t = makeBar();
    t->setPercentage(33.f);
    auto* a = ProgressFromTo::create(0.5f, 100.f, 0.f);
    t->runAction(Sequence::create(a, a->reverse()));
    const double dt = 1.0 / 16.0;
    host.step(dt);
    EXPECT_FLOAT_EQ(t->getPercentage(), 100.f) << "the given start, not the current value";
    host.advance(0.25, dt);
    EXPECT_FLOAT_EQ(t->getPercentage(), 50.f);
    host.advance(0.25, dt);
    EXPECT_FLOAT_EQ(t->getPercentage(), 0.f);
    host.advance(0.5, dt);
    EXPECT_FLOAT_EQ(t->getPercentage(), 100.f);
}

TEST_F(ProgressTimerTest, ProgressToOnAnotherNodeIsLogged) {
    Node* n = Node::create();
    scene->addChild(n);
    n->runAction(ProgressTo::create(0.1f, 50.f));
    host.advance(0.2);
    EXPECT_TRUE(host.logContains("Assert failed: ProgressTo needs a ProgressTimer target"));
}

}  // namespace
