// The scoop spoon: a drag onto the scoop point, the dip and the spoonful fading in, a drag onto the
// pour point, the tilt, the spoonful sliding off and fading out, the tilt back; three cycles in a
// row as on the cupcake colour screen, the animation switches, the pour point chosen while scooping,
// the fixed reach of both drags, and the hand-driven way.
#include <algorithm>
#include <cmath>

#include "component/makeComponent/combinedComponent/ComponentTouchMoveToTarget.h"
#include "engine/render/Sprite.h"
#include "game/tools/DragToolFixture.h"
#include "tools/ScoopSpoon.h"

namespace eng {
namespace {

const Point kHome(370, 856);
const Point kScoop(179, 523);
const Point kPour(570, 575);
const Point kSlide(-50, -50);

class ScoopSpoonTest : public DragToolTest {
protected:
    // What one cycle showed, times counted from the release of each drag.
    struct Cycle {
        double scooped = -1, poured = -1, back = -1;  // after the scoop release, the pour release
        float dip = 0.f;                               // furthest from the scoop point while scooping
        float scoopTurn = 0.f, pourTurn = 0.f;         // most counterclockwise rotation
        float maxScale = 0.f;                          // from the glide on
        uint8_t opacityAtPourStart = 0;
        Point contentAtPoured;
        uint8_t opacityAtPoured = 255;
        Point spoonAtBack, contentAtBack;
        float rotationAtBack = 99.f;
        uint8_t opacityAtBack = 255;
    };

    ScoopSpoon* addSpoon() {
        spoon = ScoopSpoon::create(picture("spoon.png", 200, 80));
        spoon->setPosition(kHome);
        scene->addChild(spoon);
        spoon->setContent(picture("batter.png", 200, 80, Color4B(250, 200, 220, 255)), Point(0, 0));
        spoon->setMoveContentOffset(kSlide);
        spoon->scoopedCall = [this] {
            events.push_back("scooped");
            spoon->setBackPosition(pourPoint);
        };
        spoon->pourStartCall = [this] {
            events.push_back("pourStart");
            last.opacityAtPourStart = content()->getOpacity();
        };
        spoon->contentPouredCall = [this] {
            events.push_back("poured");
            last.contentAtPoured = content()->getPosition();
            last.opacityAtPoured = content()->getOpacity();
        };
        spoon->spoonBackCall = [this] {
            events.push_back("back");
            last.spoonAtBack = spoon->getPosition();
            last.contentAtBack = content()->getPosition();
            last.rotationAtBack = spoon->getRotation();
            last.opacityAtBack = content()->getOpacity();
        };
        return spoon;
    }
    Sprite* content() const { return spoon->getContentSprite(); }
    ComponentTouchMoveToTarget* drag() const {
        return dynamic_cast<ComponentTouchMoveToTarget*>(spoon->getComponent(ScoopSpoon::kDragName));
    }

    // Steps frame by frame until the event has happened n times; answers the time since `from`.
    double stepUntil(const std::string& event, int n, double from, const std::function<void()>& sample) {
        while (count(event) < n && host.now() - from < 10) {
            host.step();
            sample();
        }
        return count(event) >= n ? host.now() - from : -1;
    }

    // One cycle driven by the finger: the spoon released right on the scoop point, then on the pour
    // point once the carry is set up.
    Cycle runCycle() {
        last = Cycle();
        const int n = count("back") + 1;
        dragTool(spoon, kScoop);
        double released = host.now();
        last.scooped = stepUntil("scooped", n, released, [&] {
            last.dip = std::max(last.dip, distance(spoon, kScoop));
            last.scoopTurn = std::min(last.scoopTurn, spoon->getRotation());
            last.maxScale = std::max(last.maxScale, spoon->getScale());
        });
        EXPECT_TRUE(host.runUntil([&] { return drag() && drag()->getTargetPointWorld() == pourPoint; }, 2.0))
            << "the carry is set up";
        dragTool(spoon, pourPoint);
        released = host.now();
        auto sample = [&] {
            last.pourTurn = std::min(last.pourTurn, spoon->getRotation());
            last.maxScale = std::max(last.maxScale, spoon->getScale());
        };
        last.poured = stepUntil("poured", n, released, sample);
        last.back = stepUntil("back", n, released, sample);
        return last;
    }

