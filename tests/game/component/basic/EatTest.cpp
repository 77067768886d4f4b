// Bite eating on real pixels: taps cut bites out of the picture on screen, the measured share falls
// bite by bite, the finish is reported once, and reset makes the food whole again.
#include <cstdlib>
#include <string>

#include "component/makeComponent/basicComponent/ComponentEat.h"
#include "engine/render/ClippingNode.h"
#include "engine/render/ParticleSystem.h"
#include "game/component/ComponentFixture.h"

namespace eng {
namespace {

const Point kFood(320, 480);  // a 200 x 200 red food: world 220..420, 380..580

class EatTest : public ComponentTest {
protected:
    void SetUp() override {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test goes on to read
        // pixels without a GL context.
        ASSERT_TRUE(HeadlessGL::ensure(640, 960)) << "no headless GL context";
        ComponentTest::SetUp();
    }

    // The component is configured, attached to its food and given its callbacks before start, so
    // the counters see the first bite.
    ComponentEat* eatable(Sprite* food, float rate = 0.05f, int alpha = 10) {
        auto* eat = ComponentEat::create();
        eat->setEatShape(solidSprite(80, 80, Color4B(255, 255, 255, 255)));
        eat->setAlphaThreshold(alpha);
        eat->setEatRate(rate);
        eat->setName("eatComp");
        food->addComponent(eat);
        eat->eatBeganCall = [this](Touch*) { ++bites; };
        eat->eatFinishCall = [this] { ++finishes; };
        eat->start();
        return eat;
    }

    // The share the component logged last ("%f").
    float lastShare() const {
        // Searches from the newest line back for a bare number with six decimals. "0.840000" has
        // its dot at index 1 and 1 + 7 = 8 characters, so it matches; a line with letters, a sign
        // or another length is skipped.
        const auto& lines = host.logLines();
        for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
            const size_t dot = it->find('.');
            if (dot == 0 || dot == std::string::npos || it->size() != dot + 7) continue;
            if (it->find_first_not_of("0123456789.") != std::string::npos) continue;
            return std::strtof(it->c_str(), nullptr);
        }
        // Lies outside 0..1, so the range and nearness checks fail when no share was logged.
        return -1.f;
    }

    // Steps the host first, so the frame read back includes cuts made by the tap just before. The
    // limit on green keeps a white pixel from passing as red.
    bool redAt(const Point& p) {
        host.step();
        Color4B c = testing::readFrame().probe(p);
        return c.r > 200 && c.g < 50;
    }

