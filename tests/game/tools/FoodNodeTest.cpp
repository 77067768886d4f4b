// Eating through the food base on real pixels with the game's bite shape: the bite sound on every
// bite and the eat voice on every fifth bite of the process, across foods and screens; the finish
// once per part; and every part made whole again.
#include <algorithm>

#include "component/makeComponent/basicComponent/ComponentEat.h"
#include "game/component/ComponentFixture.h"
#include "game/tools/ToolBaseFixture.h"
#include "tools/FoodNode.h"

namespace eng {
namespace {

const char* const kBite = "sound/sound1/eat.mp3";

bool isEatVoice(const std::string& path) {
    return path == "sound/voice over1/tasty/tasty.mp3" || path == "sound/voice over1/tasty/yummy.mp3";
}

class FoodNodeTest : public ToolBaseTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(HeadlessGL::ensure(640, 960)) << "no headless GL context";
        ToolBaseTest::SetUp();
        if (!useContent()) GTEST_SKIP() << "no generated content";
    }

    // A food on the scene with a 200 x 200 red part centred at each point.
    FoodNode* food(std::initializer_list<Point> parts) {
        FoodNode* f = createAndInit<FoodNode>();
        scene->addChild(f);
        for (const Point& p : parts) {
            Sprite* part = solidSprite(200, 200);
            part->setPosition(p);
            f->addChild(part);
            f->registEat(part);
        }
        return f;
    }

    // Taps that cover a 200-point part centred at p with the 110-point bite shape.
    void eatUp(const Point& p) {
        for (float dy : {-70.f, 0.f, 70.f})
            for (float dx : {-70.f, 0.f, 70.f}) host.tap(p + Point(dx, dy));
    }

    bool redAt(const Point& p) {
        host.step();
        const Color4B c = testing::readFrame().probe(p);
        return c.r > 200 && c.g < 50 && c.a > 200;
    }
};

TEST_F(FoodNodeTest, EveryBitePlaysTheBiteSoundAndEveryFifthOfTheProcessAVoiceAcrossFoodsAndScreens) {
    const Point at(320, 480);
    food({at});
    for (int i = 0; i < 4; ++i) host.tap(at);
    EXPECT_EQ(effects(), std::vector<std::string>(4, kBite));
    EXPECT_EQ(FoodNode::getBiteCount(), 4);

    // The next screen's food takes the fifth bite: the voice comes with it, before the bite sound.
    scene = Scene::create();
    Director::getInstance()->replaceScene(scene);
    host.step();
    food({at});
    AudioRecording::clear();
    host.tap(at);
    std::vector<std::string> played = effects();
    ASSERT_EQ(played.size(), 2u);
    EXPECT_TRUE(isEatVoice(played[0])) << played[0];
    EXPECT_EQ(played[1], kBite);
    EXPECT_EQ(FoodNode::getBiteCount(), 0);

    AudioRecording::clear();
    for (int i = 0; i < 5; ++i) host.tap(at);
    played = effects();
    EXPECT_EQ(std::count_if(played.begin(), played.end(), isEatVoice), 1) << "the tenth bite";
    EXPECT_TRUE(isEatVoice(played[played.size() - 2]));

    AudioRecording::clear();
    host.tap(Point(40, 40));
    EXPECT_TRUE(effects().empty()) << "a tap beside the food is no bite";
}

TEST_F(FoodNodeTest, EachPartFinishesOnceAndResetMakesEveryPartWholeAgain) {
    const Point left(170, 480), right(470, 480);
    FoodNode* f = food({left, right});
    int finished = 0;
    f->eatFinishedCall = [&] { ++finished; };
    ASSERT_EQ(f->getEatComponents().size(), 2u);
    for (ComponentEat* eat : f->getEatComponents()) EXPECT_EQ(eat->getName(), "eatComp");
    ASSERT_TRUE(redAt(left));

    eatUp(left);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(redAt(left));
    EXPECT_TRUE(redAt(right)) << "the other part is untouched";
    eatUp(left);
    EXPECT_EQ(finished, 1) << "an eaten part reports once";
    eatUp(right);
    EXPECT_EQ(finished, 2) << "each part reports its own finish";

    f->resetEat();
    EXPECT_TRUE(redAt(left));
    EXPECT_TRUE(redAt(right));
    eatUp(right);
    EXPECT_EQ(finished, 3) << "whole again, a part can be eaten anew";

    FoodNode* empty = food({});
    empty->resetEat();
    EXPECT_TRUE(empty->getEatComponents().empty());
}

TEST_F(FoodNodeTest, APartThatAlreadyHoldsAnEatComponentStaysWholeWithALogLine) {
    FoodNode* f = food({Point(320, 480)});
    Node* part = f->getEatComponents().at(0)->getOwner();
    f->registEat(part);
    EXPECT_EQ(f->getEatComponents().size(), 1u);
    EXPECT_TRUE(host.logContains("already holds a component named \"eatComp\""));
}

}  // namespace
}  // namespace eng
