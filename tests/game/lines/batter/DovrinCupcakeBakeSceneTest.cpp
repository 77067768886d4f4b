// The cupcake's baking screen on the test host: the tray built from the cupcake record, the oven
// flying in and taking the tray, the two dials circled by a finger, the 16.4 s bake with its hum,
// timer knob and cross-fade, the ding, the finish effect and the hand-over to the cream screen; the
// back key's leave dialog; and leaving while the oven hums.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "component/makeComponent/basicComponent/ComponetFade.h"
#include "core/ESDataManager.h"
#include "core/GameApplication.h"
#include "engine/base/Ref.h"
#include "engine/events/Keyboard.h"
#include "engine/files/FileUtils.h"
#include "engine/node/Director.h"
#include "engine/node/Scene.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "framework/ActionHelper.h"
#include "framework/CMAudioUtil.h"
#include "framework/CMVisibleRect.h"
#include "framework/SceneManager.h"
#include "lines/batter/CupCakeOvenPlateNode.h"
#include "lines/batter/DovrinCupcakeBakeScene.h"
#include "lines/batter/DovrinCupcakeDecScene.h"
#include "scene/baseScene/DialogLayer.h"
#include "testing/AudioRecording.h"
#include "testing/TestHost.h"
#include "tools/BowlNode.h"
#include "tools/OvenNode.h"
#include "tools/TouchRotateComponent.h"
#include "game/screens/GeneratedContent.h"

namespace eng {
namespace {

using Cupcake = ESDataManager::_dovrincupcake;

const char* const kDing = "sound/sound1/microwaveding_1.mp3";
const char* const kOvenLoop = "sound/sound1/oven1.mp3";
const char* const kBakeVoice = "sound/voice over1/Now bake your food about 30 minutes.mp3";
const char* const kStarSound = "sound/sound1/all star.mp3";
const char* const kPraisePrefix = "sound/voice over1/good/";

ESDataManager* store() { return SingleTon<ESDataManager>::getInstance(); }

class CupcakeBakeTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!screens_test::useGeneratedContent("res/dovrin_cupcake/7/ovenware_s/ovenware_s.png"))
            GTEST_SKIP() << "no generated content in " << screens_test::contentDir();
    }

    // The record as the piping screen leaves it, then the baking screen on the stage.
    DovrinCupcakeBakeScene* open(const Cupcake& record) {
        store()->setDovrincupcakeFood(record);
        Scene* scene = DovrinCupcakeBakeScene::scene();
        Director::getInstance()->runWithScene(scene);
        layer = dynamic_cast<DovrinCupcakeBakeScene*>(scene->getChildren().at(0));
        return layer;
    }
    DovrinCupcakeBakeScene* open() { return open(Cupcake{{4, 9}, 6, 1, true}); }

    // From the start until the banner stands at full size.
    void untilDials() {
        ASSERT_TRUE(host.runUntil([this] { return banner() && banner()->getScale() == 1.f; }, 6.0));
    }
    Sprite* banner() const { return layer->getOven()->getBanner(); }
    std::vector<Node*> dials() const {
        std::vector<Node*> out;
        for (Node* child : banner()->getChildren())
            if (child->getComponent(TouchRotateComponent::kName)) out.push_back(child);
        return out;
    }
    // A finger circles the dial half a turn.
    void turn(Node* dial) { host.circle(TestHost::worldAnchor(dial), 50.f, 180.f, 15.f); }
    // Returns when the oven has started humming.
    void untilHum() { ASSERT_TRUE(host.runUntil([] { return AudioRecording::isLooping(kOvenLoop); }, 1.0)); }
    // Both dials set, then the hum.
    void setDials() {
        for (Node* dial : dials()) turn(dial);
        untilHum();
    }

    static int count(const std::string& path) {
        const auto paths = AudioRecording::effectPaths();
        return static_cast<int>(std::count(paths.begin(), paths.end(), path));
    }
    static int praises() {
        int n = 0;
        for (const std::string& p : AudioRecording::effectPaths()) n += p.rfind(kPraisePrefix, 0) == 0;
        return n;
    }
    static bool shows(const Sprite* s, const std::string& name) {
        const std::string path = s && s->getTexture() ? s->getTexture()->getPath() : std::string();
        return path.size() >= name.size() && path.compare(path.size() - name.size(), name.size(), name) == 0;
    }
    static Point worldOf(const Node* n) { return n->getParent()->convertToWorldSpace(n->getPosition()); }
    static void expectNear(const Point& a, const Point& b) {
        EXPECT_NEAR(a.x, b.x, 0.05f);
        EXPECT_NEAR(a.y, b.y, 0.05f);
    }
    // The screen that the running scene (or the one fading in) holds.
    template <class T>
    static T* screenOf(Scene* scene) {
        return scene && !scene->getChildren().empty() ? dynamic_cast<T*>(scene->getChildren()[0]) : nullptr;
    }

    TestHost host;
    DovrinCupcakeBakeScene* layer = nullptr;
};