    int bites = 0;
    int finishes = 0;
};

TEST_F(EatTest, BitesCutThePictureUntilTheShareFallsBelowTheRateAndTheFinishComesOnce) {
    Sprite* food = addSprite(kFood, 200, 200);
    ComponentEat* eat = eatable(food);
    ASSERT_TRUE(redAt(kFood));

    host.tap(kFood);
    EXPECT_EQ(bites, 1);
    // The bite covers 80 x 80 = 6400 of 200 x 200 = 40000 square points, which is 64/400 = 0.16,
    // so about 0.84 should remain.
    EXPECT_NEAR(lastShare(), 1.f - 64.f / 400.f, 0.03f) << "an 80-point bite of a 200-point food";
    EXPECT_FALSE(redAt(kFood)) << "the bite is a hole on screen";
    EXPECT_TRUE(redAt(Point(230, 390)));

    // Eight more bites on a grid cover the food; the share only falls.
    float previous = lastShare();
    // Centres lie 70 points apart and a bite is 80 wide, so neighbours overlap by 10. The outer
    // bites reach x 210..430 and y 370..590, past every edge of the food.
    for (float y : {410.f, 480.f, 550.f})
        for (float x : {250.f, 320.f, 390.f}) {
            // The centre was bitten above; a second bite there would remove nothing new, and the
            // strict fall checked below would fail.
            if (x == 320.f && y == 480.f) continue;
            host.tap(Point(x, y));
            EXPECT_LT(lastShare(), previous);
            previous = lastShare();
        }
    EXPECT_EQ(bites, 9);
    EXPECT_LT(lastShare(), 0.05f);
    EXPECT_EQ(finishes, 1);
    EXPECT_TRUE(eat->getIsFinishEat());
    EXPECT_FALSE(redAt(Point(230, 390)));

    host.tap(kFood);  // an eaten part of the box still bites and measures
    EXPECT_EQ(bites, 10);
    EXPECT_EQ(finishes, 1) << "reported once until reset";

    eat->reset();
    EXPECT_TRUE(redAt(kFood)) << "whole again";
    EXPECT_TRUE(redAt(Point(230, 390)));
    EXPECT_FALSE(eat->getIsFinishEat());
    // After the reset a single bite has to measure about 0.84 again, which shows that the earlier
    // cuts no longer count.
    host.tap(kFood);
    EXPECT_NEAR(lastShare(), 1.f - 64.f / 400.f, 0.03f) << "a new count";
}

TEST_F(EatTest, EveryBiteShowsCrumbsOnTheRunningSceneAndMissesFallThrough) {
    addFloor();
    Sprite* food = addSprite(kFood, 200, 200);
    eatable(food);
    host.tap(Point(100, 100));
    EXPECT_EQ(bites, 0);
    EXPECT_EQ(floorTouches, 1);
    host.tap(kFood);
    EXPECT_EQ(bites, 1);
    EXPECT_EQ(floorTouches, 2) << "a bite never claims the touch";
    int crumbs = 0;
    // The crumbs are looked for among the scene's direct children, not under the food, and are
    // told apart by their type and their z-order of 9999.
    for (Node* child : scene->getChildren())
        if (dynamic_cast<ParticleSystem*>(child) && child->getLocalZOrder() == 9999) ++crumbs;
    EXPECT_EQ(crumbs, 1);
}

TEST_F(EatTest, WithAlphaThresholdZeroNothingIsEverFinished) {
    Sprite* food = addSprite(kFood, 200, 200);
    eatable(food, 0.05f, 0);
    // This is the full grid that finishes the food in the first test. Here the share stays at 1,
    // so it can't fall below the rate.
    for (float y : {410.f, 480.f, 550.f})
        for (float x : {250.f, 320.f, 390.f}) host.tap(Point(x, y));
    EXPECT_FLOAT_EQ(lastShare(), 1.f);
    EXPECT_EQ(finishes, 0);
}

TEST_F(EatTest, SwitchedOffItTakesNoBitesAndResetSwitchesItOn) {
    Sprite* food = addSprite(kFood, 200, 200);
    ComponentEat* eat = eatable(food);
    eat->setEnabled(false);
    host.tap(kFood);
    EXPECT_EQ(bites, 0);
    EXPECT_TRUE(redAt(kFood));
    // The test never calls setEnabled(true), so the bite that follows shows that reset alone
    // switches eating on again.
    eat->reset();
    host.tap(kFood);
    EXPECT_EQ(bites, 1);
}

TEST_F(EatTest, StartBuildsOneClippingAroundTheOwnerOnce) {
    Sprite* food = addSprite(kFood, 200, 200);
    ComponentEat* eat = eatable(food);
    // The helper has already called start, so this is the second call. A second listener would
    // make the single tap below count as two bites.
    eat->start();
    ClippingNode* clip = eat->getClippingNode();
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(food->getParent(), clip);
    EXPECT_EQ(clip->getParent(), scene);
    // The clipping node takes over the food's place in the scene and the food moves to the origin
    // inside it, so the picture stays where it was on screen.
    EXPECT_EQ(clip->getPosition(), kFood);
    EXPECT_EQ(food->getPosition(), Point());
    // Inverted clipping draws where the stencil is not, which is how a bite shape becomes a hole.
    EXPECT_TRUE(clip->isInverted());
    EXPECT_FLOAT_EQ(clip->getAlphaThreshold(), 0.01f);
    EXPECT_EQ(dispatcher()->listenersForNode(food).size(), 1u);
    host.tap(kFood);
    EXPECT_EQ(bites, 1);
}

TEST_F(EatTest, AFoodUnderTenPointsStillMeasuresAndFinishes) {
    Sprite* food = addSprite(kFood, 6, 6);
    eatable(food);
    host.tap(kFood);
    // The 80-point bite is far larger than the 6-point food. A share logged as anything but a
    // plain decimal is skipped by lastShare, which then returns -1 and fails the range check.
    const float share = lastShare();
    EXPECT_TRUE(share >= 0.f && share <= 1.f) << share;
    EXPECT_EQ(finishes, 1) << "the bite covers the whole food";
}

TEST_F(EatTest, FailedPreconditionsAreLoggedAndNothingHappens) {
    auto* loose = ComponentEat::create();
    loose->start();
    EXPECT_TRUE(host.logContains("Assert failed: * ComponentEat: 请将组件添加到一个节点上! *"));

    // No parent holds this sprite, so the RefPtr keeps it alive while its component is tested.
    RefPtr<Sprite> orphan = solidSprite(50, 50);
    auto* eat = ComponentEat::create();
    orphan->addComponent(eat);
    eat->start();
    EXPECT_TRUE(host.logContains("Assert failed: * ComponentEat: 请先将吃的精灵添加到视图上! *"));
    EXPECT_EQ(eat->getClippingNode(), nullptr);

    eat->setEatShape(nullptr);
    EXPECT_TRUE(host.logContains("Assert failed: * ComponentEat: 形状遮罩不能为空！ *"));

    Sprite* food = addSprite(kFood, 200, 200);
    auto* shapeless = ComponentEat::create();
    food->addComponent(shapeless);
    shapeless->setAlphaThreshold(10);
    shapeless->start();
    host.tap(kFood);
    // This message ends in an ASCII exclamation mark and the one from setEatShape(nullptr) in a
    // full-width one, so the earlier log line can't satisfy this check.
    EXPECT_TRUE(host.logContains("Assert failed: * ComponentEat: 形状遮罩不能为空! *"));
    EXPECT_TRUE(redAt(kFood)) << "no bite taken";
}

}  // namespace
}  // namespace eng
