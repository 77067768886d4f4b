// The dessert chooser on the test host, with the generated content: each pick's stored dessert,
// voice, pause, make screen and music, and the screen deaf to input after the first pick.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "GeneratedContent.h"

#include "core/ESDataManager.h"
#include "engine/node/Director.h"
#include "engine/node/Scene.h"
#include "engine/ui/Button.h"
#include "framework/SceneManager.h"
#include "lines/batter/DovrinMakeScene.h"
#include "lines/slushy/SodaMakeIceScene.h"
#include "screens/ChooseFoodScene.h"
#include "testing/AudioRecording.h"
#include "testing/TestHost.h"

using namespace eng;

namespace {

// Runs the dessert chooser on a test host and reads the results from the recorded audio calls, the
// dessert stored in ESDataManager and the scene that comes in. The fixture builds the scene and
// steps one frame, so a test body starts with the question already recorded. Tests tap plates
// found by tag. The parameterized test takes one row per dessert and measures its pause on the
// host's clock, and the plain tests cover layout, a locked screen and a cancelled touch.
constexpr const char* kQuestion = "sound/voice over1/story2/Which dovrin desserts.mp3";
constexpr const char* kClick = "sound/sound1/Click button.mp3";
constexpr const char* kMakeMusic = "sound/sound1/bgm2.mp3";

class ChooseFoodTest : public ::testing::Test {
protected:
    void SetUp() override {
        // This call also sets the search paths and installs the audio recorder, so it has to come
        // before the scene is built. A skip here keeps gtest from running the test body, where
        // chooser would still be null.
        if (!screens_test::useGeneratedContent("res/start2/bg.png"))
            GTEST_SKIP() << "no generated content in " << screens_test::contentDir();
        Scene* scene = ChooseFoodScene::scene();
        chooser = dynamic_cast<ChooseFoodScene*>(scene->getChildren().at(0));
        ASSERT_NE(chooser, nullptr);
        Director::getInstance()->runWithScene(scene);
        host.step();
    }

    // Null for an unknown tag as well as for a node that is not a button.
    ui::Button* button(int tag) const {
        return dynamic_cast<ui::Button*>(chooser->getContentLayer()->getChildByTag(tag));
    }
    static ESDataManager* store() { return SingleTon<ESDataManager>::getInstance(); }
    // Gives a layer only while a scene change is under way. Once the fade is over the new scene is
    // the running one and this is null again.
    static Node* incomingLayer() {
        Scene* incoming = Director::getInstance()->getIncomingScene();
        return incoming && !incoming->getChildren().empty() ? incoming->getChildren().at(0) : nullptr;
    }
    static std::vector<AudioEntry> music() { return AudioRecording::entriesOf(AudioCall::PlayMusic); }

    TestHost host;
    // Not owned: the node belongs to its scene, so it must not be used after the chooser has been
    // replaced.
    ChooseFoodScene* chooser = nullptr;
};

}  // namespace

TEST_F(ChooseFoodTest, AsksWhichDessertOnThreePlatesWithTheirDesserts) {
    EXPECT_EQ(AudioRecording::effectPaths(), std::vector<std::string>{kQuestion});
    const struct {
        int tag;
        const char* plate;
        Point at;
        const char* top;
    } plates[] = {
        {1, "res/start2/cakepop/cakepop_down.png", {200, 762}, "res/start2/cakepop/cakepop_up.png"},
        {2, "res/start2/cupcake/cupcake_down.png", {429, 543}, "res/start2/cupcake/cupcake_up.png"},
        {3, "res/start2/slushy/slushy_down.png", {295, 273}, "res/start2/slushy/slushy_up.png"},
    };
    for (const auto& p : plates) {
        SCOPED_TRACE(p.tag);
        ui::Button* b = button(p.tag);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->getNormalPicture(), p.plate);
        EXPECT_LT(b->getPosition().distance(p.at), 0.01f);
        // The dessert is a child of its plate and carries the plate's own tag.
        ASSERT_NE(b->getChildByTag(p.tag), nullptr) << "the dessert on the plate";
    }
}

struct PickCase {
    const char* name;
    int tag;
    // Differs from storedAfter where the pick must store something: the cake pop starts at 1 and
    // must end at 0, so a pick that stores nothing fails.
    int storedBefore;
    int storedAfter;
    const char* voice;
    double pause;
    bool batter;  // the batter screen, else ice making
};

class ChooseFoodPickTest : public ChooseFoodTest, public ::testing::WithParamInterface<PickCase> {};

