// The customer on the test host with the generated customers: the models and their parts, walking,
// the patience seconds through the three moods to leaving, eating and the voices.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/armature/ArmatureData.h"
#include "engine/base/Ref.h"
#include "engine/node/Director.h"
#include "engine/node/Layer.h"
#include "engine/node/Scene.h"
#include "engine/render/ProgressTimer.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "game/screens/GeneratedContent.h"
#include "screens/Charactor.h"
#include "testing/AudioRecording.h"
#include "testing/TestHost.h"

using namespace eng;

namespace {

// Puts a customer on a bare stage and steps the host's clock to chosen moments, where movement
// name, position, scale and callback counts are read. SetUp starts the scene and place adds the
// customer to its layer, which gives it the parent the order bubble needs. Checks on timed events
// sit a little before or after the moment, so that a frame more or less does not decide them. The
// waiting tests follow one countdown that drives face, mood, bar and hearts together.
class CharactorTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!screens_test::useGeneratedContent("res/npc/npc0/npc0.ExportJson"))
            GTEST_SKIP() << "no generated content in " << screens_test::contentDir();
        Scene* scene = Scene::create();
        stage = Layer::create();
        scene->addChild(stage);
        Director::getInstance()->runWithScene(scene);
        host.step();
        // Lines from starting the scene are dropped, so tests that count log lines see just their
        // own.
        host.clearLog();
    }

    // A customer on the stage at (500, 300).
    Charactor* place(const std::string& name = "npc1") {
        Charactor* customer = Charactor::createModel(name);
        // A missing model is passed on as null, and the tests assert on it before using the
        // customer.
        if (!customer) return nullptr;
        customer->setPosition(500.f, 300.f);
        stage->addChild(customer, 2);
        host.step();
        return customer;
    }
    static std::string movement(const Charactor* c) { return c->getAnimation()->getCurrentMovementID(); }
    static bool played(const std::string& path) {
        for (const std::string& p : AudioRecording::effectPaths())
            if (p == path) return true;
        return false;
    }

    // stage is a plain pointer into the running scene, which keeps the layer alive; it stays null
    // when the test is skipped.
    TestHost host;
    Layer* stage = nullptr;
};

}  // namespace

TEST_F(CharactorTest, EveryCustomerIsAPersonWithTheMovementsAndHands) {
    const std::vector<std::string> movements = {"walk", "breath", "happy", "jump", "good", "say_hi", "run",
                                                "eat", "anger", "disappointment", "na", "take", "stand by", "food"};
    for (int n = 0; n <= 4; ++n) {
        const std::string name = "npc" + std::to_string(n);
        SCOPED_TRACE(name);
        // This customer gets no parent, so the RefPtr is what keeps it alive through the checks.
        RefPtr<Charactor> customer(Charactor::createModel(name));
        ASSERT_NE(customer, nullptr);
        EXPECT_EQ(customer->getName(), name);
        for (const std::string& m : movements) EXPECT_TRUE(customer->getAnimation()->hasMovement(m)) << m;
        // Guards the loop above: a hasMovement that agreed to any name would pass it.
        EXPECT_FALSE(customer->getAnimation()->hasMovement("missing"));
        // Both hands show a picture until something is put in them.
        for (const char* hand : {"MS", "milkshake"}) {
            Bone* bone = customer->getBone(hand);
            ASSERT_NE(bone, nullptr) << hand;
            EXPECT_NE(bone->getDisplayRenderNode(), nullptr) << hand;
        }
        for (const char* part : {"head", "body", "leg_f", "leg_b", "arm_f", "arm_b"})
            EXPECT_NE(customer->getBone(part), nullptr) << part;
        // Stands on its feet: taller than wide, anchored at the bottom.
        EXPECT_GT(customer->getContentSize().height, customer->getContentSize().width);
        EXPECT_FLOAT_EQ(customer->getAnchorPoint().y, 0.f);
    }
    EXPECT_EQ(host.countLog("Charactor:"), 0);
}

TEST_F(CharactorTest, AnUnknownModelGivesNoCustomerAndOneLine) {
    EXPECT_EQ(Charactor::createModel("npc9"), nullptr);
    // Counts the whole log and not just the class's own lines, so a second complaint from a lower
    // layer would fail too.
    EXPECT_EQ(host.logLines().size(), 1u);
    EXPECT_TRUE(host.logContains("Charactor: no armature description for \"npc9\""));
}

