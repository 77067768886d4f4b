// The slushy's stage chooser on the test host with the generated content: which cards are open,
// grey and animated for the stored progress, what a release on a card opens, the boy's walk and
// the back key's leave dialog.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "core/ESDataManager.h"
#include "engine/armature/Armature.h"
#include "screens/Charactor.h"
#include "engine/files/FileUtils.h"
#include "engine/files/Settings.h"
#include "engine/node/Director.h"
#include "engine/node/Scene.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "framework/CMVisibleRect.h"
#include "framework/SceneManager.h"
#include "framework/SingleTon.h"
#include "lines/slushy/SodaChooseStepScene.h"
#include "scene/baseScene/DialogLayer.h"
#include "testing/AudioRecording.h"
#include "testing/Pixels.h"
#include "testing/TestHost.h"
#include "game/lines/slushy/SlushySceneFixture.h"

using namespace eng;

namespace {

constexpr const char* kAllStar = "sound/sound1/all star.mp3";

ESDataManager* store() { return SingleTon<ESDataManager>::getInstance(); }

// Whether the sprite's picture path holds the text.
bool holds(const Sprite* s, const std::string& text) {
    const std::string path = s && s->getTexture() ? s->getTexture()->getPath() : std::string();
    return path.find(text) != std::string::npos;
}

// The contents of a card whose pictures' paths hold the text.
std::vector<Sprite*> contents(const ui::Button* button, const std::string& picture) {
    std::vector<Sprite*> found;
    for (Node* n : button->getChildren())
        if (auto* s = dynamic_cast<Sprite*>(n); s && holds(s, picture)) found.push_back(s);
    return found;
}

bool anyAnimated(const std::vector<Sprite*>& sprites) {
    for (const Sprite* s : sprites)
        if (s->getNumberOfRunningActions() > 0) return true;
    return false;
}

class ChooseStepTest : public SlushySceneTest<SodaChooseStepScene> {
protected:
    const char* probePicture() const override { return "ui/choose/bg.jpg"; }

    ui::Button* card(int stage) const { return screen->_stageButtons[stage]; }

