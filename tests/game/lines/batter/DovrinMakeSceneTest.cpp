// The batter screen played by hand on the test host: the ingredients in any order and the count of
// the parts still to do, the eggs, butter and sugar, the flour sifted by a tilt or a tap, the stir
// rule, the hand-over by the current food and the back key's leave dialog.
#include "game/lines/batter/DovrinMakeFixture.h"

#include "engine/base/Random.h"
#include "engine/events/Accelerometer.h"
#include "core/TipsUIController.h"
#include "engine/render/ProgressTimer.h"
#include "lines/batter/DovrinCakePopMakeScene.h"
#include "lines/batter/DovrinCupcakeChooseColorScene.h"
#include "scene/baseScene/DialogLayer.h"
#include "testing/Pixels.h"

namespace eng {
namespace {

constexpr const char* kPraise[] = {"sound/voice over1/good/Fabulous.mp3", "sound/voice over1/good/Good.mp3",
                                   "sound/voice over1/good/Great.mp3",    "sound/voice over1/good/Good job.mp3",
                                   "sound/voice over1/good/Nice.mp3",     "sound/voice over1/good/Well done.mp3"};
int praises() {
    int n = 0;
    for (const std::string& played : AudioRecording::effectPaths())
        for (const char* p : kPraise) n += played == p;
    return n;
}

// The three ingredients of the first step, finished one after another in every order: the step
// moves on exactly once, when the third has left, and each leaves its content in the bowl.
TEST_F(DovrinMakeTest, FirstIngredientsInAnyOrderAdvanceOnceWhenTheThirdIsDone) {
    const std::vector<std::vector<int>> orders = {{0, 1, 2}, {2, 0, 1}, {1, 2, 0}};
    for (const auto& order : orders) {
        SCOPED_TRACE(::testing::PrintToString(order));
        host.resetAll();
        SetUp();
        start();
        ASSERT_TRUE(logged("stepAddIngredients1"));
        for (size_t i = 0; i < order.size(); ++i) {
            RefPtr<Node> t = order[i] == 0 ? pourMilk() : order[i] == 1 ? pourPowder() : shakeSalt();
            ASSERT_TRUE(t);
            ASSERT_TRUE(waitGone(t)) << "ingredient " << order[i];
            host.advance(0.1);
            EXPECT_EQ(screen->_stepPartsLeft, i < 2 ? static_cast<int>(2 - i) : 3) << "the next step counts its own";
            EXPECT_EQ(stepLogs("stepAddIngredients2"), i < 2 ? 0 : 1);
        }
        EXPECT_EQ(praises(), 3);
        for (const char* name : {"milk", "flour", "Salt"}) {
            ASSERT_NE(content(name), nullptr) << name;
            EXPECT_EQ(content(name)->getOpacity(), 255) << name;
        }
        EXPECT_EQ(effects("sound/sound1/add water.mp3"), 1);
        EXPECT_EQ(effects("sound/sound1/add_powder.mp3"), 1);
        EXPECT_EQ(effects("sound/sound1/add sugar.mp3"), 1);
        EXPECT_TRUE(AudioRecording::liveLoops().empty()) << "every loop stopped";
    }
}

// On real pixels: what the first step pours shows in the bowl, through its front wall.
TEST_F(DovrinMakeTest, IngredientsShowInTheBowlOnTheScreen) {
    ASSERT_TRUE(testing::HeadlessGL::ensure(640, 960));
    start();
    // Inside the bowl, below its rim: the bowl's middle, where the heaps lie.
    const Point c = screen->getBowl()->getPosition();
    const Rect inside(c.x - 120, c.y - 40, 240, 80);
    host.step();
    const testing::Pixels empty = testing::readFrame();
    playFirstStep();
    tool<BowlNode>()->setVisible(false);  // the sugar bowl of the next step stays out of the way
    host.step();
    const testing::Pixels filled = testing::readFrame();
    const size_t changed = filled.mismatchesUp(empty, inside, 20);
    EXPECT_GT(changed, static_cast<size_t>(inside.size.width * inside.size.height * 0.3f))
        << "the milk, powder and salt show through the bowl's front";
}

// All three at once: the powder's finish stops every effect, the milk's loop too.
TEST_F(DovrinMakeTest, FirstIngredientsInterleavedAndThePowderStopsTheMilkSound) {
    start();
    auto milk = pourMilk();
    auto powder = pourPowder();
    ASSERT_TRUE(waitGone(powder));
    EXPECT_NE(milk->getParent(), nullptr) << "the milk still pours";
    EXPECT_FALSE(AudioRecording::isLooping("sound/sound1/add water.mp3"));
    auto salt = shakeSalt();
    ASSERT_TRUE(waitGone(milk) && waitGone(salt));
    host.advance(0.1);
    EXPECT_EQ(stepLogs("stepAddIngredients2"), 1);
}

// A touch on the milk bottle clears every hint on the screen, the powder's drag hint too.
TEST_F(DovrinMakeTest, TouchingTheMilkClearsThePowderHint) {
    start();
    ASSERT_NE(TipsUIController::getInstance()->getTipNode(TipsUIController::kTipMove), nullptr);
    host.touchBegin(0, TestHost::worldAnchor(tool<LiquidNode>()));
    host.step();
    EXPECT_EQ(TipsUIController::getInstance()->getTipNode(TipsUIController::kTipMove), nullptr);
    host.touchEnd(0, TestHost::worldAnchor(tool<LiquidNode>()));
}

// Eggs cracked out of order show their own content; the crack follows the crack count; the butter
// takes exactly five taps; the step moves on once, after the last of the three.
TEST_F(DovrinMakeTest, EggsButterAndSugarInAnyOrder) {
    start();
    playFirstStep();

    tapButter(4);
    ASSERT_NE(butter(), nullptr);
    EXPECT_TRUE(butter()->isVisible()) << "four taps leave butter";
    EXPECT_EQ(screen->getButterCount(), 4);
    tapButter(1);
    EXPECT_EQ(butter(), nullptr) << "the fifth tap uses it up";
    EXPECT_EQ(screen->_stepPartsLeft, 2);
    int pieces = 0;
    for (Node* n : screen->getBowl()->getChildren())
        pieces += n->getName().empty() && shows(dynamic_cast<Sprite*>(n), "bowl_butter0.png");
    EXPECT_EQ(pieces, 5);
    EXPECT_EQ(effects("sound/sound1/butter_add.mp3"), 5);

    const std::vector<int> order = {2, 3, 1};
    for (size_t i = 0; i < order.size(); ++i) {
        SCOPED_TRACE(order[i]);
        const Point anchor = TestHost::worldAnchor(egg(order[i]));
        crackEgg(order[i]);
        // The crack picture stands at (30 n - 35, 30 n - 130) from the egg, n the crack count.
        Sprite* crack = nullptr;
        for (Node* n : screen->getContentLayer()->getChildren())
            if (auto* s = dynamic_cast<Sprite*>(n); s && n->getLocalZOrder() == 26) crack = s;
        ASSERT_NE(crack, nullptr);
        const float k = 30.f * static_cast<float>(i + 1);
        const Point at = egg(order[i])->convertToWorldSpaceAR(Point(k - 35.f, k - 130.f));
        EXPECT_NEAR(crack->getPosition().x, at.x, 0.5f);
        EXPECT_NEAR(crack->getPosition().y, at.y, 0.5f);
        (void)anchor;
        host.advance(3.2);
        EXPECT_EQ(content("Egg" + std::to_string(order[i]))->getOpacity(), 255);
        for (int other = 1; other <= 3; ++other) {
            const auto done = order.begin() + static_cast<long>(i) + 1;
            if (std::find(order.begin(), done, other) == done) {
                EXPECT_EQ(content("Egg" + std::to_string(other))->getOpacity(), 0) << other;
            }
        }
    }
    EXPECT_EQ(effects("sound/sound1/Egg break.mp3"), 3);
    host.advance(1.0);
    EXPECT_EQ(screen->_stepPartsLeft, 1) << "the plate has left";
    EXPECT_EQ(screen->getEggCount(), 0);
    EXPECT_EQ(stepLogs("stepAddCornPowder"), 0);

    auto sugar = pourSugar();
    ASSERT_TRUE(waitGone(sugar));
    host.advance(0.1);
    EXPECT_EQ(stepLogs("stepAddCornPowder"), 1);
    EXPECT_EQ(content("sugar")->getOpacity(), 255);
}

// Three quick cracks: the plate leaves once and the step counts it once.
TEST_F(DovrinMakeTest, QuickCracksCountThePlateOnce) {
    start();
    playFirstStep();
    for (int i : {1, 2, 3}) crackEgg(i);
    host.advance(5.0);
    EXPECT_EQ(screen->_stepPartsLeft, 2);
    for (int i : {1, 2, 3}) EXPECT_EQ(content("Egg" + std::to_string(i))->getOpacity(), 255);
}

// The sifter, once the flour is in it: a tilt within 0.3 of level or a tap beside it starts
// nothing; a tilt beyond or a tap on it starts the sifting, which ends in 6 s with the stirring.
TEST_F(DovrinMakeTest, SiftingStartsByATiltBeyondTheThresholdOrATapOnTheSifter) {
    const struct {
        const char* what;
        bool tap;
        double x;
    } cases[] = {{"tilt right", false, 0.45}, {"tilt left", false, -0.35}, {"tap", true, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        host.resetAll();
        SetUp();
        start();
        playFirstTwoSteps();
        spoonFlour();
        BowlNode* sifter = screen->getSifter();
        ASSERT_NE(sifter, nullptr);
        ASSERT_NE(sifter->getChildByName("yeast"), nullptr) << "the flour is in the sifter";
        EXPECT_TRUE(Accelerometer::isEnabled());
        EXPECT_EQ(effects(DovrinMakeScene::kSieveVoice), 1);

        host.tilt(0.3, 0, 0);
        host.advance(0.5);
        host.tap(sifter->convertToWorldSpace(Point()) + Point(-200, -200));
        host.advance(0.5);
        EXPECT_FALSE(host.logContains("xxxx"));
        EXPECT_EQ(effects("sound/sound1/Shake sprinkles.mp3"), 0) << "nothing started yet";

        if (c.tap) {
            host.tapNode(sifter);
        } else {
            host.tilt(c.x, 0, 0);
        }
        host.advance(0.2);
        host.tilt(0, 0, 0);
        EXPECT_EQ(effects("sound/sound1/Shake sprinkles.mp3"), 1);
        EXPECT_FALSE(Accelerometer::isEnabled());
        EXPECT_TRUE(host.logContains(c.tap ? "touchEndedCalltouchEndedCall" : "xxxx"));
        host.tapNode(sifter);
        host.advance(5.5);
        EXPECT_FALSE(logged("stepMix")) << "the ten shakes last 6 s";
        host.advance(0.4);
        EXPECT_EQ(stepLogs("stepMix"), 1);
        EXPECT_EQ(content("bowl_flour")->getOpacity(), 255);
        EXPECT_NE(sifter->getParent(), nullptr) << "the sifter is still flying out";
    }
}

// The sieve voice plays for the first batter of a run only.
TEST_F(DovrinMakeTest, SieveVoiceOnlyInTheFirstBatterOfARun) {
    start();
    playFirstTwoSteps();
    spoonFlour();
    EXPECT_EQ(effects(DovrinMakeScene::kSieveVoice), 1);
    AudioRecording::clear();
    start();
    playFirstTwoSteps();
    spoonFlour();
    EXPECT_NE(screen->getSifter()->getComponent("cShake"), nullptr) << "armed";
    EXPECT_EQ(effects(DovrinMakeScene::kSieveVoice), 0);
}

// The stir rule by itself: the voice only once, never at 30 or less, at the latest above 50; 99
// does not end the stirring, the first report above does.
TEST_F(DovrinMakeTest, StirRuleVoiceBarAndEnd) {
    start();
    StirRule::Flags flags;
    int firsts = 0, eaches = 0, ends = 0;
    StirRule::Work work{[&] { ++firsts; }, [&] { ++eaches; }, [&] { ++ends; }};
    const struct {
        float p;
        int r;
        bool voice;
        bool ended;
    } reports[] = {{10, 30, false, false}, {30, 30, false, false}, {40, 45, false, false},
                   {51, 50, true, false},  {80, 30, false, false}, {99, 30, false, false}, {99.5f, 30, false, true}};
    int voices = 0;
    for (const auto& r : reports) {
        SCOPED_TRACE(r.p);
        Random::script(Random::Stream::UniformInt, {static_cast<double>(r.r)});
        const bool ended = StirRule::report(screen, nullptr, flags, r.p, work);
        EXPECT_EQ(ended, r.ended);
        const int now = effects(StirRule::kKeepStirringVoice);
        EXPECT_EQ(now - voices, r.voice ? 1 : 0);
        voices = now;
        if (!r.ended) {
            EXPECT_FLOAT_EQ(screen->_progressTimer->getPercentage(), r.p);
        }
    }
    EXPECT_EQ(firsts, 1);
    EXPECT_EQ(eaches, 7);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(effects("sound/sound1/popcorn/Liquid mixing.mp3") + effects("Liquid mixing.mp3"), 1)
        << "one loop for the whole stirring";
    EXPECT_TRUE(AudioRecording::liveLoops().empty()) << "the loop stopped at the end";
}

// The whole batter with either stirrer: the first one touched stays, the other leaves by its side;
// the first report clears the old layers (salt and butter stay); the end hands over by the food.
TEST_F(DovrinMakeTest, StirringWithEitherStirrerHandsOverByTheFood) {
    const struct {
        int tag;
        int food;
        const char* next;
    } cases[] = {{DovrinMakeScene::kMixerTag, ESDataManager::kFoodCakePop, "DovrinCakePopMakeScene"},
                 {DovrinMakeScene::kWhiskTag, ESDataManager::kFoodCupcake, "DovrinCupcakeChooseColorScene"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.next);
        host.resetAll();
        SetUp();
        start(c.food);
        playFirstTwoSteps();
        spoonFlour();
        host.tapNode(screen->getSifter());
        ASSERT_TRUE(host.runUntil([&] { return logged("stepMix"); }, 7.0));
        EXPECT_EQ(effects(DovrinMakeScene::kSpeedUpVoice), 1);
        host.advance(1.0);
        RefPtr<MixSpoonNode> chosen(stirrer(c.tag));
        const int otherTag = c.tag == DovrinMakeScene::kMixerTag ? DovrinMakeScene::kWhiskTag : DovrinMakeScene::kMixerTag;
        RefPtr<MixSpoonNode> other(stirrer(otherTag));
        ASSERT_TRUE(chosen && other);

        host.touchBegin(0, TestHost::worldAnchor(chosen.get()));
        host.step();
        host.advance(1.0);
        EXPECT_EQ(other->getParent(), nullptr) << "the other stirrer has left";
        const float visibleLeft = CMVisibleRect::getVisibleRect().getMinX();
        EXPECT_TRUE(c.tag == DovrinMakeScene::kMixerTag ? other->getPositionX() > visibleLeft + 640 - 1
                                                        : other->getPositionX() < visibleLeft + 1)
            << "the mixer sends the whisk right, the whisk the mixer left";
        EXPECT_FLOAT_EQ(chosen->getScale(), 0.85f);
        host.touchEnd(0, TestHost::worldAnchor(chosen.get()));
        host.step();

        stir(chosen.get(), [&] { return screen->_nodeList.empty(); }, 50);
        host.advance(0.4);
        for (const char* gone : {"milk", "flour", "Egg1", "Egg2", "Egg3", "sugar", "bowl_flour"})
            EXPECT_EQ(screen->getBowl()->getChildByName(gone), nullptr) << gone;
        EXPECT_NE(content("Salt"), nullptr);
        EXPECT_NE(content("mix"), nullptr);
        ASSERT_NE(screen->_progressTimer, nullptr);

        stir(chosen.get(), [&] { return logged("stepOver"); });
        ASSERT_TRUE(logged("stepOver"));
        EXPECT_LE(effects(StirRule::kKeepStirringVoice), 1);
        EXPECT_EQ(chosen->mixProgressCall, nullptr);
        EXPECT_TRUE(shows(content("mix"), "mixture7.png") || content("mix")->getChildrenCount() > 0);
        RefPtr<Node> batterScene(screen->getParent());
        ASSERT_TRUE(host.runUntil([&] { return host.runningScene() != batterScene.get(); }, 3.0));
        host.step();
        EXPECT_STREQ(host.runningScene()->getChildren().at(0)->typeName(), c.next);
    }
}

// The screen name follows the food; a food other than 0 and 1 names nothing and hands over to
// nothing.
TEST_F(DovrinMakeTest, ScreenNameAndHandOverByTheCurrentFood) {
    const struct {
        int food;
        const char* name;
        const char* next;
    } cases[] = {{0, "vrel1.0_core_dovrincakepop", "DovrinCakePopMakeScene"},
                 {1, "vrel1.0_core_dovrincupcake", "DovrinCupcakeChooseColorScene"},
                 {7, "", nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.food);
        host.resetAll();
        SetUp();
        start(c.food);
        EXPECT_EQ(screen->_screenName, c.name);
        Scene* before = host.runningScene();
        screen->_stepIndex = 4;  // straight to the hand-over
        screen->showNextStep();
        host.advance(1.5);
        if (c.next) {
            EXPECT_STREQ(host.runningScene()->getChildren().at(0)->typeName(), c.next);
        } else {
            EXPECT_EQ(host.runningScene(), before);
        }
    }
}

// The back key opens the leave dialog; "no" closes it and the step carries on where it was.
TEST_F(DovrinMakeTest, BackKeyAsksAndNoLeavesTheStepWhereItWas) {
    start();
    auto milk = pourMilk();
    host.pressBack();
    host.advance(0.6);
    auto* dialog = dynamic_cast<DialogLayer*>(host.runningScene()->getChildByTag(ESMakeBaseScene::kPopupTag));
    ASSERT_NE(dialog, nullptr);
    host.tapNode(TestHost::findByName(dialog, DialogLayer::kNoButtonName));
    host.advance(0.5);
    EXPECT_EQ(host.runningScene()->getChildByTag(ESMakeBaseScene::kPopupTag), nullptr);
    EXPECT_EQ(host.runningScene(), screen->getParent());
    EXPECT_EQ(screen->_stepIndex, 1);
    EXPECT_EQ(screen->_stepPartsLeft, 3);
    auto powder = pourPowder();
    auto salt = shakeSalt();
    ASSERT_TRUE(waitGone(milk) && waitGone(powder) && waitGone(salt));
    host.advance(0.1);
    EXPECT_EQ(stepLogs("stepAddIngredients2"), 1);
}

}  // namespace
}  // namespace eng
