// The slushy's ice-making screen on the test host with the generated content, played as a child
// plays it: a mould picked from the bar, the kettle dragged over the tray and pouring cell by cell,
// the tray put into the freezer and the freezer's switch tapped on and off again, then the next
// button to the blending screen.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/ESDataManager.h"
#include "core/ESScrollView.h"
#include "core/GameApplication.h"
#include "core/TipsUIController.h"
#include "engine/base/Ref.h"
#include "engine/files/FileUtils.h"
#include "engine/node/Director.h"
#include "engine/node/Scene.h"
#include "engine/render/Image.h"
#include "engine/render/ProgressTimer.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "framework/CMVisibleRect.h"
#include "framework/SceneManager.h"
#include "framework/SingleTon.h"
#include "lines/slushy/IceBoxNode.h"
#include "lines/slushy/IceContainerNode.h"
#include "lines/slushy/SodaMakeIceScene.h"
#include "scene/baseScene/DialogLayer.h"
#include "testing/AudioRecording.h"
#include "testing/Pixels.h"
#include "testing/TestHost.h"
#include "game/screens/GeneratedContent.h"

using namespace eng;

namespace {

using Ice = SodaMakeIceScene;

ESDataManager* store() { return SingleTon<ESDataManager>::getInstance(); }
TipsUIController* tips() { return TipsUIController::getInstance(); }

std::string pictureOf(const Sprite* s) { return s && s->getTexture() ? s->getTexture()->getPath() : std::string(); }

int countEffect(const std::string& path) {
    int n = 0;
    for (const std::string& p : AudioRecording::effectPaths()) n += p == path ? 1 : 0;
    return n;
}

// The recorded calls in order, as "play PATH" and "stop all" (single stops left out).
std::vector<std::string> playsAndStopAlls() {
    std::vector<std::string> out;
    for (const AudioEntry& e : AudioRecording::entries()) {
        if (e.call == AudioCall::PlayEffect) out.push_back("play " + e.path);
        if (e.call == AudioCall::StopAll) out.push_back("stop all");
    }
    return out;
}

Point design(float x, float y) { return CMVisibleRect::getPosition(x, y, kBorderDesign, kBorderDesign); }

class MakeIceSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!screens_test::useGeneratedContent("res/dovrin_slushy/ice/kettle1.png"))
            GTEST_SKIP() << "no generated content in " << screens_test::contentDir();
        host.setScrollInertia(false);
    }

    // A new screen; the cues of the freezer and the stored record carry over unless reset.
    void open() {
        Scene* s = Ice::scene();
        ice = dynamic_cast<Ice*>(s->getChildren().at(0));
        ASSERT_NE(ice, nullptr);
        if (host.runningScene())
            Director::getInstance()->replaceScene(s);
        else
            Director::getInstance()->runWithScene(s);
        host.step();
        host.step();
    }

    void reopen() {
        host.resetAll();
        SetUp();
        open();
    }

    static Point centre(const Node* n) {
        const Size s = n->getStoredContentSize();
        return n->convertToWorldSpace(Point(s.width / 2, s.height / 2));
    }

    ui::Widget* item(int mould) const {
        if (!ice->_pickerList) return nullptr;
        for (ui::Widget* w : ice->_pickerList->getItems())
            if (w->getTag() == mould) return w;
        return nullptr;
    }

    // Waits out the bar's scroll hint, swipes until the mould is on the screen, then taps it.
    void pick(int mould) {
        host.advance(1.2);
        ui::Widget* w = item(mould);
        ASSERT_NE(w, nullptr);
        const Point bar = design(320, 480);
        for (int i = 0; i < 4 && centre(w).x > 560.f; ++i) {
            host.drag(Point(500, bar.y), Point(200, bar.y), 10);
            host.advance(0.2);
        }
        host.tap(centre(w));
        host.step();
    }

    // The tray and then the kettle have flown in and the kettle takes drags.
    void waitForKettle() {
        ASSERT_TRUE(host.runUntil([this] { return tips()->getTipNode(TipsUIController::kTipMove) != nullptr; }, 3.0));
    }

    Point kettleTarget(int cell) const {
        return ice->_iceContainer->convertToWorldSpace(ice->_iceContainer->getCellPositions().at(cell)) +
               Ice::kSpoutOffset;
    }

    void dragKettleTo(const Point& to) {
        ASSERT_NE(ice->_kettle, nullptr);
        host.drag(TestHost::worldAnchor(ice->_kettle), to, 10);
    }

    // From the picker to the freezer taking taps.
    void playToTheFreezer(int mould = 3) {
        pick(mould);
        waitForKettle();
        dragKettleTo(kettleTarget(0));
        ASSERT_TRUE(host.runUntil(
            [this] { return ice->_iceBox && ice->_iceBox->getSwitchButton()->isTouchEnabled(); }, 30.0));
        host.advance(0.7);  // the tray has settled in the box
    }

    void tapSwitch() {
        ASSERT_NE(ice->_iceBox, nullptr);
        host.tap(centre(ice->_iceBox->getSwitchButton()));
    }

    void steps(int n, double dt) {
        for (int i = 0; i < n; ++i) host.step(dt);
    }

    bool nextShown() const { return ice->_nextButton && ice->_nextButton->getScale() > 0.5f; }

    Node* dialog() const { return host.runningScene()->getChildByTag(DialogLayer::kDialogTag); }
    void tapDialogButton(const char* name) {
        auto* dialogNode = dynamic_cast<DialogLayer*>(dialog());
        ASSERT_NE(dialogNode, nullptr);
        host.advance(0.6);  // the box has grown
        Node* button = TestHost::findByName(dialogNode, name);
        ASSERT_NE(button, nullptr);
        host.tap(centre(button));
        host.advance(0.5);
    }

    // Every cell of the tray shows water at full opacity, with no fade on it.
    void expectWaterInEveryCell(int mould) const {
        ASSERT_EQ(ice->_iceContainer->getCells().size(), 5u);
        EXPECT_EQ(ice->_iceContainer->getFadeCount(), 0u);
        for (const RefPtr<Sprite>& cell : ice->_iceContainer->getCells()) {
            EXPECT_THAT(pictureOf(cell.get()), ::testing::EndsWith(IceContainerNode::waterPath(mould)));
            EXPECT_EQ(cell->getOpacity(), 255);
        }
    }

    TestHost host;
    Ice* ice = nullptr;
};

}  // namespace