    // The sparkles on the UI layer.
    int sparkles() const {
        int n = 0;
        for (Node* c : screen->getUILayer()->getChildren()) n += dynamic_cast<ParticleSystem*>(c) != nullptr;
        return n;
    }
};

struct ProgressCase {
    const char* name;
    std::vector<int> stored;   // flags "step<n>" stored true before the screen is built
    int nextStep;              // the suggested stage
    std::vector<int> cleared;  // flags stored false afterwards
    bool open[4];
    bool sparkle;
};

// The stored flags decide which cards are open (in colour, touchable) and which are grey and dead;
// the suggested card pulses its title, plays its animation (stages 2 and 3 only when open) and, 0.6 s
// on, sparkles and says its name, unless the whole line is done ("step4").
TEST_F(ChooseStepTest, TheCardsFollowTheStoredProgress) {
    const ProgressCase cases[] = {
        {"fresh install", {}, 0, {}, {true, false, false, false}, true},
        {"fruit cut", {1}, 1, {}, {true, true, false, false}, true},
        {"three stages", {1, 2, 3}, 3, {}, {true, true, true, true}, true},
        {"line done", {1, 2, 3, 4}, 2, {}, {true, true, true, true}, false},
        {"suggested stage 1 locked", {}, 1, {1}, {true, false, false, false}, true},
        {"suggested stage 2 locked", {1}, 2, {2}, {true, true, false, false}, true},
        {"suggested stage 3 locked", {1}, 3, {3}, {true, true, false, false}, true},
    };
    for (const ProgressCase& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        for (int flag : c.stored) store()->setSodaStepUnlocked(flag);
        store()->setNextStep(c.nextStep);
        for (int flag : c.cleared) Settings::getInstance()->setBool("step" + std::to_string(flag), false);
        open();

        for (int i = 0; i < SodaChooseStepScene::kStageCount; ++i) {
            SCOPED_TRACE(i);
            ui::Button* b = card(i);
            ASSERT_NE(b, nullptr);
            EXPECT_EQ(b->isEnabled(), c.open[i]);
            EXPECT_EQ(b->getOpacity(), 0) << "only the contents show";
            const std::string folder = "ui/choose/step" + std::to_string(i + 1) + "/";
            const auto title = contents(b, folder + "word.png");
            const auto cardPicture = contents(b, folder + "bg.png");
            ASSERT_EQ(title.size(), 1u);
            ASSERT_EQ(cardPicture.size(), 1u);
            EXPECT_EQ(title[0]->isGrayscale(), !c.open[i]);
            EXPECT_EQ(cardPicture[0]->isGrayscale(), !c.open[i]);
            const bool suggested = i == c.nextStep;
            EXPECT_EQ(anyAnimated(title), suggested);

            const char* const moving[] = {"step1/knife.png", "step2/ice", "step3/fruit", "step4/dec"};
            const auto animated = contents(b, std::string("ui/choose/") + moving[i]);
            ASSERT_FALSE(animated.empty());
            const bool expectAnimated = suggested && (i < 2 || c.open[i]);
            EXPECT_EQ(anyAnimated(animated), expectAnimated);
            if (i == 0) {
                // The board, the fruits and the knife keep their colours on a locked card.
                for (Sprite* s : contents(b, "ui/choose/step1/")) EXPECT_FALSE(s->isGrayscale());
            } else {
                for (Sprite* s : animated) EXPECT_EQ(s->isGrayscale(), !c.open[i]);
            }
        }

        AudioRecording::clear();
        host.advance(0.55);
        EXPECT_EQ(sparkles(), 0);
        host.advance(0.1);
        EXPECT_EQ(sparkles(), c.sparkle ? 1 : 0);
        const std::vector<std::string> said = AudioRecording::effectPaths();
        if (c.sparkle)
            EXPECT_EQ(said, (std::vector<std::string>{kAllStar, SodaChooseStepScene::stageVoice(c.nextStep)}));
        else
            EXPECT_TRUE(said.empty());

        // A locked card takes no touch.
        for (int i = 0; i < SodaChooseStepScene::kStageCount; ++i)
            if (!c.open[i]) host.tapNode(card(i));
        host.step();
        EXPECT_EQ(SceneManager::getInstance()->requestCount(), 0);
    }
}

// Real pixels: a locked card is drawn grey, an open one in its colour.
TEST_F(ChooseStepTest, ALockedCardIsDrawnGrey) {
    open();
    if (!HeadlessGL::ensure()) GTEST_SKIP() << "no headless GL context";
    host.step();
    const auto frame = eng::testing::readFrame();
    // A corner of each card that none of its contents covers.
    auto colourOf = [&](int stage) { return frame.probe(card(stage)->getPosition() + Point(110, 90)); };
    auto grey = [](const Color4B& c) { return std::abs(c.r - c.g) <= 6 && std::abs(c.g - c.b) <= 6; };
    for (int stage = 0; stage < SodaChooseStepScene::kStageCount; ++stage) {
        SCOPED_TRACE(stage);
        const Color4B c = colourOf(stage);
        EXPECT_EQ(c.a, 255);
        EXPECT_EQ(grey(c), stage != 0) << int(c.r) << "," << int(c.g) << "," << int(c.b);
    }
}

struct StageCase {
    int stage;
    const char* screen;
};

// A release on an open card starts the make music and fades to its stage; nothing else reaches the
// chooser afterwards. The decorating stage starts with no saved slushy picture.
TEST_F(ChooseStepTest, AnOpenCardOpensItsStageOnce) {
    for (const StageCase& c : {StageCase{0, "SodaCutFruitScene"}, StageCase{1, "SodaMakeIceScene"},
                               StageCase{2, "SodaBlendScene"}, StageCase{3, "SodaDecScene"}}) {
        SCOPED_TRACE(c.screen);
        restart();
        for (int flag : {1, 2, 3}) store()->setSodaStepUnlocked(flag);
        const std::string saved = FileUtils::getInstance()->getWritablePath() + "share_juice.png";
        std::ofstream(saved) << "old picture";
        open();
        AudioRecording::clear();

        host.tapNode(card(c.stage));
        host.tapNode(card((c.stage + 1) % 4));
        host.tapNode(screen->_homeButton);
        host.step();
        EXPECT_EQ(SceneManager::getInstance()->requestCount(), 1);
        const auto music = AudioRecording::entriesOf(AudioCall::PlayMusic);
        ASSERT_EQ(music.size(), 1u);
        EXPECT_EQ(music[0].path, SodaChooseStepScene::kMakeMusic);
        Node* next = incomingLayer();
        ASSERT_NE(next, nullptr);
        EXPECT_STREQ(next->typeName(), c.screen);
        EXPECT_EQ(FileUtils::fileExistsOnDisk(saved), c.stage != 3);
    }
}

// The boy walks in from the right for 3.5 s and then stands by, looping.
TEST_F(ChooseStepTest, TheBoyWalksInAndStandsBy) {
    open();
    Armature* boy = screen->_boy;
    ASSERT_NE(boy, nullptr);
    EXPECT_LT(boy->getPosition().distance(CMVisibleRect::getPosition(1278, 333)), 0.5f);
    EXPECT_FLOAT_EQ(boy->getScale(), 0.9f);
    EXPECT_EQ(boy->getAnimation()->getCurrentMovementID(), SodaChooseStepScene::kWalkMovement);
    host.advance(3.0);
    EXPECT_GT(boy->getPosition().x, CMVisibleRect::getPosition(330, 333).x);
    host.advance(0.6);
    EXPECT_LT(boy->getPosition().distance(CMVisibleRect::getPosition(320, 333)), 0.5f);
    EXPECT_EQ(boy->getAnimation()->getCurrentMovementID(), SodaChooseStepScene::kStandMovement);
    EXPECT_TRUE(boy->getAnimation()->isPlaying());
    host.advance(3.0);
    EXPECT_TRUE(boy->getAnimation()->isPlaying()) << "stand by loops";
}

// The back key asks whether to leave; "no" closes the dialog and the cards still work.
TEST_F(ChooseStepTest, TheBackKeyAsksAndNoKeepsTheChooser) {
    open();
    host.advance(1.0);
    host.pressBack();
    ASSERT_NE(leaveDialog(), nullptr);
    host.advance(0.6);
    Node* no = TestHost::findByName(leaveDialog(), DialogLayer::kNoButtonName);
    ASSERT_NE(no, nullptr);
    host.tapNode(no);
    host.advance(0.5);
    EXPECT_EQ(leaveDialog(), nullptr);
    EXPECT_EQ(SceneManager::getInstance()->requestCount(), 0);
    host.tapNode(card(0));
    host.step();
    EXPECT_EQ(SceneManager::getInstance()->requestCount(), 1);
    ASSERT_NE(incomingLayer(), nullptr);
    EXPECT_STREQ(incomingLayer()->typeName(), "SodaCutFruitScene");
}

}  // namespace