TEST_P(ChooseFoodPickTest, StoresTheDessertNamesItAndFadesToItsMakeScreenAfterThePause) {
    const PickCase& c = GetParam();
    store()->setCurrentFood(static_cast<ESDataManager::FoodType>(c.storedBefore));
    // Drops the question, so that entries[0] below is the first call made by the pick itself.
    AudioRecording::clear();
    const double tapped = host.now();
    host.tapNode(button(c.tag));

    const auto& entries = AudioRecording::entries();
    ASSERT_GE(entries.size(), 3u) << AudioRecording::describeAll();
    EXPECT_EQ(entries[0].call, AudioCall::StopAll);
    EXPECT_EQ(AudioRecording::effectPaths(), (std::vector<std::string>{kClick, c.voice}));
    EXPECT_EQ(store()->getCurrentFood(), c.storedAfter);
    EXPECT_TRUE(music().empty()) << "the make music waits for the fade";

    // The limit of 3 s lies above the longest pause in the table, 1.5 s, and waiting ends as soon
    // as a scene is coming in.
    ASSERT_TRUE(host.runUntil([] { return incomingLayer() != nullptr; }, 3));
    // The tolerance is one and a half frames at 60 per second, 0.025 s: a pause of 1.3 s may
    // measure 1.275 to 1.325.
    EXPECT_NEAR(host.now() - tapped, c.pause, 1.5 / 60);
    Node* next = incomingLayer();
    if (c.batter)
        EXPECT_NE(dynamic_cast<DovrinMakeScene*>(next), nullptr) << next->typeName();
    else
        EXPECT_NE(dynamic_cast<SodaMakeIceScene*>(next), nullptr) << next->typeName();
    ASSERT_EQ(music().size(), 1u);
    EXPECT_EQ(music()[0].path, kMakeMusic);
    EXPECT_EQ(SceneManager::getInstance()->requestCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Desserts, ChooseFoodPickTest,
    ::testing::Values(
        PickCase{"CakePop", 1, 1, 0, "sound/voice over1/foodChoosed/Dovrin cake pops are the best.mp3", 1.3, true},
        PickCase{"Cupcake", 2, 0, 1, "sound/voice over1/foodChoosed/Dovrin cupcakes are the secret.mp3", 1.2, true},
        // The slushy leaves the stored dessert as it was.
        PickCase{"Slushy", 3, 1, 1, "sound/voice over1/foodChoosed/Dovrin slushy can make.mp3", 1.5, false}),
    [](const ::testing::TestParamInfo<PickCase>& info) { return info.param.name; });

TEST_F(ChooseFoodTest, AfterThePickNoTouchOrKeyCountsAnyMore) {
    ui::Button* cupcake = button(2);
    host.tapNode(cupcake);
    // Counted after the first pick, so any sound from the later input makes the totals differ.
    const size_t heard = AudioRecording::entries().size();
    // The other plates, the same plate again, the home button and the back key.
    host.tapNode(button(1));
    host.tapNode(button(3));
    host.tapNode(cupcake);
    host.tapNode(chooser->_homeButton);
    host.pressBack();
    host.step();
    EXPECT_EQ(AudioRecording::entries().size(), heard) << AudioRecording::describeAll();
    EXPECT_EQ(host.runningScene()->getChildByTag(129), nullptr) << "no leave dialog";
    // A counted tap on plate 1 would have stored the cake pop instead.
    EXPECT_EQ(store()->getCurrentFood(), ESDataManager::kFoodCupcake);

    // Long enough for the cupcake's 1.2 s pause and the fade, so the make screen is now running,
    // no longer incoming.
    host.advance(2.5);
    EXPECT_EQ(SceneManager::getInstance()->requestCount(), 1);
    EXPECT_NE(dynamic_cast<DovrinMakeScene*>(host.runningScene()->getChildren().at(0)), nullptr);
}

TEST_F(ChooseFoodTest, TouchesThatDoNotEndOnAPlateChooseNothing) {
    ui::Button* slushy = button(3);
    // Down on the plate, up well away from it.
    host.touchBegin(0, slushy->getPosition());
    host.step();
    host.touchMove(0, Point(600, 100));
    host.touchEnd(0, Point(600, 100));
    // Outlasts the longest pause, so a scene change that was merely delayed would show up too.
    host.advance(2);
    EXPECT_EQ(AudioRecording::effectPaths(), std::vector<std::string>{kQuestion});
    EXPECT_EQ(SceneManager::getInstance()->requestCount(), 0);
    // The screen still answers.
    host.tapNode(slushy);
    // The last effect is compared because the click is recorded before the voice.
    EXPECT_EQ(AudioRecording::effectPaths().back(), "sound/voice over1/foodChoosed/Dovrin slushy can make.mp3");
}