// The mould picked from the bar goes into the slushy record at once (the rest of the record stays),
// the bar goes, and the tray that flies in is that mould; then the voice and the kettle.
TEST_F(MakeIceSceneTest, ThePickedMouldIsStoredAndTheTrayShowsIt) {
    for (int mould : {1, 4, 6}) {
        SCOPED_TRACE(mould);
        host.resetAll();
        SetUp();
        ESDataManager::_soda record = store()->getSodaFood();
        record.juiceColorIndex = 7;
        record.cupIndex = 5;
        store()->setSodaFood(record);
        open();
        EXPECT_TRUE(host.logContains("Analytics: screen vrel1.0_core_dovrinslushy"));
        ASSERT_NE(ice->_pickerList, nullptr);
        EXPECT_EQ(ice->_pickerList->getItems().size(), 6u);
        EXPECT_EQ(ice->_iceContainer, nullptr) << "no tray before a mould is picked";

        pick(mould);
        ESDataManager::_soda expected = record;
        expected.iceShapeIndex = mould;
        EXPECT_EQ(store()->getSodaFood(), expected);
        EXPECT_TRUE(host.logContains("===item clicked " + std::to_string(mould) + "===="));
        host.step();
        EXPECT_EQ(ice->_pickerList, nullptr) << "the bar goes once the tap has been handled";
        EXPECT_EQ(ice->_pickerNode, nullptr);

        ASSERT_NE(ice->_iceContainer, nullptr);
        EXPECT_THAT(pictureOf(ice->_iceContainer->getMould()),
                    ::testing::EndsWith(IceContainerNode::mouldPath(mould)));
        EXPECT_EQ(ice->_iceContainer->getLocalZOrder(), Ice::kTrayZ);
        EXPECT_EQ(countEffect(Ice::kPourVoice), 0) << "the voice waits for the tray";
        waitForKettle();
        EXPECT_EQ(ice->_iceContainer->getPosition(), design(320, 382));
        EXPECT_EQ(countEffect(Ice::kPourVoice), 1);
        ASSERT_NE(ice->_kettle, nullptr);
        EXPECT_EQ(ice->_kettle->getPosition(), design(320, 836));
        EXPECT_FLOAT_EQ(ice->_kettle->getScale(), 0.8f);
        EXPECT_THAT(pictureOf(ice->_kettle), ::testing::EndsWith(Ice::kKettlePicture));
    }
}