// The tray carries the chosen cup and the raw batter of the colour piped last; whatever the record
// holds, the screen writes nothing back, except three colours into an empty list.
TEST_F(CupcakeBakeTest, TheTrayShowsTheCupAndTheLastPipedColour) {
    struct Case {
        std::vector<int> colors;
        int cup;
    };
    for (const Case& c : {Case{{7}, 1}, Case{{2, 5}, 12}, Case{{3, 8, 11}, 6}, Case{{}, 4}}) {
        SCOPED_TRACE(::testing::PrintToString(c.colors));
        const Cupcake record{c.colors, c.cup, 5, true};
        open(record);
        const Cupcake after = store()->getDovrincupcakeFood();
        if (c.colors.empty()) {
            ASSERT_EQ(after.colors.size(), 3u) << "an empty list gets three random colours";
            for (int colour : after.colors) EXPECT_TRUE(colour >= 1 && colour <= 12);
            EXPECT_EQ(after.cupIndex, c.cup);
        } else {
            EXPECT_EQ(after, record);
        }
        const int last = after.colors.back();

        CupCakeOvenPlateNode* plate = layer->getPlate();
        ASSERT_NE(plate, nullptr);
        EXPECT_EQ(plate->getParent(), layer->getContentLayer());
        EXPECT_EQ(plate->getLocalZOrder(), 10);
        expectNear(plate->getPosition(), CMVisibleRect::getPosition(320.f, 220.f));
        BowlNode* tray = plate->getTray();
        ASSERT_NE(tray, nullptr);
        EXPECT_TRUE(shows(tray->getBottom(), CupCakeOvenPlateNode::kTray));
        const std::string cup = ActionHelper::formatPattern(CupCakeOvenPlateNode::kCupPattern, c.cup);
        int cups = 0;
        for (Node* child : tray->getChildren()) cups += shows(dynamic_cast<Sprite*>(child), cup);
        EXPECT_EQ(cups, 1);
        Sprite* mixture = plate->getMixture();
        ASSERT_NE(mixture, nullptr);
        EXPECT_EQ(mixture->getParent(), tray);
        EXPECT_EQ(mixture->getName(), "mix");
        EXPECT_EQ(mixture->getLocalZOrder(), 3);
        EXPECT_EQ(mixture->getOpacity(), 255);
        EXPECT_TRUE(shows(mixture, ActionHelper::formatPattern(CupCakeOvenPlateNode::kRawPattern, last)));
        EXPECT_FALSE(host.logContains("Assert failed"));
    }
}

