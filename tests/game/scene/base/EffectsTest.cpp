// The step-finish effect (glide, bounce, sparkle, praise voice, callback at 3.2 s), the sparkle on
// its own, and the progress bar's slide in and out with its fill drawn in real pixels.
#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "BaseSceneFixture.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ProgressTimer.h"
#include "engine/render/Sprite.h"
#include "testing/Pixels.h"

using namespace eng;

namespace {

const std::string kStar = "sound/sound1/all star.mp3";
// The voice that stepFinishEffect plays may be any of these six, so the test looks its path up in
// this list instead of expecting one fixed file.
const std::vector<std::string> kPraise = {
    "sound/voice over1/good/Fabulous.mp3", "sound/voice over1/good/Good.mp3",
    "sound/voice over1/good/Great.mp3",    "sound/voice over1/good/Good job.mp3",
    "sound/voice over1/good/Nice.mp3",     "sound/voice over1/good/Well done.mp3",
};

// Looks at direct children only, so a sparkle attached to the wrong parent is not found. The
// pointers are not owning and last only as long as the nodes do.
std::vector<ParticleSystem*> particlesIn(Node* parent) {
    std::vector<ParticleSystem*> out;
    for (Node* child : parent->getChildren())
        if (auto* p = dynamic_cast<ParticleSystem*>(child)) out.push_back(p);
    return out;
}

// Steps until `frames` frames after an action's first step have run (the first step is frame 0).
void runFrames(TestHost& host, long& done, long frames) {
    // `done` belongs to the caller and carries on between calls, so `frames` is an absolute frame
    // number, not a count to add. From 0, runFrames(36) makes 37 steps, frames 0 to 36; a
    // following runFrames(72) makes only 36 more.
    for (; done <= frames; ++done) host.step();
}

}  // namespace

using MakeBaseEffectsTest = MakeBaseSceneTest;

// Checks the effect's timeline at 60 frames a second: glide until 1.2 s, growth until 1.6 s,
// shrink and sparkle at 2.0 s, callback at 3.2 s. Samples must be taken in rising frame order,
// since the host only moves forward.
TEST_F(MakeBaseEffectsTest, FinishEffectGlidesBouncesSparklesThenCalls) {
    Sprite* dish = Sprite::create("ui/tap/next_btn.png");
    dish->setPosition(Point(100.f, 200.f));
    layer->addToContentLayer(dish, 5);
    Node* parent = layer->getContentLayer();
    int calls = 0;

    layer->stepFinishEffect(dish, [&calls] { ++calls; }, Point(320.f, 480.f));
    // Taken before any frame runs, so the voice has to start inside the call itself. SetUp clears
    // the recording, which is why exactly one entry is expected.
    const auto atOnce = effects();
    ASSERT_EQ(atOnce.size(), 1u);
    EXPECT_NE(std::find(kPraise.begin(), kPraise.end(), atOnce[0]), kPraise.end()) << atOnce[0];

    long done = 0;
    runFrames(host, done, 36);  // 0.6 s: half way
    // Half of the glide from x = 100 to x = 320: 100 + 220 / 2 = 210.
    EXPECT_NEAR(dish->getPositionX(), 210.f, 0.5f);
    runFrames(host, done, 72);  // 1.2 s: arrived
    EXPECT_EQ(dish->getPosition(), Point(320.f, 480.f));
    EXPECT_FLOAT_EQ(dish->getScale(), 1.f);
    runFrames(host, done, 96);  // 1.6 s: grown
    EXPECT_FLOAT_EQ(dish->getScale(), 1.1f);
    // Frame 119 is the last one before 2.0 s. Checking both it and frame 120 pins the sparkle to a
    // single frame; frames 191 and 192 do the same for the callback.
    runFrames(host, done, 119);
    EXPECT_TRUE(particlesIn(parent).empty());
    runFrames(host, done, 120);  // 2.0 s: back to 1.0, sparkle
    EXPECT_FLOAT_EQ(dish->getScale(), 1.f);
    auto sparkles = particlesIn(parent);
    ASSERT_EQ(sparkles.size(), 1u);
    EXPECT_EQ(sparkles[0]->getPlistFile(), "particle/wirteParticle.plist");
    EXPECT_EQ(sparkles[0]->getPosition(), Point(320.f, 480.f));
    EXPECT_EQ(sparkles[0]->getLocalZOrder(), INT_MAX);
    EXPECT_EQ(effects().back(), kStar);

    runFrames(host, done, 191);
    EXPECT_EQ(calls, 0);
    runFrames(host, done, 192);  // 3.2 s
    EXPECT_EQ(calls, 1);
    // Runs well past the end to show that the callback fires once and that the sparkle is not
    // taken away afterwards.
    host.advance(2.0);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(particlesIn(parent).size(), 1u) << "the sparkle stays";
}