// Released too far from the tray, the kettle glides back and can be dragged again; released near
// it, it glides onto the first cell and pours into the five cells in turn, a water loop for each,
// then flies out and the freezer comes.
TEST_F(MakeIceSceneTest, TheKettleFillsTheFiveCellsOneAfterAnother) {
    open();
    pick(2);
    waitForKettle();
    const Point home = design(320, 836);
    const Point far(5, 5);
    ASSERT_GT(far.distance(kettleTarget(0)), Ice::kKettleDragDistance);
    dragKettleTo(far);
    host.advance(0.5);
    EXPECT_EQ(ice->_kettle->getPosition(), home) << "back where it was";
    EXPECT_TRUE(ice->_iceContainer->getCells().empty());
    EXPECT_NE(tips()->getTipNode(TipsUIController::kTipMove), nullptr) << "the hint stays";

    AudioRecording::clear();
    dragKettleTo(kettleTarget(0) + Point(60, 100));
    host.advance(0.35);  // glided onto the first cell
    EXPECT_EQ(tips()->getTipNode(TipsUIController::kTipMove), nullptr);
    EXPECT_THAT(pictureOf(ice->_kettle), ::testing::EndsWith(Ice::kPouringKettlePicture));
    ASSERT_EQ(ice->_kettle->getChildrenCount(), 1u) << "the stream behind the kettle";
    EXPECT_EQ(ice->_kettle->getChildren().at(0)->getLocalZOrder(), -1);
    Sprite* kettle = ice->_kettle;
    RefPtr<Sprite> keep(kettle);

    uint32_t lastLoop = 0;
    for (int cell = 0; cell < 5; ++cell) {
        SCOPED_TRACE(cell);
        ASSERT_TRUE(host.runUntil([&] { return ice->_iceContainer->getCells().size() == size_t(cell + 1); }, 1.0));
        EXPECT_EQ(ice->_cellIndex, cell);
        EXPECT_NEAR(kettle->getPosition().x, kettleTarget(cell).x, 0.01f);
        EXPECT_NEAR(kettle->getPosition().y, kettleTarget(cell).y, 0.01f);
        EXPECT_FLOAT_EQ(kettle->getScale(), 1.0f);
        EXPECT_EQ(ice->_iceContainer->getCells().back()->getPosition(),
                  ice->_iceContainer->getCellPositions().at(cell));
        const std::vector<LiveEffect> loops = AudioRecording::liveLoops();
        ASSERT_EQ(loops.size(), 1u) << "one water loop at a time";
        EXPECT_EQ(loops[0].path, Ice::kWaterSound);
        EXPECT_NE(loops[0].id, lastLoop);
        lastLoop = loops[0].id;
        EXPECT_EQ(ice->_waterSoundId, lastLoop);
        host.advance(2.9);  // bobbing while the cell fills
        EXPECT_EQ(ice->_iceContainer->getCells().size(), size_t(cell + 1));
    }
    EXPECT_EQ(countEffect(Ice::kWaterSound), 5);
    ASSERT_TRUE(host.runUntil([&] { return kettle->getParent() == nullptr; }, 2.0)) << "the kettle leaves";
    EXPECT_FALSE(AudioRecording::isLooping(Ice::kWaterSound));
    EXPECT_EQ(ice->_cellIndex, -1);
    EXPECT_EQ(ice->_kettle, nullptr);
    ASSERT_NE(ice->_iceBox, nullptr);
    EXPECT_EQ(ice->_iceBox->getLocalZOrder(), Ice::kFreezerZ);

    // The tray waits 1.9 s, then drops into the box, shrinking, and the switch takes taps.
    host.advance(1.0);
    EXPECT_FALSE(ice->_iceBox->getSwitchButton()->isTouchEnabled());
    EXPECT_TRUE(host.runUntil([this] { return ice->_iceContainer->getParent() == ice->_iceBox; }, 1.5));
    EXPECT_TRUE(ice->_iceBox->getSwitchButton()->isTouchEnabled());
    EXPECT_NE(tips()->getTipNode(TipsUIController::kTipClick), nullptr);
    host.advance(0.7);
    EXPECT_EQ(ice->_iceContainer->getPosition(), Point(0, -40));
    EXPECT_FLOAT_EQ(ice->_iceContainer->getScale(), 0.8f);
    EXPECT_EQ(ice->_iceContainer->getLocalZOrder(), Ice::kTrayInFreezerZ);
    expectWaterInEveryCell(2);
}

