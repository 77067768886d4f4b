// The content spoon: dragged onto its target it tilts, empties with an optional particle effect,
// tilts back and returns; a second pour replaces the drag.
#include <string>

#include "component/makeComponent/combinedComponent/ComponentTouchMoveToTarget.h"
#include "engine/render/ParticleSystem.h"
#include "game/tools/MixBakeFixture.h"
#include "tools/ContentSpoonNode.h"

namespace eng {
namespace {

// Drives a spoon tool through whole pours on a stepped clock and checks its place, tilt, content
// and effect at chosen moments. A test puts a spoon at the start point, arms it with a target, an
// effect name and a callback, then drags it there with a simulated finger. Two fixture counters
// record progress: the callback given when arming raises one, the spoon's own return callback the
// other. The first test uses a new spoon per case, while the second arms one spoon twice.
const char* const kSpoon = "res/cake_pop/step1_make/flour_spoon1.png";
const char* const kFlour = "res/cake_pop/step1_make/flour_spoon1_1.png";
const char* const kParticle = "particle/flour.plist";

class ContentSpoonTest : public MixBakeTest {
protected:
    ContentSpoonNode* addSpoon(const std::string& content) {
        ContentSpoonNode* s = ContentSpoonNode::create(kSpoon, content);
        s->setPosition(start);
        scene->addChild(s);
        // Set once on the spoon and kept when a later pour is armed; the second test counts two
        // returns through it.
        s->spoonReturnedCall = [this] { ++returned; };
        return s;
    }
    // The particle effect on the spoon, or null.
    static Node* particleOn(Node* spoon) {
        for (Node* child : spoon->getChildren())
            if (dynamic_cast<ParticleSystem*>(child)) return child;
        return nullptr;
    }
    // Drags the spoon from the start to just beside the target and lets go.
    void dragToTarget() { host.drag(start, target - Point(20, 20), 10); }

    const Point start{150, 300};
    const Point target{450, 560};
    int returned = 0;
    int emptied = 0;
};

// Timeline from the release: 0.3 s glide, 0.3 s tilt, then the content fades for 1.0 s (the effect
// runs meanwhile), then 0.3 s tilt back and 0.3 s home.
TEST_F(ContentSpoonTest, ThePourTiltsEmptiesAndReturnsWithOrWithoutContentAndEffect) {
    struct Case {
        bool content;
        const char* particle;
    };
    for (const Case& c : {Case{true, kParticle}, Case{true, ""}, Case{false, kParticle}, Case{false, ""}}) {
        SCOPED_TRACE(std::string(c.content ? "content" : "empty") + " / " + c.particle);
        // The four cases share one fixture, so the counts of the previous case must go before this
        // spoon reports.
        returned = emptied = 0;
        ContentSpoonNode* spoon = addSpoon(c.content ? kFlour : "");
        EXPECT_EQ(spoon->getContent() != nullptr, c.content);
        if (c.content) {
            EXPECT_EQ(spoon->getContent()->getLocalZOrder(), ContentSpoonNode::kContentZOrder);
        }
        EXPECT_EQ(spoon->getParticlePosition(), Point(-100, -20)) << "(-w/2, -h/2 + 20) of the 200 x 80 spoon";
        spoon->startDragToWorldPositonPour(target, c.particle, [this] { ++emptied; });
        dragToTarget();

        // At 0.34 s the 0.3 s glide is over and the tilt has just begun. Another 0.35 s makes 0.69
        // s, past the end of the tilt at 0.6 s and well inside the fade.
        host.advance(0.34);
        EXPECT_TRUE(at(spoon, target));
        host.advance(0.35);
        EXPECT_FLOAT_EQ(spoon->getRotation(), -30.f);
        Node* effect = particleOn(spoon);
        EXPECT_EQ(effect != nullptr, c.particle[0] != '\0');
        if (effect) {
            EXPECT_EQ(effect->getPosition(), spoon->getParticlePosition());
            EXPECT_EQ(effect->getLocalZOrder(), ContentSpoonNode::kParticleZOrder);
        }
        EXPECT_EQ(emptied, c.content ? 0 : 1) << "an empty spoon is emptied right after the tilt";

        // Now at 1.69 s: the fade ended at 1.6 s and the tilt back lasts until 1.9 s, so no return
        // may be reported yet. The empty spoons are held to this too, although they were emptied
        // at 0.6 s.
        host.advance(1.0);
        EXPECT_EQ(emptied, 1);
        if (c.content) {
            EXPECT_EQ(spoon->getContent()->getOpacity(), 0);
        }
        EXPECT_EQ(particleOn(spoon) != nullptr, effect && !c.content)
            << "the effect goes with the faded content; without content it stays";
        EXPECT_EQ(returned, 0);

        host.advance(0.6);
        EXPECT_EQ(returned, 1);
        EXPECT_TRUE(at(spoon, start));
        EXPECT_FLOAT_EQ(spoon->getRotation(), 0.f);
        spoon->removeFromParent();
    }
}

TEST_F(ContentSpoonTest, ASecondPourReplacesTheDragAndTheTouchOptionsApply) {
    ContentSpoonNode* spoon = addSpoon(kFlour);
    spoon->startDragToWorldPositonPour(target, "", [this] { ++emptied; });
    dragToTarget();
    host.advance(2.3);
    ASSERT_EQ(returned, 1);

    spoon->setEnableTouchZoom(true);
    // The start is about 397 points from the target (300 across, 260 up) and the drop in
    // dragToTarget about 28, so a reach of 100 tells them apart.
    spoon->setMoveToTargetTriggerDistance(100.f);  // a touch at the start is no drop
    spoon->startDragToWorldPositonPour(target, "", [this] { ++emptied; });
    int drags = 0;
    // Counted by type and not by key, so an old drag left under another key would show up as 2.
    for (const std::string& key : spoon->getComponentKeys())
        drags += dynamic_cast<ComponentTouchMoveToTarget*>(spoon->getComponent(key)) != nullptr;
    EXPECT_EQ(drags, 1);

    spoon->setEnableMove(false);
    host.drag(start, target, 10);
    EXPECT_EQ(spoon->getPosition(), start) << "dragging switched off";
    spoon->setEnableMove(true);

    host.touchBegin(0, start);
    host.advance(0.35);
    EXPECT_FLOAT_EQ(spoon->getScale(), 1.2f) << "touch zoom";
    host.touchEnd(0, start);
    host.advance(0.35);
    EXPECT_FLOAT_EQ(spoon->getScale(), 1.f);
    EXPECT_EQ(emptied, 1);

    int taps = 0;
    spoon->setTapCall([&] { ++taps; });
    dragToTarget();
    // Read before the pour has had time to run: the call belongs to the touch itself, and a drag
    // sets it off as well as a tap.
    EXPECT_EQ(taps, 1) << "the tap call replaces the shrink";
    host.advance(2.3);
    EXPECT_EQ(emptied, 2);
    EXPECT_EQ(returned, 2);
    EXPECT_EQ(spoon->getContent()->getOpacity(), 0) << "the content stays faded";
    spoon->setContent(kFlour);
    EXPECT_EQ(spoon->getContent()->getOpacity(), 255);
    spoon->setContent(std::string());
    EXPECT_EQ(spoon->getContent(), nullptr);
}

}  // namespace
}  // namespace eng
