// The developer scene list and the serve-or-eat chooser it alone opens.
#include <filesystem>
#include <fstream>
#include <vector>

#include "LaunchFixture.h"
#include "core/ChooseServeScene.h"
#include "core/ESDataManager.h"
#include "core/MainScene.h"
#include "core/RegistHelp.h"
#include "engine/events/EventDispatcher.h"
#include "engine/node/Application.h"
#include "engine/node/Director.h"
#include "engine/node/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/ListView.h"
#include "lines/slushy/SodaBlendScene.h"
#include "screens/HomeScene.h"
#include "screens/RateUsNode.h"

using namespace eng;

namespace {

// Follows the table of screen creators from registration to use: its names and order, the layer
// each creator makes, and how a tap in the developer list puts a screen on stage and the corner
// button leads back. The serve-or-eat chooser is entered twice in one process, because its rate
// panel depends on a flag that outlives the scene. The last test runs no game code; it reads the
// game's sources and checks their quoted includes. This array is the expected table, so a newly
// registered screen must be added here in its sorted place.
const std::vector<std::string> kScreens = {
    "ChooseFoodScene", "ChooseServeScene", "DovrinCakePopDipScene", "DovrinCakePopMakeScene",
    "DovrinCakePopPressScene", "DovrinCakepopDecScene", "DovrinCakepopShareScene", "DovrinCupcakeBakeScene",
    "DovrinCupcakeChooseColorScene", "DovrinCupcakeDec2Scene", "DovrinCupcakeDecScene", "DovrinCupcakeShareScene",
    "DovrinMakeScene", "HomeScene", "SodaBlendScene", "SodaDecScene", "SodaMakeIceScene",
    "TransitionAnimateScene"};

// Gives null unless the scene has exactly one child. It therefore works on a scene only until the
// corner button joins the layer as a second child.
Node* runningLayer() {
    Scene* scene = Director::getInstance()->getRunningScene();
    return scene && scene->getChildrenCount() == 1 ? scene->getChildren().at(0) : nullptr;
}

}  // namespace

TEST_F(LaunchTest, EveryScreenIsRegisteredOnceInByteOrderAndMakesItsLayer) {
    ASSERT_NE(MainScene::sceneCreates, nullptr);
    std::vector<std::string> names, programNames;
    for (const auto& entry : *MainScene::sceneCreates) names.push_back(entry.first);
    for (const auto& entry : DevSceneList::all()) programNames.push_back(entry.first);
    // Byte order sorts digits before capitals and capitals before small letters: CakePopPress
    // comes before CakepopDec, and CupcakeDec2Scene before CupcakeDecScene because '2' is below
    // 'S'.
    EXPECT_EQ(names, kScreens);
    EXPECT_EQ(programNames, kScreens) << "the program's --scene sees the same list";
    for (const auto& entry : *MainScene::sceneCreates) {
        Layer* layer = entry.second();
        ASSERT_NE(layer, nullptr) << entry.first;
        EXPECT_EQ(std::string(layer->typeName()), entry.first);
    }
}

TEST_F(LaunchTest, TheFirstRegistrationOfANameWinsAndAnEmptyCreatorIsIgnored) {
    // Registration happens in the constructor. This one offers a different screen under a taken
    // name, so the type made further down tells which of the two creators was kept.
    RegistHelp again("HomeScene", [] { return static_cast<Layer*>(SodaBlendScene::create()); });
    RegistHelp empty("EmptyCreator", MainScene::Creator());
    EXPECT_EQ(std::string(MainScene::sceneCreates->at("HomeScene")()->typeName()), "HomeScene");
    EXPECT_EQ(MainScene::sceneCreates->count("EmptyCreator"), 0u);
    EXPECT_FALSE(DevSceneList::find("EmptyCreator"));
}

TEST_F(LaunchTest, TheListOpensATappedScreenAtOnceAndTheCornerButtonFollowsEveryScene) {
    Director::getInstance()->runWithScene(HomeScene::scene());
    host.step();
    EXPECT_EQ(host.runningScene()->getChildByName("MainScene"), nullptr) << "no corner button before the list";

    MainScene::goToMainScene();
    host.step();
    auto* list = dynamic_cast<MainScene*>(runningLayer());
    ASSERT_NE(list, nullptr);
    Node* entry = TestHost::findByName(list, "SodaBlendScene");
    ASSERT_NE(dynamic_cast<ui::Button*>(entry), nullptr);

    host.tapNode(entry);
    host.step();
    EXPECT_FALSE(Director::getInstance()->isInTransition());
    // Looked up before the 0.7 s have passed, while the opened layer is still the scene's only
    // child.
    EXPECT_NE(dynamic_cast<SodaBlendScene*>(runningLayer()), nullptr) << TestHost::dumpTree(host.runningScene());

    // The check runs every frame once its 0.7 s delay has passed.
    host.advance(0.7);
    Node* corner = host.runningScene()->getChildByName("MainScene");
    ASSERT_NE(corner, nullptr);
    EXPECT_EQ(corner->getLocalZOrder(), 9999);
    // Half a second more gives the repeated check some 30 chances to add a second button; it has
    // to notice the one already there.
    host.advance(0.5);
    int corners = 0;
    for (Node* child : host.runningScene()->getChildren()) corners += child->getName() == "MainScene";
    EXPECT_EQ(corners, 1);

    // The corner button opens the list again.
    host.tapNode(corner);
    host.step();
    EXPECT_NE(dynamic_cast<MainScene*>(runningLayer()), nullptr);
}