// The freezer switched on, then off by a tap after so many seconds, or left to stop by itself:
// good from 10 s to 16 s, and then the cells stay ice, the cheer plays (cut at once by the switch's
// stop-all) and the next button comes; otherwise the cells go back to water and the player can
// switch on again.
TEST_F(MakeIceSceneTest, TheFreezeIsJudgedByTheMomentTheSwitchGoesOff) {
    struct Case {
        const char* what;
        int ticks;  // -1: until the freezer stops by itself
        double dt;
        bool good;
    };
    const double frame = TestHost::kFrame;
    const Case cases[] = {
        {"stopped early, 5 s", 300, frame, false},
        {"just before the zone, 9.98 s", 599, frame, false},
        {"exactly 10 s", 40, 0.25, true},
        {"in the zone, 13 s", 780, frame, true},
        {"late in the zone, 15.75 s", 63, 0.25, true},
        {"too late: the freezer stops by itself", -1, frame, false},
        {"too late on an exact clock: stops at 16 s", -1, 0.25, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reopen();
        playToTheFreezer(5);
        AudioRecording::clear();
        tapSwitch();
        EXPECT_TRUE(ice->_iceBox->isRunning());
        EXPECT_EQ(playsAndStopAlls(), (std::vector<std::string>{"stop all", std::string("play ") + Ice::kFreezerSound,
                                                                 std::string("play ") + Ice::kClickSound}));
        EXPECT_EQ(ice->_iceContainer->getFadeCount(), 5u) << "every cell fades to ice";
        EXPECT_EQ(tips()->getTipNode(TipsUIController::kTipClick), nullptr);
        if (c.ticks >= 0) {
            steps(c.ticks, c.dt);
            AudioRecording::clear();
            tapSwitch();
        } else {
            AudioRecording::clear();
            int ticks = 0;
            while (ice->_iceBox->isRunning() && ticks < 2000) host.step(c.dt), ++ticks;
            EXPECT_EQ(countEffect(Ice::kCrackSound), c.dt == frame ? 1 : 0) << "the crack past 16 s";
            host.advance(0.85);  // the second door, then the stop
        }
        EXPECT_FALSE(ice->_iceBox->isRunning());
        EXPECT_EQ(ice->_iceBox->getIsFroozenOk(), c.good);
        EXPECT_EQ(countEffect(Ice::kCheerSound), c.good ? 1 : 0);
        EXPECT_EQ(host.countLog("next"), c.good ? 1 : 0);
        if (c.good) {
            // The cheer, then the switch's stop-all cuts it, then the click.
            EXPECT_EQ(playsAndStopAlls(), (std::vector<std::string>{std::string("play ") + Ice::kCheerSound, "stop all",
                                                                     std::string("play ") + Ice::kClickSound}));
            EXPECT_EQ(ice->_iceContainer->getFadeCount(), 5u);
        } else {
            expectWaterInEveryCell(5);
            EXPECT_TRUE(Ice::isSwitchOffTipArmed());
            EXPECT_TRUE(Ice::isCrackArmed());
        }
        host.advance(0.6);
        EXPECT_EQ(nextShown(), c.good);
        EXPECT_EQ(ice->_iceBox->getSwitchButton()->isTouchEnabled(), !c.good) << "a good freeze is final";
        if (c.good) continue;
        // Another try: a new run from 0 s, which this time is switched off in the zone.
        EXPECT_EQ(ice->_iceBox->getProgressTimer()->getPercentage(), 0.f);
        tapSwitch();
        EXPECT_TRUE(ice->_iceBox->isRunning());
        EXPECT_EQ(ice->_iceContainer->getFadeCount(), 5u);
        host.advance(12.0);
        tapSwitch();
        EXPECT_TRUE(ice->_iceBox->getIsFroozenOk());
        host.advance(0.6);
        EXPECT_TRUE(nextShown());
    }
}

// The tap hint comes back once the good zone has begun and the crack plays past its end, each once
// per arming; a good freeze leaves the hint disarmed, for a later visit too, until a bad freeze
// arms it again.
TEST_F(MakeIceSceneTest, TheSwitchOffHintAndTheCrackComeOncePerArming) {
    open();
    playToTheFreezer();
    tapSwitch();
    host.advance(9.9);
    EXPECT_EQ(tips()->getTipNode(TipsUIController::kTipClick), nullptr);
    host.advance(0.2);
    Node* hint = tips()->getTipNode(TipsUIController::kTipClick);
    ASSERT_NE(hint, nullptr) << "the hint after 10 s";
    EXPECT_EQ(hint->getParent(), ice);
    EXPECT_EQ(hint->getPosition(), design(579, 256));
    EXPECT_FALSE(Ice::isSwitchOffTipArmed());
    tapSwitch();  // 10.1 s: good
    ASSERT_TRUE(ice->_iceBox->getIsFroozenOk());
    EXPECT_FALSE(Ice::isSwitchOffTipArmed()) << "a good freeze leaves it disarmed";

    // A second visit in the same run: no hint in the zone; the freezer runs past 16 s and cracks
    // once; the bad stop arms both cues again, so the next run gives the hint again.
    open();
    playToTheFreezer();
    AudioRecording::clear();
    tapSwitch();
    host.advance(12.0);
    EXPECT_EQ(tips()->getTipNode(TipsUIController::kTipClick), nullptr) << "not armed on this visit";
    host.advance(4.2);
    EXPECT_EQ(countEffect(Ice::kCrackSound), 1);
    host.advance(1.5);
    EXPECT_EQ(countEffect(Ice::kCrackSound), 1);
    EXPECT_TRUE(Ice::isSwitchOffTipArmed());
    EXPECT_TRUE(Ice::isCrackArmed());
    tapSwitch();
    host.advance(10.2);
    EXPECT_NE(tips()->getTipNode(TipsUIController::kTipClick), nullptr);
}

// After a good freeze the next button stores the slushy's step 2 and fades to the blending screen.
TEST_F(MakeIceSceneTest, TheNextButtonStoresStepTwoAndHandsOverToTheBlendScreen) {
    open();
    playToTheFreezer();
    EXPECT_FALSE(store()->getSodaStepUnlocked(2));
    tapSwitch();
    host.advance(11.0);
    EXPECT_FALSE(nextShown());
    EXPECT_EQ(SceneManager::getInstance()->requestCount(), 0);
    tapSwitch();
    host.advance(0.6);
    ASSERT_TRUE(nextShown());
    host.tap(centre(ice->_nextButton));
    EXPECT_EQ(store()->getNextStep(), 2);
    EXPECT_TRUE(store()->getSodaStepUnlocked(2));
    EXPECT_EQ(SceneManager::getInstance()->requestCount(), 1);
    EXPECT_TRUE(host.runUntil(
        [this] {
            Scene* s = host.runningScene();
            return s && !s->getChildren().empty() &&
                   std::string(s->getChildren().at(0)->typeName()) == "SodaBlendScene";
        },
        2.0));
}

// The back key opens the leave dialog in every phase; "no" closes it and the phase goes on from
// where it was.
TEST_F(MakeIceSceneTest, BackThenNoLeavesEveryPhaseWhereItWas) {
    enum Phase { Picking, Pouring, Freezing };
    for (Phase phase : {Picking, Pouring, Freezing}) {
        SCOPED_TRACE(static_cast<int>(phase));
        reopen();
        if (phase == Pouring) {
            pick(3);
            waitForKettle();
            dragKettleTo(kettleTarget(0));
            ASSERT_TRUE(host.runUntil([this] { return ice->_cellIndex == 1; }, 6.0));
        }
        if (phase == Freezing) {
            playToTheFreezer();
            tapSwitch();
            host.advance(5.0);
        }
        const ESDataManager::_soda before = store()->getSodaFood();
        const int cell = ice->_cellIndex;
        host.pressBack();
        ASSERT_NE(dialog(), nullptr);
        tapDialogButton(DialogLayer::kNoButtonName);
        EXPECT_EQ(dialog(), nullptr);
        EXPECT_EQ(SceneManager::getInstance()->requestCount(), 0);
        EXPECT_EQ(store()->getSodaFood(), before);
        switch (phase) {
            case Picking:
                pick(2);
                EXPECT_EQ(store()->getSodaFood().iceShapeIndex, 2);
                EXPECT_NE(ice->_iceContainer, nullptr);
                break;
            case Pouring:
                EXPECT_GE(ice->_cellIndex, cell) << "the pour went on";
                EXPECT_TRUE(host.runUntil([this] { return ice->_iceBox != nullptr; }, 20.0));
                EXPECT_EQ(ice->_iceContainer->getCells().size(), 5u);
                break;
            case Freezing:
                EXPECT_TRUE(ice->_iceBox->isRunning()) << "the freezer kept running";
                EXPECT_GT(ice->_iceBox->getElapsed(), 6.f);
                host.advance(6.0);
                tapSwitch();
                EXPECT_TRUE(ice->_iceBox->getIsFroozenOk());
                break;
        }
    }
}

TEST_F(MakeIceSceneTest, BackThenYesGoesHomeAndSilencesThePour) {
    open();
    pick(1);
    waitForKettle();
    dragKettleTo(kettleTarget(0));
    host.advance(1.3);  // glided onto the cell, then the 0.8 s move
    ASSERT_TRUE(AudioRecording::isLooping(Ice::kWaterSound));
    host.pressBack();
    tapDialogButton(DialogLayer::kYesButtonName);
    EXPECT_EQ(SceneManager::getInstance()->requestCount(), 1);
    EXPECT_FALSE(AudioRecording::isLooping(Ice::kWaterSound));
}

// Real pixels: a cell shows the mould before the kettle pours and the water picture once it is
// filled.
TEST_F(MakeIceSceneTest, TheFilledCellsShowWaterOnTheScreen) {
    Image waterPicture;
    ASSERT_TRUE(waterPicture.load(IceContainerNode::waterPath(3)));
    const Color4B water = Pixels::fromImage(waterPicture).at(waterPicture.width() / 2, waterPicture.height() / 2);
    ASSERT_GT(water.a, 100);

    open();
    pick(3);
    waitForKettle();
    if (!HeadlessGL::ensure()) GTEST_SKIP() << "no headless GL context";
    const Point cell = ice->_iceContainer->convertToWorldSpace(ice->_iceContainer->getCellPositions().at(1));
    host.step();
    const Color4B empty = eng::testing::readFrame().probe(cell);
    // The translucent water drawn over the empty cell.
    const auto over = [&](uint8_t w, uint8_t e) {
        return static_cast<uint8_t>((w * water.a + e * (255 - water.a) + 127) / 255);
    };
    const Color4B filled(over(water.r, empty.r), over(water.g, empty.g), over(water.b, empty.b), 255);
    ASSERT_FALSE(eng::testing::near(empty, filled, 24)) << "the water shows against the mould";
    dragKettleTo(kettleTarget(0));
    ASSERT_TRUE(host.runUntil([this] { return ice->_iceBox != nullptr; }, 25.0));
    host.step();
    EXPECT_TRUE(eng::testing::near(eng::testing::readFrame().probe(cell), filled, 8));
}