TEST_F(MakeBaseEffectsTest, FinishEffectWithoutCallbackStillRuns) {
    Sprite* dish = Sprite::create("ui/tap/next_btn.png");
    layer->addToContentLayer(dish, 5);
    layer->stepFinishEffect(dish, nullptr, Point(300.f, 300.f));
    // Goes beyond 3.2 s, the moment at which a callback would be called, so the empty one is
    // really reached.
    host.advance(3.5);
    EXPECT_EQ(dish->getPosition(), Point(300.f, 300.f));
    EXPECT_EQ(particlesIn(layer->getContentLayer()).size(), 1u);
    const auto played = effects();
    // The praise voice comes first and the star sound second; only the star has a fixed path to
    // compare.
    ASSERT_EQ(played.size(), 2u);
    EXPECT_EQ(played[1], kStar);
}

// The sparkle goes to the node's parent, at the node's position plus the offset, above everything.
TEST_F(MakeBaseEffectsTest, ParticleOnTheParentAtAnOffset) {
    Node* holder = Node::create();
    layer->addToContentLayer(holder, 1);
    Sprite* top = Sprite::create("ui/tap/home_btn.png");
    holder->addChild(top, 1000);
    top->setPosition(Point(40.f, 60.f));
    layer->showParticle(top, Point(5.f, -10.f));
    auto sparkles = particlesIn(holder);
    ASSERT_EQ(sparkles.size(), 1u);
    // (40 + 5, 60 - 10) = (45, 50), in the holder's coordinates.
    EXPECT_EQ(sparkles[0]->getPosition(), Point(45.f, 50.f));
    EXPECT_EQ(holder->getChildren().back(), sparkles[0]);
    EXPECT_EQ(effects(), (std::vector<std::string>{kStar}));
}

class MakeBaseProgressBarTest : public MakeBaseSceneTest {
protected:
    // Reads the scene's field on each call, so after a second initProgressTimer it gives the new
    // bar, not the first.
    Sprite* background() const { return layer->_progressBackground; }
    int barsOnStage() const {
        int n = 0;
        for (Node* child : layer->getUILayer()->getChildren())
            if (auto* s = dynamic_cast<Sprite*>(child))
                n += s->getTexture() && s == layer->_progressBackground ? 1 : 0;
        return n;
    }
};