TEST_F(LaunchTest, ServeOrEatOffersTheRatePanelOnceAndItsButtonsSilenceAllInput) {
    ESDataManager* data = SingleTon<ESDataManager>::getInstance();
    ASSERT_TRUE(data->getShowRate()) << "offered in a fresh process";
    // Puts the layer alone into a new scene, which lets runningLayer find it. Only the first entry
    // may start the director; a later one has to replace the scene already running.
    auto enter = [](bool first) {
        Scene* scene = Scene::create();
        ChooseServeScene* layer = ChooseServeScene::create();
        scene->addChild(layer);
        if (first)
            Director::getInstance()->runWithScene(scene);
        else
            Director::getInstance()->replaceScene(scene);
        return layer;
    };
    ChooseServeScene* first = enter(true);
    ASSERT_NE(first, nullptr);
    host.step();
    Node* panel = nullptr;
    // Found by its type, since the tag of 0 is itself one of the things checked below.
    for (Node* n : first->getUILayer()->getChildren())
        if (dynamic_cast<RateUsNode*>(n)) panel = n;
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getLocalZOrder(), 999);
    EXPECT_EQ(panel->getTag(), 0);
    // Showing the panel clears the flag, and that is what keeps it from the second entry.
    EXPECT_FALSE(data->getShowRate());

    ChooseServeScene* second = enter(false);
    host.step();
    // Makes sure that the second layer is really on stage, as a missing panel would prove nothing
    // otherwise.
    ASSERT_EQ(runningLayer(), second);
    for (Node* n : second->getUILayer()->getChildren()) EXPECT_EQ(dynamic_cast<RateUsNode*>(n), nullptr);
    AudioRecording::clear();

    auto* eat = dynamic_cast<ui::Button*>(second->getContentLayer()->getChildByTag(10));
    auto* serve = dynamic_cast<ui::Button*>(second->getContentLayer()->getChildByTag(11));
    ASSERT_NE(eat, nullptr);
    ASSERT_NE(serve, nullptr);
    EXPECT_EQ(eat->getNormalPicture(), "ui/serveoreat/eat.png");
    EXPECT_EQ(serve->getNormalPicture(), "ui/serveoreat/serve.png");
    EXPECT_LT(eat->getPosition().distance(Point(190, 582)), 0.01f);
    EXPECT_LT(serve->getPosition().distance(Point(422, 654)), 0.01f);
    EXPECT_EQ(eat->getLocalZOrder(), 10);
    EXPECT_EQ(serve->getLocalZOrder(), 10);
    Node* card = second->getContentLayer()->getChildByTag(0);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->getLocalZOrder(), 1);
    EXPECT_LT(card->getPosition().distance(Point(320, 600)), 0.01f);
    host.tapNode(eat);
    EXPECT_EQ(AudioRecording::effectPaths(), std::vector<std::string>{"sound/sound1/Click button.mp3"});
    // The first tap removes every listener, not just those of the two buttons. The tap on serve
    // and the back key that follow find nobody to answer, so the single click stays the only sound
    // and no dialog opens.
    EXPECT_EQ(Director::getInstance()->getEventDispatcher()->listenerCount(), 0u);
    host.tapNode(serve);
    host.pressBack();
    host.step();
    EXPECT_EQ(AudioRecording::effectPaths().size(), 1u) << AudioRecording::describeAll();
    EXPECT_EQ(host.runningScene()->getChildByTag(129), nullptr) << "no dialog from the back key";
}

// The game plugs itself in through the engine's application interface: it reaches the platform
// only through the engine and the framework, never the program or the test host that run it.
TEST(GameIncludes, TheGameUsesOnlyTheEngineAndTheFramework) {
    namespace fs = std::filesystem;
    const fs::path platform = fs::path(DOVRIN_SOURCE_DIR) / "platform";
    const fs::path game = fs::path(DOVRIN_SOURCE_DIR) / "game";
    std::vector<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(game)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path());
        int lineNo = 0;
        for (std::string line; std::getline(in, line);) {
            ++lineNo;
            // Only quoted includes count; system headers in angle brackets are passed over.
            const size_t open = line.find("#include \"");
            if (open == std::string::npos) continue;
            // The opening text is 10 characters long, so the name runs from there to the next
            // quote. For "core/MainScene.h" the part before the slash is core; a name without a
            // slash is kept whole.
            const std::string name = line.substr(open + 10, line.find('"', open + 10) - open - 10);
            const std::string top = name.substr(0, name.find('/'));
            // A name is reported only when its first part exists under platform, so the game's own
            // folders pass. Hits are gathered, not failed one by one, and a single run lists them
            // all with file and line.
            if (top != "engine" && top != "framework" && fs::exists(platform / top))
                found.push_back(fs::relative(entry.path(), game).string() + ":" + std::to_string(lineNo) + " " + name);
        }
    }
    EXPECT_TRUE(found.empty()) << ::testing::PrintToString(found);
}