// The oven flies in from the left; on arrival the tray changes parent without moving on the screen,
// the voice asks to bake, and 1.2 s later the tray shrinks into the oven, the door closes and the
// dial banner comes up. The next button never shows.
TEST_F(CupcakeBakeTest, TheOvenFliesInTakesTheTrayAndPutsUpTheDials) {
    open();
    OvenNode* oven = layer->getOven();
    ASSERT_NE(oven, nullptr);
    CupCakeOvenPlateNode* plate = layer->getPlate();
    EXPECT_EQ(oven->getParent(), layer->getContentLayer());
    EXPECT_EQ(oven->getLocalZOrder(), 5);
    EXPECT_FLOAT_EQ(oven->getScale(), 0.9f);
    EXPECT_LT(oven->getPosition().x, CMVisibleRect::getPosition(320.f, 540.f).x) << "it comes from the left";
    EXPECT_LT(oven->getPosition().y, CMVisibleRect::getPosition(320.f, 540.f).y);
    EXPECT_EQ(count(ActionHelper::kFlyInSound), 1);

    ASSERT_TRUE(host.runUntil([&] { return plate->getParent() == oven; }, 1.0));
    expectNear(oven->getPosition(), CMVisibleRect::getPosition(320.f, 540.f));
    EXPECT_EQ(plate->getLocalZOrder(), 10);
    expectNear(worldOf(plate), CMVisibleRect::getPosition(320.f, 220.f));
    EXPECT_EQ(count(kBakeVoice), 1);
    EXPECT_FALSE(oven->getDoorSprite()->isVisible());

    host.advance(1.1);
    expectNear(worldOf(plate), CMVisibleRect::getPosition(320.f, 220.f));  // the 1.2 s wait
    EXPECT_EQ(banner(), nullptr);

    untilDials();
    expectNear(plate->getPosition(), Point(-36.f, -65.f));
    EXPECT_FLOAT_EQ(plate->getScale(), 0.7f);
    EXPECT_TRUE(oven->getDoorSprite()->isVisible());
    EXPECT_EQ(banner()->getParent(), Director::getInstance()->getRunningScene());
    EXPECT_EQ(dials().size(), 2u);
    EXPECT_EQ(layer->_nextButton->getScale(), 0.f);

    host.advance(5.0);
    EXPECT_FALSE(AudioRecording::isLooping(kOvenLoop)) << "nothing bakes before the dials are set";
    EXPECT_EQ(SceneManager::getInstance()->requestCount(), 0);
}