TEST_F(CharactorTest, WalksToThePointInTheTimeThenRunsDone) {
    Charactor* customer = place();
    ASSERT_NE(customer, nullptr);
    int arrived = 0;
    customer->walkTo(Point(200.f, 300.f), 2.0f, [&] { ++arrived; });
    host.advance(1.0);
    EXPECT_EQ(movement(customer), "walk");
    EXPECT_TRUE(customer->getAnimation()->isPlaying());
    // From 500 to 200 in 2 s is 150 a second, so half the time gives 350; the margin of 10 allows
    // about 0.07 s of frame error.
    EXPECT_NEAR(customer->getPositionX(), 350.f, 10.f);
    EXPECT_EQ(arrived, 0);
    host.advance(1.1);
    EXPECT_EQ(arrived, 1);
    EXPECT_FLOAT_EQ(customer->getPositionX(), 200.f);
}

// The patience seconds with the order bubble: the face changes every 7 s, the moods play, and at 0
// the customer is angry, then leaves to the right, turned round, and the bubble shrinks away.
TEST_F(CharactorTest, PatienceRunsThroughTheMoodsAndTheCustomerLeaves) {
    Charactor* customer = place();
    ASSERT_NE(customer, nullptr);
    int left = 0;
    customer->leftCall = [&] { ++left; };
    customer->initProgressTimer();
    // The RefPtr keeps the bubble alive after it has left the stage, so its parent can still be
    // read at the end.
    RefPtr<Sprite> bubble(customer->getOrderBubble());
    ASSERT_NE(bubble, nullptr);
    EXPECT_EQ(bubble->getParent(), stage);
    EXPECT_EQ(bubble->getLocalZOrder(), Charactor::kBubbleZOrder);
    EXPECT_FALSE(bubble->isVisible());
    EXPECT_EQ(customer->getEmojiPath(), "ui/ui_png/choose1/expression_1.png");

    // The voice starts within the call itself, while the bubble and the movement are looked at one
    // step later.
    customer->startWaiting();
    EXPECT_TRUE(played("sound/voice over/6.mp3"));  // the stand voice of the first customer voice
    host.step();
    EXPECT_TRUE(bubble->isVisible());
    EXPECT_EQ(movement(customer), "happy");

    // Patience is 21 less the whole seconds waited: 7 s leave 14, 14 s leave 7. The face changes
    // at 14, 7 and 0, and the row at 13 s shows that it holds until then.
    struct Second {
        double at;
        int patience;
        const char* face;
        const char* mood;
    };
    const Second seconds[] = {
        {1.0, 20, "expression_1", "happy"},
        {7.0, 14, "expression_2", "breath"},
        {13.0, 8, "expression_2", "breath"},
        {14.0, 7, "expression_3", "disappointment"},
        {21.0, 0, "expression_4", "anger"},
    };
    double now = 0.0;
    for (const Second& s : seconds) {
        SCOPED_TRACE(s.at);
        // advance takes a span and the table holds times since the start, so the time already run
        // is taken off: for the second row 7.0 - 1.05 + 0.05 = 6.0 s. The 0.05 puts the check just
        // behind the second's tick.
        host.advance(s.at - now + 0.05);
        now = s.at + 0.05;
        EXPECT_EQ(customer->getAngryTime(), s.patience);
        const std::string shown = customer->getEmoji()->getTexture()->getPath();
        EXPECT_NE(shown.find(s.face), std::string::npos) << shown;
        EXPECT_EQ(movement(customer), s.mood);
    }
    // The bar filled in the patience there was.
    EXPECT_FLOAT_EQ(customer->getPatienceBar()->getPercentage(), 100.f);

    host.advance(1.0);
    EXPECT_EQ(customer->getAngryTime(), 0);  // it stays at 0
    // About 1 s into the anger the customer still faces the old way; a negative x scale is the
    // sign of having turned round.
    EXPECT_GT(customer->getScaleX(), 0.f);
    host.advance(1.1);  // 2 s after the anger: leaving
    EXPECT_LT(customer->getScaleX(), 0.f);
    EXPECT_FALSE(customer->isWaiting());
    host.advance(0.6);
    EXPECT_EQ(bubble->getParent(), nullptr);
    host.advance(2.0);
    // 1300 is 800 to the right of where place put the customer.
    EXPECT_FLOAT_EQ(customer->getPositionX(), 1300.f);
    EXPECT_EQ(left, 1);
}