    ScoopSpoon* spoon = nullptr;
    Point pourPoint = kPour;
    Cycle last;
};

TEST_F(ScoopSpoonTest, ThreeCyclesInARowEachStartingEmptyAndEndingWithTheSpoonfulInPlace) {
    addSpoon();
    int cycles = 0;
    auto next = spoon->spoonBackCall;
    spoon->spoonBackCall = [&, next] {
        next();
        if (++cycles < 3) spoon->startDragToWorldPositon(kScoop);
    };
    spoon->startDragToWorldPositon(kScoop);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(content()->getOpacity(), 0) << "empty at the start";
        EXPECT_EQ(drag()->getTargetPointWorld(), kScoop);
        const Cycle c = runCycle();
        // Glide 0.3 s, dip and back 0.8 s.
        EXPECT_NEAR(c.scooped, 1.1, 0.07);
        EXPECT_NEAR(c.dip, Point(80, 80).length(), 0.5f);
        EXPECT_NEAR(c.scoopTurn, -20.f, 0.1f);
        EXPECT_EQ(c.opacityAtPourStart, 255) << "full after the 0.5 s fade-in";
        // Glide 0.3 s, tilt 0.5 s, spoonful gone 0.5 s later; 1.0 s pause, tilt back and return.
        EXPECT_NEAR(c.poured, 1.3, 0.07);
        EXPECT_NEAR(c.back, 2.8, 0.07);
        EXPECT_NEAR(c.pourTurn, -30.f, 0.1f);
        EXPECT_EQ(c.maxScale, 1.f) << "the spoon does not grow when touched";
        EXPECT_NEAR(c.contentAtPoured.distance(kSlide), 0.f, 1e-3);
        EXPECT_EQ(c.opacityAtPoured, 0);
        EXPECT_NEAR(c.spoonAtBack.distance(kPour), 0.f, 1e-3);
        EXPECT_NEAR(c.rotationAtBack, 0.f, 1e-3);
        EXPECT_NEAR(c.contentAtBack.distance(Point()), 0.f, 1e-3);
        EXPECT_EQ(c.opacityAtBack, 0);
    }
    const std::vector<std::string> one = {"scooped", "pourStart", "poured", "back"};
    std::vector<std::string> three;
    for (int i = 0; i < 3; ++i) three.insert(three.end(), one.begin(), one.end());
    EXPECT_EQ(events, three);
    EXPECT_EQ(spoon->getComponentKeys(), std::vector<std::string>{ScoopSpoon::kDragName})
        << "the carry's drag stays until the next cycle removes it";
}

// On real pixels: the spoonful covers the spoon picture from its lower-left corner once scooped,
// and the empty spoon shows again after the pour.
TEST_F(ScoopSpoonTest, TheSpoonfulCoversTheSpoonOnceScooped) {
    ASSERT_TRUE(HeadlessGL::ensure(640, 960)) << "no headless GL context";
    const Point pour(400, 640);  // the whole picture inside the frame
    const Color4B spoonColour(200, 40, 40, 255), fullColour(40, 200, 60, 255);
    spoon = ScoopSpoon::create(picture("red_spoon.png", 200, 80, spoonColour));
    spoon->setPosition(kHome);
    scene->addChild(spoon);
    spoon->setContent(picture("green_fill.png", 200, 80, fullColour), Point(0, 0));
    spoon->scoopedCall = [this, pour] { spoon->setBackPosition(pour); };
    spoon->contentPouredCall = mark("poured");
    spoon->spoonBackCall = mark("back");
    const Rect inner(-95, -35, 190, 70);  // the picture less a 5-point margin, around its centre
    auto count = [&](const Point& at, const Color4B& c) {
        host.step();
        return testing::readFrame().countUp(Rect(inner.origin + at, inner.size),
                                            [&](const Color4B& p) { return testing::near(p, c, 3); });
    };
    const size_t all = 190 * 70;
    EXPECT_EQ(count(kHome, spoonColour), all) << "empty: the spoonful is transparent";

    spoon->startDragToWorldPositon(kScoop);
    dragTool(spoon, kScoop);
    ASSERT_TRUE(host.runUntil([&] { return drag()->getTargetPointWorld() == pour; }, 2.5));
    host.advance(0.1);
    EXPECT_EQ(count(kScoop, fullColour), all);

    dragTool(spoon, pour);
    ASSERT_TRUE(host.runUntil([&] { return DragToolTest::count("back") == 1; }, 4.0));
    EXPECT_EQ(count(pour, spoonColour), all);
}

TEST_F(ScoopSpoonTest, AnimationSwitches) {
    struct Case {
        const char* what;
        bool dip, tilt, slide;
        double scooped, back;
        float dipDistance, pourTurn;
        Point contentAtPoured;
    };
    const Case cases[] = {
        {"all on", true, true, true, 1.1, 2.8, 113.1f, -30.f, kSlide},
        {"no dip: the spoonful still fades in", false, true, true, 0.3, 2.8, 0.f, -30.f, kSlide},
        {"no tilt: the slide, the pause and the return still run", true, false, true, 1.1, 1.8, 113.1f, 0.f, kSlide},
        {"no slide: the spoonful fades in place", true, true, false, 1.1, 2.8, 113.1f, -30.f, Point()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        scene->removeAllChildren();
        events.clear();
        addSpoon();
        spoon->setEnableScoopAnimation(c.dip);
        spoon->setEnablePourAnimation(c.tilt);
        spoon->setEnableContentMoveAnimation(c.slide);
        spoon->startDragToWorldPositon(kScoop);
        const Cycle r = runCycle();
        EXPECT_NEAR(r.scooped, c.scooped, 0.07);
        EXPECT_NEAR(r.dip, c.dipDistance, 0.5f);
        EXPECT_EQ(r.opacityAtPourStart, 255);
        EXPECT_NEAR(r.pourTurn, c.pourTurn, 0.1f);
        EXPECT_NEAR(r.contentAtPoured.distance(c.contentAtPoured), 0.f, 1e-3);
        EXPECT_EQ(r.opacityAtPoured, 0);
        EXPECT_NEAR(r.back, c.back, 0.07);
        EXPECT_NEAR(r.contentAtBack.distance(Point()), 0.f, 1e-3);
        EXPECT_NEAR(r.spoonAtBack.distance(kPour), 0.f, 1e-3);
    }
}

// Both drags reach 700 points whatever the tool's own trigger distance; released further away the
// spoon glides back and can be dragged again.
TEST_F(ScoopSpoonTest, BothDragsReachSevenHundredPoints) {
    struct Case {
        const char* what;
        float released;  // distance below the point at release
        bool arrives;
    };
    const Case cases[] = {
        {"just inside", 690.f, true},
        {"just outside", 710.f, false},
    };
    const Point scoopPoint(320, 900);
    for (bool carry : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(carry ? "carry, " : "scoop, ") + c.what);
            scene->removeAllChildren();
            events.clear();
            addSpoon();
            spoon->setMoveToTargetTriggerDistance(100.f);
            pourPoint = Point(320, 880);
            spoon->setPosition(scoopPoint - Point(0, 400));
            spoon->startDragToWorldPositon(scoopPoint);
            if (carry) {
                dragTool(spoon, scoopPoint);
                ASSERT_TRUE(host.runUntil([&] { return drag()->getTargetPointWorld() == pourPoint; }, 2.5));
            }
            const Point target = carry ? pourPoint : scoopPoint;
            const Point start = spoon->getPosition();
            releaseBelow(spoon, target, c.released);
            ASSERT_NEAR(distance(spoon, target - Point(0, c.released)), 0.f, 0.5f) << "released where meant";
            host.advance(0.4);
            const std::string arrival = carry ? "pourStart" : "scooped";
            if (c.arrives) {
                host.advance(1.0);
                EXPECT_EQ(count(arrival), 1);
            } else {
                EXPECT_NEAR(distance(spoon, start), 0.f, 1e-3) << "glided back";
                host.advance(1.0);
                EXPECT_EQ(count(arrival), 0);
                dragTool(spoon, target);
                host.advance(1.5);
                EXPECT_EQ(count(arrival), 1) << "dragged again";
            }
        }
    }
}