// The bake: one dial alone does nothing; with both set, the oven moves to the centre and hums, the
// first knob runs back over 16.4 s, the batter turns into the baked cake by 16 s, the ding comes at
// 16.4 s and stops only the hum, then the finish effect and the fade to the cream screen. The
// record is the same at the end.
TEST_F(CupcakeBakeTest, BothDialsBakeForSixteenPointFourSecondsThenTheCreamScreenFollows) {
    const Cupcake record{{4, 9}, 6, 1, true};
    open(record);
    untilDials();
    OvenNode* oven = layer->getOven();
    Sprite* mixture = layer->getPlate()->getMixture();
    AudioRecording::clear();

    turn(dials().at(0));
    EXPECT_EQ(count(kDing), 1) << "the dial's own ding";
    host.advance(1.0);
    EXPECT_FALSE(AudioRecording::isLooping(kOvenLoop));
    EXPECT_NE(banner(), nullptr);

    turn(dials().at(1));
    untilHum();
    const double bakeStart = host.now();
    EXPECT_EQ(banner(), nullptr);
    const auto hum = AudioRecording::entriesOf(AudioCall::PlayEffect);
    auto loop = std::find_if(hum.begin(), hum.end(), [](const AudioEntry& e) { return e.path == kOvenLoop; });
    ASSERT_NE(loop, hum.end());
    EXPECT_TRUE(loop->loop);
    const uint32_t humId = loop->id;
    // Another sound that happens to loop meanwhile.
    CMAudioUtil::getInstance()->playEffect("sound/sound1/Gears.mp3", true);

    host.advance(0.6);
    expectNear(oven->getPosition(), CMVisibleRect::getCenterOfScene());
    auto* fade = dynamic_cast<ComponetFade*>(mixture->getComponent(""));
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(fade->getName(), "cFade");
    EXPECT_EQ(fade->getFadeDuration(), 16);
    EXPECT_TRUE(shows(mixture, ActionHelper::formatPattern(CupCakeOvenPlateNode::kBakedPattern, 9)));
    EXPECT_TRUE(shows(fade->getOverlaySprite(), ActionHelper::formatPattern(CupCakeOvenPlateNode::kRawPattern, 9)));

    host.advance(8.2 - (host.now() - bakeStart));
    EXPECT_NEAR(oven->getKnobSprites()[0]->getRotation(), 90.f, 1.5f) << "the knob is the timer";
    EXPECT_NEAR(mixture->getOpacity(), 131, 4);
    EXPECT_NEAR(fade->getOverlaySprite()->getOpacity(), 124, 4);

    host.advance(15.95 - (host.now() - bakeStart));
    EXPECT_FALSE(fade->isFadeFinished());
    host.advance(16.1 - (host.now() - bakeStart));
    EXPECT_TRUE(fade->isFadeFinished()) << "the fade takes whole seconds: 16";
    EXPECT_EQ(mixture->getOpacity(), 255);
    EXPECT_EQ(fade->getOverlaySprite()->getOpacity(), 0);
    EXPECT_EQ(count(kDing), 2) << "the baked cake stands a while before the ding";
    EXPECT_TRUE(AudioRecording::isLooping(kOvenLoop));

    ASSERT_TRUE(host.runUntil([] { return count(kDing) == 3; }, 1.0));
    EXPECT_NEAR(host.now() - bakeStart, 16.4, 0.05);
    EXPECT_FLOAT_EQ(oven->getKnobSprites()[0]->getRotation(), 0.f);
    EXPECT_FALSE(AudioRecording::isLooping(kOvenLoop));
    const auto stops = AudioRecording::entriesOf(AudioCall::StopEffect);
    EXPECT_EQ(std::count_if(stops.begin(), stops.end(), [humId](const AudioEntry& e) { return e.id == humId; }), 1);
    EXPECT_TRUE(AudioRecording::entriesOf(AudioCall::StopAll).empty());
    EXPECT_TRUE(AudioRecording::isLooping("sound/sound1/Gears.mp3")) << "other sounds go on";
    EXPECT_EQ(praises(), 1);

    host.advance(3.0);
    EXPECT_EQ(SceneManager::getInstance()->requestCount(), 0);
    EXPECT_EQ(count(kStarSound), 1);
    ASSERT_TRUE(host.runUntil([] { return SceneManager::getInstance()->requestCount() == 1; }, 0.5));
    EXPECT_NEAR(host.now() - bakeStart, 16.4 + 3.2, 0.1);
    EXPECT_NE(screenOf<DovrinCupcakeDecScene>(Director::getInstance()->getIncomingScene()), nullptr);
    host.advance(1.2);
    EXPECT_NE(screenOf<DovrinCupcakeDecScene>(Director::getInstance()->getRunningScene()), nullptr);
    EXPECT_EQ(SceneManager::getInstance()->requestCount(), 1);
    EXPECT_EQ(store()->getDovrincupcakeFood(), record);
    EXPECT_FALSE(host.logContains("Assert failed"));
}