TEST_F(CharactorTest, TheHeartsBubbleLosesOneHeartEveryMood) {
    Charactor* customer = place();
    ASSERT_NE(customer, nullptr);
    customer->initProgressTimerHeartStyle();
    ASSERT_NE(customer->getOrderBubble(), nullptr);
    // The hearts run from right to left, 65 apart, and index 0 is the first to go.
    const std::vector<Sprite*> hearts = customer->getHearts();
    ASSERT_EQ(hearts.size(), 3u);
    const float xs[] = {134.f, 69.f, 4.f};
    for (size_t i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(hearts[i]->getPositionX(), xs[i]);
    // In this style the bar starts full, unlike the one of initProgressTimer, which starts at 0
    // and fills.
    EXPECT_FLOAT_EQ(customer->getPatienceBar()->getPercentage(), 100.f);
    // The hearts are given time to reach full scale before the waiting starts, so a later scale of
    // 0 can only come from a lost heart.
    host.advance(0.7);
    for (Sprite* h : hearts) EXPECT_FLOAT_EQ(h->getScale(), 1.f);

    customer->startWaiting();
    // 7.5 s lie behind the first mood change at 7 s, and 7 more make 14.5, behind the second at 14
    // s.
    host.advance(7.5);
    EXPECT_FLOAT_EQ(hearts[0]->getScale(), 0.f);
    EXPECT_FLOAT_EQ(hearts[1]->getScale(), 1.f);
    host.advance(7.0);
    EXPECT_FLOAT_EQ(hearts[1]->getScale(), 0.f);
    EXPECT_FLOAT_EQ(hearts[2]->getScale(), 1.f);

    // Paused, no second goes by.
    customer->pauseWaiting();
    // 14.5 s of waiting have used 14 of the 21, so 7 are left here and 6 at the end.
    const int patience = customer->getAngryTime();
    host.advance(3.0);
    EXPECT_EQ(customer->getAngryTime(), patience);
    customer->resumeWaiting();
    // The pause came about half a second into a tick. Whether the rest of that second is kept or
    // begun anew, 1.05 s hold exactly one tick.
    host.advance(1.05);
    EXPECT_EQ(customer->getAngryTime(), patience - 1);
}

TEST_F(CharactorTest, EatingEndsWithTheVoiceAndTheWalkOut) {
    Charactor* customer = place();
    ASSERT_NE(customer, nullptr);
    int eaten = 0, gone = 0;
    // The first callback marks the end of the meal and the second the end of the walk out, so they
    // are counted apart.
    customer->eat([&] { ++eaten; }, [&] { ++gone; });
    host.advance(0.5);
    EXPECT_EQ(movement(customer), "eat");
    EXPECT_EQ(eaten, 0);
    host.advance(0.6);  // "eat" lasts 1 s
    EXPECT_EQ(eaten, 1);
    EXPECT_TRUE(played("sound/voice over/7.mp3"));
    // The turn to leave comes together with the end of the meal, without waiting for the voice to
    // finish.
    EXPECT_LT(customer->getScaleX(), 0.f);
    host.advance(2.6);
    EXPECT_EQ(gone, 1);
    // Asked again after the walk, since the meal's callback must not run a second time on the way
    // out.
    EXPECT_EQ(eaten, 1);
}

TEST_F(CharactorTest, VoiceNumbersByVoiceIndex) {
    struct Voice {
        int index, eat, stand;
    };
    // The eat number is 7 + 2 * index and the stand number one less: index 2 gives 11 and 10.
    // Indices above 5 stay at the values of 5, as 9 shows with 17 and 16.
    for (const Voice& v : {Voice{0, 7, 6}, Voice{2, 11, 10}, Voice{4, 15, 14}, Voice{5, 17, 16}, Voice{9, 17, 16}}) {
        EXPECT_EQ(Charactor::voiceEatNumber(v.index), v.eat) << v.index;
        EXPECT_EQ(Charactor::voiceStandNumber(v.index), v.stand) << v.index;
    }
}

TEST_F(CharactorTest, ABubbleNeedsTheCustomerOnAParent) {
    RefPtr<Charactor> customer(Charactor::createModel("npc2"));
    ASSERT_NE(customer, nullptr);
    host.clearLog();
    customer->initProgressTimer();
    // Waiting without a bubble has to get through as well, and the two calls together may log the
    // assertion just once.
    customer->startWaiting();
    EXPECT_EQ(customer->getOrderBubble(), nullptr);
    EXPECT_EQ(host.countLog("Assert failed: Charactor: the bubble needs the customer on a parent"), 1);
}

// The movements that end in a callback after a set time, and the run-in of foodReady.
TEST_F(CharactorTest, TimedMovementsCallBackAfterTheirTime) {
    struct Timed {
        const char* name;
        double seconds;
        // Wraps the method so that one loop can start different movements; the callback is moved
        // on because the wrapper has no more use for it.
        std::function<void(Charactor*, std::function<void()>)> start;
        const char* movement;
    };
    const Timed cases[] = {
        {"sayHi", 0.8, [](Charactor* c, std::function<void()> d) { c->sayHi(std::move(d)); }, "say_hi"},
        {"happy", 2.2, [](Charactor* c, std::function<void()> d) { c->happy(std::move(d)); }, "happy"},
        {"foodReady", 2.2, [](Charactor* c, std::function<void()> d) { c->foodReady(std::move(d)); }, "run"},
    };
    for (const Timed& t : cases) {
        SCOPED_TRACE(t.name);
        // Customers of earlier rounds stay on the stage, so the last child after the loop is the
        // one from foodReady.
        Charactor* customer = place();
        ASSERT_NE(customer, nullptr);
        int done = 0;
        t.start(customer, [&] { ++done; });
        // Looks 0.1 s before the end and, after 0.15 s more, 0.05 s behind it: for 2.2 s these are
        // 2.1 and 2.25.
        host.advance(t.seconds - 0.1);
        EXPECT_EQ(movement(customer), t.movement);
        EXPECT_EQ(done, 0);
        host.advance(0.15);
        EXPECT_EQ(done, 1);
    }
    // foodReady came in to (568, -216), breathes, and a second later is put out of sight.
    Charactor* runner = dynamic_cast<Charactor*>(stage->getChildren().back());
    ASSERT_NE(runner, nullptr);
    EXPECT_EQ(runner->getPosition(), Point(568.f, -216.f));
    EXPECT_EQ(movement(runner), "breath");
    host.advance(1.05);
    // The runner is moved far off and not removed, so the pointer can still be read here.
    EXPECT_EQ(runner->getPosition(), Point(8888.f, 8888.f));

    Charactor* jumper = place();
    ASSERT_NE(jumper, nullptr);
    jumper->playRandomAction();
    host.step();
    const std::string first = movement(jumper);
    // The choice is random, so either movement is right; what must hold is the return to "breath"
    // afterwards.
    EXPECT_TRUE(first == "jump" || first == "good") << first;
    host.advance(1.1);  // one round of either
    EXPECT_EQ(movement(jumper), "breath");
}

TEST_F(CharactorTest, TheOrderBubbleShowsTheOrderedFoodAndReportsItsTap) {
    Charactor* customer = place();
    ASSERT_NE(customer, nullptr);
    // Set before the bubble is built, so that its button carries the food's picture and the type
    // as its tag.
    customer->setRequiredFoodType(3);
    int clicked = -1;
    customer->foodClickCall = [&](int type) { clicked = type; };
    customer->initProgressTimer();
    Sprite* bubble = customer->getOrderBubble();
    ASSERT_NE(bubble, nullptr);
    // The bubble stands 50 to the left of and 271 above the customer at (500, 300).
    EXPECT_EQ(bubble->getPosition(), Point(450.f, 571.f));
    ui::Button* food = nullptr;
    for (Node* n : bubble->getChildren())
        if (auto* b = dynamic_cast<ui::Button*>(n)) food = b;
    ASSERT_NE(food, nullptr);
    EXPECT_EQ(food->getNormalPicture(), "ui/ui_png/choose1/drink.png");
    EXPECT_EQ(food->getTag(), 3);
    // Full patience: the bar is empty.
    EXPECT_FLOAT_EQ(customer->getPatienceBar()->getPercentage(), 0.f);
    // The bubble is hidden until the waiting starts, so the tap needs this call and a step first.
    customer->startWaiting();
    host.step();
    host.tap(food->convertToWorldSpace(Point(40.f, 40.f)));
    EXPECT_EQ(clicked, 3);
}