// Both slides cover 900 points in 0.8 s: from -580 to 320, then from 320 to 1220. The background
// pointer must stay set after removeProgressTimer, as the second half still reads positions
// through it.
TEST_F(MakeBaseProgressBarTest, SlidesInFromTheLeftAndOutToTheRight) {
    layer->initProgressTimer();
    ASSERT_NE(background(), nullptr);
    ProgressTimer* bar = layer->_progressTimer;
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(background()->getParent(), layer->getUILayer());
    EXPECT_EQ(background()->getLocalZOrder(), 10);
    EXPECT_EQ(bar->getParent(), background());
    EXPECT_EQ(bar->getPosition(), Point(195.f, 25.f));  // centre of the 390 x 50 frame
    // A midpoint at the left end with a change rate of 1 in x and 0 in y makes the fill grow
    // rightwards at full height.
    EXPECT_EQ(bar->getMidpoint(), Point(0.f, 0.f));
    EXPECT_EQ(bar->getBarChangeRate(), Point(1.f, 0.f));
    EXPECT_FLOAT_EQ(bar->getPercentage(), 0.f);
    EXPECT_EQ(background()->getPosition(), Point(-580.f, 780.f));

    float furthest = -1e9f;
    // These 48 steps are frames 0 to 47, so the slide is still under way when the loop ends; the
    // step after it is frame 48, exactly 0.8 s.
    for (int i = 0; i < 48; ++i) {
        host.step();
        furthest = std::max(furthest, background()->getPositionX());
    }
    EXPECT_GT(furthest, 330.f) << "back-out overshoots its rest";
    host.step();  // 0.8 s after the first step
    EXPECT_EQ(background()->getPosition(), Point(320.f, 780.f));

    layer->removeProgressTimer();
    float nearest = 1e9f;
    for (int i = 0; i < 48; ++i) {
        host.step();
        nearest = std::min(nearest, background()->getPositionX());
    }
    EXPECT_LT(nearest, 310.f) << "back-in pulls back first";
    host.step();
    EXPECT_EQ(background()->getPosition(), Point(1220.f, 780.f));
    EXPECT_EQ(background()->getParent(), layer->getUILayer()) << "slid out, not removed";
}

// A second bar replaces the first and slides in again from the left.
TEST_F(MakeBaseProgressBarTest, SecondInitReplacesTheBar) {
    layer->initProgressTimer();
    host.advance(1.0);
    // A non-zero fill on the first bar makes the later check for 0 show that the percentage was
    // not carried over.
    layer->_progressTimer->setPercentage(60.f);
    // Holds the first background after the scene lets go of it. Without this reference its parent
    // could not be read safely, and a new sprite might get the same address and spoil the
    // comparison below.
    RefPtr<Sprite> first(background());
    layer->initProgressTimer();
    EXPECT_EQ(first->getParent(), nullptr);
    EXPECT_NE(background(), first.get());
    EXPECT_EQ(barsOnStage(), 1);
    EXPECT_FLOAT_EQ(layer->_progressTimer->getPercentage(), 0.f);
    EXPECT_EQ(background()->getPosition(), Point(-580.f, 780.f));
    // One extra frame is needed because the slide's first step counts as 0 s.
    host.advance(0.8 + TestHost::kFrame);
    EXPECT_EQ(background()->getPosition(), Point(320.f, 780.f));
}

// The fill grows from the left: at 50 % the bar's picture covers the left half of its place.
TEST_F(MakeBaseProgressBarTest, FillDrawsFromTheLeft) {
    if (!HeadlessGL::ensure()) GTEST_SKIP() << "no headless GL";
    layer->initProgressTimer();
    // Longer than the 0.8 s slide, so the centre read next is the resting place and stays right
    // for all the probes.
    host.advance(1.0);
    const Point centre = background()->getPosition();  // (320, 780); the bar is 360 x 28
    // Each call reads the frame again, so a step must run after setPercentage for the new fill to
    // be drawn before probing.
    auto probeAt = [&](float dx) { return eng::testing::readFrame().probe(centre + Point(dx, 0.f)); };

    host.step();
    // The bar reaches 180 points either side of its centre, so probes at -150 and 150 lie 30
    // points inside its ends. At 50 % the fill stops at the centre, between the two.
    const Color4B leftEmpty = probeAt(-150.f);
    layer->_progressTimer->setPercentage(50.f);
    host.step();
    const Color4B leftHalf = probeAt(-150.f);
    const Color4B rightHalf = probeAt(150.f);
    EXPECT_FALSE(eng::testing::near(leftEmpty, leftHalf, 8)) << "the left end fills";
    // The empty left end serves as the reference for an unfilled pixel, with a tolerance of 8 for
    // small colour differences.
    EXPECT_TRUE(eng::testing::near(rightHalf, leftEmpty, 8)) << "the right end stays empty";
    layer->_progressTimer->setPercentage(100.f);
    host.step();
    EXPECT_FALSE(eng::testing::near(probeAt(150.f), rightHalf, 8)) << "the right end fills at 100 %";
}