// The back key opens the leave dialog whether the dials are waiting or the oven bakes; "no" closes
// it and the screen carries on where it was, to the cream screen on time.
TEST_F(CupcakeBakeTest, BackOpensTheLeaveDialogAndNoCarriesOn) {
    open();
    auto answerNo = [this] {
        host.pressBack();
        auto* dialog = dynamic_cast<DialogLayer*>(Director::getInstance()->getRunningScene()->getChildByTag(129));
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->getMessageLabel()->getString(),
                  "Are you sure \nyou want to return to \nthe main menu? \nYour current progress \nwill be lost.");
        host.advance(0.6);
        host.tapNode(TestHost::findByName(dialog, DialogLayer::kNoButtonName));
        host.advance(0.4);
        EXPECT_EQ(Director::getInstance()->getRunningScene()->getChildByTag(129), nullptr);
    };

    untilDials();
    answerNo();
    ASSERT_NE(banner(), nullptr);
    EXPECT_EQ(layer->getOven()->getDialsLeft(), 2);
    expectNear(layer->getOven()->getPosition(), CMVisibleRect::getPosition(320.f, 540.f));
    setDials();
    const double bakeStart = host.now();

    host.advance(5.0);
    answerNo();
    EXPECT_TRUE(AudioRecording::isLooping(kOvenLoop));
    EXPECT_TRUE(AudioRecording::entriesOf(AudioCall::StopAll).empty());
    ASSERT_TRUE(host.runUntil([] { return SceneManager::getInstance()->requestCount() == 1; }, 16.0));
    EXPECT_NEAR(host.now() - bakeStart, 16.4 + 3.2, 0.1);
    EXPECT_NE(screenOf<DovrinCupcakeDecScene>(Director::getInstance()->getIncomingScene()), nullptr);
}

// The home button during the dials, with the second dial set while the screen fades out: the hum
// that starts then stops when the screen leaves, and the bake never hands over.
TEST_F(CupcakeBakeTest, LeavingWhileTheOvenStartsHummingStopsTheHum) {
    open();
    untilDials();
    turn(dials().at(0));
    host.tapNode(layer->_homeButton);
    ASSERT_EQ(SceneManager::getInstance()->requestCount(), 1);
    turn(dials().at(1));
    ASSERT_TRUE(host.runUntil([] { return AudioRecording::isLooping(kOvenLoop); }, 0.6))
        << "the leaving screen still takes the finger";
    host.advance(1.0);
    EXPECT_EQ(Director::getInstance()->getIncomingScene(), nullptr);
    EXPECT_FALSE(AudioRecording::isLooping(kOvenLoop));
    host.advance(20.0);
    EXPECT_EQ(SceneManager::getInstance()->requestCount(), 1);
    EXPECT_EQ(count(kDing), 2);
}

// The tray on its own: a record without colours shows no batter and bakes nothing, with a log line
// each; a second bake of the same batter is refused.
TEST_F(CupcakeBakeTest, ATrayWithoutColourOrBakedTwiceStaysSound) {
    Scene* scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    store()->setDovrincupcakeFood(Cupcake{{}, 3, 1, true});
    RefPtr<CupCakeOvenPlateNode> bare(CupCakeOvenPlateNode::create());
    ASSERT_TRUE(bare);
    scene->addChild(bare.get());
    bare->showAllMixture();
    EXPECT_EQ(bare->getMixture(), nullptr);
    EXPECT_TRUE(host.logContains("the cupcake record has no colour"));
    bare->bakeMixture(16.4f);
    EXPECT_TRUE(host.logContains("no batter on the tray to bake"));

    store()->setDovrincupcakeFood(Cupcake{{10}, 3, 1, true});
    RefPtr<CupCakeOvenPlateNode> plate(CupCakeOvenPlateNode::create());
    scene->addChild(plate.get());
    plate->showAllMixture();
    plate->bakeMixture(2.9f);
    plate->bakeMixture(5.f);
    EXPECT_TRUE(host.logContains("the batter is baking already"));
    host.advance(2.1);
    auto* fade = dynamic_cast<ComponetFade*>(plate->getMixture()->getComponent(""));
    ASSERT_NE(fade, nullptr);
    EXPECT_TRUE(fade->isFadeFinished()) << "2.9 s counts as 2";
    EXPECT_FALSE(host.logContains("Assert failed"));
}

}  // namespace
}  // namespace eng