// The pour point chosen in scoopedCall is the carry's target. A later change no longer moves the
// target, but until the spoon arrives it is still where the spoon settles after the pour.
TEST_F(ScoopSpoonTest, ThePourPointIsReadAtTheCarryAndTheReturnAtTheArrival) {
    addSpoon();
    spoon->startDragToWorldPositon(kScoop);
    dragTool(spoon, kScoop);
    ASSERT_TRUE(host.runUntil([&] { return drag()->getTargetPointWorld() == kPour; }, 2.5));
    const Point later(420, 700);
    spoon->setBackPosition(later);
    EXPECT_EQ(drag()->getTargetPointWorld(), kPour);
    dragTool(spoon, kPour);
    ASSERT_TRUE(host.runUntil([&] { return count("pourStart") == 1; }, 1.0));
    spoon->setBackPosition(Point(100, 100));
    ASSERT_TRUE(host.runUntil([&] { return count("back") == 1; }, 4.0));
    EXPECT_NEAR(last.spoonAtBack.distance(later), 0.f, 1e-3);
}

TEST_F(ScoopSpoonTest, TheHandDrivenWay) {
    addSpoon();
    spoon->scoopedCall = mark("scooped");
    spoon->enableDrag(true);
    EXPECT_EQ(spoon->getBackPosition(), kHome);
    host.drag(kHome, Point(300, 600), 10);
    EXPECT_EQ(count("pourStart"), 1) << "the release of the plain drag";
    EXPECT_NEAR(distance(spoon, Point(300, 600)), 0.f, 1e-3);

    const double t0 = host.now();
    spoon->animationScoop(picture("flour.png", 200, 80), mark("scoopDone"));
    ASSERT_TRUE(host.runUntil([&] { return count("scoopDone") == 1; }, 3.0));
    EXPECT_NEAR(host.now() - t0, 1.6, 0.05) << "move 0.4 s with a 0.8 s turn, and back";
    EXPECT_EQ(events.end()[-2], "scooped");
    host.advance(0.55);
    EXPECT_EQ(content()->getOpacity(), 255);

    const double t1 = host.now();
    spoon->animationPour(mark("pourDone"));
    ASSERT_TRUE(host.runUntil([&] { return count("pourDone") == 1; }, 3.0));
    EXPECT_NEAR(host.now() - t1, 1.8, 0.05) << "tilt 0.9 s, fade 0.9 s";
    EXPECT_EQ(events.end()[-2], "poured");
    EXPECT_NEAR(content()->getPosition().distance(kSlide), 0.f, 1e-3);
    ASSERT_TRUE(host.runUntil([&] { return count("back") == 1; }, 5.0));
    EXPECT_NEAR(host.now() - t1, 3.8, 0.05) << "1.0 s pause, 0.9 s tilt back, 1.0 s return";
    EXPECT_NEAR(last.spoonAtBack.distance(kHome), 0.f, 1e-3);
    EXPECT_NEAR(last.contentAtBack.distance(Point()), 0.f, 1e-3);

    spoon->setPosition(Point(50, 50));
    spoon->back();
    EXPECT_EQ(spoon->getPosition(), kHome);
    spoon->enableDrag(false);
    host.drag(kHome, Point(300, 600), 10);
    EXPECT_EQ(count("pourStart"), 1) << "switched off";
    EXPECT_EQ(spoon->getPosition(), kHome);
}

}  // namespace
}  // namespace eng
