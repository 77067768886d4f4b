// The cake pop's colouring and baking screen on the test host with the generated content, played
// as a child plays it: the bowl dragged over the cups, colours tapped in the picker, bottles dragged
// and tilted, the cups stirred, dragged onto the pan, the dials circled. Checked: the colours stored
// in the cake-pop record, the pictures, sounds and log lines of each step, the oven's timer, the
// hand-over to the pressing screen and the back key.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "component/makeComponent/basicComponent/ComponentTouchMove.h"
#include "component/makeComponent/basicComponent/ComponetFade.h"
#include "core/ESDataManager.h"
#include "core/ESScrollView.h"
#include "core/GameApplication.h"
#include "engine/files/FileUtils.h"
#include "engine/node/Director.h"
#include "engine/node/Scene.h"
#include "engine/render/ClippingNode.h"
#include "engine/render/ProgressTimer.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "framework/CMVisibleRect.h"
#include "framework/SceneManager.h"
#include "lines/batter/CakepopOvenPlateNode.h"
#include "lines/batter/DovrinCakePopMakeScene.h"
#include "lines/batter/DovrinCakePopPressScene.h"
#include "scene/baseScene/DialogLayer.h"
#include "testing/AudioRecording.h"
#include "testing/Pixels.h"
#include "testing/TestHost.h"
#include "tools/BowlNode.h"
#include "tools/MixSpoonNode.h"
#include "tools/OvenNode.h"
#include "tools/TouchRotateComponent.h"
#include "game/screens/GeneratedContent.h"

using namespace eng;

namespace {

using Make = DovrinCakePopMakeScene;

Point design(float x, float y) { return CMVisibleRect::getPosition(x, y, kBorderDesign, kBorderDesign); }

ESDataManager* data() { return SingleTon<ESDataManager>::getInstance(); }

// The picture a sprite shows, as its resource name ("" for none).
std::string pictureOf(const Node* node) {
    auto* sprite = dynamic_cast<const Sprite*>(node);
    if (!sprite || !sprite->getTexture()) return "";
    const std::string& path = sprite->getTexture()->getPath();
    const size_t res = path.rfind("/res/");
    return res == std::string::npos ? path : path.substr(res + 1);
}

int countOf(const std::vector<std::string>& paths, const std::string& path) {
    int n = 0;
    for (const std::string& p : paths) n += p == path;
    return n;
}

bool near(const Point& a, const Point& b, float tolerance = 0.5f) { return a.distance(b) < tolerance; }

Point worldCentre(const Node* node) {
    const Size s = node->getStoredContentSize();
    return node->convertToWorldSpace(Point(s.width / 2.f, s.height / 2.f));
}

std::string stepLine(const std::string& name) { return "======step name " + name + "======"; }

class CakePopMakeSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!screens_test::useGeneratedContent("res/cake_pop/step2_coloring/cup1_1.png"))
            GTEST_SKIP() << "no generated content in " << screens_test::contentDir();
        host.setScrollInertia(false);
        Scene* scene = Make::scene();
        layer = dynamic_cast<Make*>(scene->getChildren().at(0));
        ASSERT_NE(layer, nullptr);
        Director::getInstance()->runWithScene(scene);
        host.step();
    }

    std::vector<std::string> effects() const { return AudioRecording::effectPaths(); }
    BowlNode* cup(int i) const { return layer->_cups.at(static_cast<size_t>(i)); }
    Node* inMask(BowlNode* bowl, const std::string& name) const { return bowl->getMaskNode()->getChildByName(name); }
    Node* dialog() const { return host.runningScene()->getChildByTag(129); }

    // ---- step 1 ----
    // Waits for the bowl to land, then drags it from where it stands towards the first cup.
    void pourIntoCups() {
        host.advance(0.85);
        ASSERT_NE(layer->_batterBowl, nullptr);
        host.drag(TestHost::worldAnchor(layer->_batterBowl), design(300, 690), 10);
        ASSERT_TRUE(host.runUntil([this] { return host.logContains(stepLine("stepChooseColor")); }, 20.0));
    }

    // ---- steps 2 to 5 ----
    ui::Widget* colourItem(int colour) const {
        if (!layer->_pickerList) return nullptr;
        for (ui::Widget* w : layer->_pickerList->getItems())
            if (w->getTag() == colour) return w;
        return nullptr;
    }
    // Waits for the picker to stand in the middle, scrolls it by dragging until the colour is well
    // inside the screen, and taps it.
    void tapColour(int colour) {
        ASSERT_TRUE(host.runUntil(
            [this] {
                return layer->_pickerList && near(TestHost::worldAnchor(layer->_pickerList), design(320, 735), 1.f);
            },
            10.0));
        host.advance(0.3);
        ui::Widget* item = colourItem(colour);
        ASSERT_NE(item, nullptr);
        for (int tries = 0; tries < 6; ++tries) {
            const float x = worldCentre(item).x;
            if (x > 80.f && x < 560.f) break;
            const float shift = std::fmax(-400.f, std::fmin(400.f, 320.f - x));
            host.drag(design(320 - shift / 2, 735), design(320 + shift / 2, 735), 12);
            host.advance(0.2);
        }
        host.tap(worldCentre(item));
    }
    // Drags the bottle over the cup once it has landed; tilts the device or touches the bottle.
    void pourColour(bool byTilt) {
        BowlNode* bottle = nullptr;
        ASSERT_TRUE(host.runUntil(
            [&] {
                bottle = colourBottle();
                return bottle && near(TestHost::worldAnchor(bottle), design(534, 490));
            },
            3.0));
        host.advance(0.1);
        host.drag(TestHost::worldAnchor(bottle), design(470, 480), 10);
        host.advance(0.4);
        ASSERT_TRUE(near(TestHost::worldAnchor(bottle), design(461, 484)));
        if (byTilt) {
            host.tilt(-0.8, 0, 0);
            host.advance(0.2);
            host.tilt(0, 0, 0);
        } else {
            host.tap(TestHost::worldAnchor(bottle));
        }
    }
    BowlNode* colourBottle() const {
        for (Node* n : layer->getContentLayer()->getChildren())
            if (auto* b = dynamic_cast<BowlNode*>(n); b && n->getLocalZOrder() == 13) return b;
        return nullptr;
    }
    // Waits for the stirrer to be armed, then stirs in zigzags inside its rectangle until the
    // stirring passes 99 percent (or `until` holds after a move).
    void stirCup(const std::function<bool()>& until = nullptr) {
        ASSERT_TRUE(host.runUntil([this] { return layer->_stirrer && layer->_stirrer->getMixer(); }, 12.0));
        MixSpoonNode* stirrer = layer->_stirrer;
        const int cupBefore = layer->_cupIndex;
        Point at = TestHost::worldAnchor(stirrer);
        host.touchBegin(1, at);
        const Point corners[] = {design(330, 300), design(405, 355), design(330, 355), design(405, 300)};
        for (int move = 0; move < 4000 && layer->_cupIndex == cupBefore; ++move) {
            at = corners[move % 4];
            host.touchMove(1, at);
            host.step();
            if (until && until()) break;
        }
        host.touchEnd(1, at);
    }
    // One colour step from the cup's arrival to the next step.
    void colourCup(int colour, bool byTilt) {
        tapColour(colour);
        pourColour(byTilt);
        stirCup();
    }
    void colourAllCups(const std::vector<int>& colours) {
        for (size_t i = 0; i < colours.size(); ++i) colourCup(colours[i], i == 0);
        ASSERT_TRUE(host.runUntil([this] { return host.logContains(stepLine("stepPourInMould")); }, 8.0));
    }

    // ---- step 6 ----
    void pourCupIntoWell(int i) {
        ASSERT_TRUE(host.runUntil([&] { return near(TestHost::worldAnchor(cup(i)), design(320, 746)); }, 5.0));
        host.drag(TestHost::worldAnchor(cup(i)), Make::mouldPourPoint(i) + Point(10, 10), 10);
    }

    // ---- step 7 ----
    std::vector<Sprite*> dials() const {
        std::vector<Sprite*> out;
        if (!layer->_oven || !layer->_oven->getBanner()) return out;
        for (Node* child : layer->_oven->getBanner()->getChildren())
            if (child->getComponent(TouchRotateComponent::kName)) out.push_back(static_cast<Sprite*>(child));
        return out;
    }
    void setDials() {
        ASSERT_TRUE(host.runUntil([this] { return dials().size() == 2; }, 6.0));
        host.advance(0.6);
        for (Sprite* dial : dials()) host.circle(TestHost::worldAnchor(dial), 50.f, 180.5f, 15.f);
    }

    TestHost host;
    Make* layer = nullptr;
};

}  // namespace

// The bowl pours into cups 0, 1, 2, 3 in this order, 3.8 s a cup with the pour sound looping, its
// batter sinking by 18 a cup; then it leaves and the first colour step starts.
TEST_F(CakePopMakeSceneTest, TheBowlPoursIntoTheFourCupsInTurnAndLeaves) {
    EXPECT_TRUE(host.logContains(stepLine("stepPourInCup")));
    for (int i = 0; i < Make::kCupCount; ++i) {
        EXPECT_TRUE(near(cup(i)->getPosition(), Make::cupHome(i)));
        EXPECT_EQ(cup(i)->getLocalZOrder(), 5);
        EXPECT_EQ(pictureOf(cup(i)->getBottom()), "res/cake_pop/step2_coloring/cup" + std::to_string(i + 1) + "_1.png");
        EXPECT_EQ(pictureOf(cup(i)->getFront()), "res/cake_pop/step2_coloring/cup" + std::to_string(i + 1) + " 2.png");
    }
    host.advance(0.85);
    EXPECT_EQ(countOf(effects(), Make::kPourCupsVoice), 1);
    BowlNode* bowl = layer->_batterBowl;
    ASSERT_NE(bowl, nullptr);
    EXPECT_TRUE(near(bowl->getPosition(), design(320, 762)));
    const float batterStart = layer->_bowlBatter->getPositionY();
    RefPtr<Sprite> batter(layer->_bowlBatter);

    // Released far from the pour point it still lies within the 700-point trigger distance.
    host.drag(TestHost::worldAnchor(bowl), design(300, 690), 10);
    host.advance(0.3 + 0.8 + 0.1);
    EXPECT_NEAR(bowl->getRotation(), -50.f, 0.01f);
    EXPECT_EQ(layer->_pourIndex, 0);
    ASSERT_NE(layer->_pourStream, nullptr);
    EXPECT_TRUE(layer->_pourStream->isVisible());
    EXPECT_TRUE(AudioRecording::isLooping(Make::kPourSound));

    std::vector<int> filled;
    for (int i = 0; i < Make::kCupCount; ++i) {
        for (int j = 0; j < Make::kCupCount; ++j)
            if (inMask(cup(j), Make::cupBatterName(j)) && std::find(filled.begin(), filled.end(), j) == filled.end())
                filled.push_back(j);
        host.advance(3.8);
    }
    EXPECT_EQ(filled, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(layer->_pourIndex, -1);
    EXPECT_NEAR(batter->getPositionY(), batterStart - 72.f, 0.01f);
    EXPECT_FALSE(AudioRecording::isLooping(Make::kPourSound));
    EXPECT_EQ(countOf(effects(), Make::kPourSound), 4);
    for (int j = 0; j < Make::kCupCount; ++j) EXPECT_TRUE(near(inMask(cup(j), Make::cupBatterName(j))->getPosition(), Point(0, -25)));

    ASSERT_TRUE(host.runUntil([this] { return host.logContains(stepLine("stepChooseColor")); }, 2.0));
    EXPECT_EQ(layer->_batterBowl, nullptr);
    EXPECT_EQ(countOf(effects(), Make::kColorVoice), 1);
}

// The four colour steps: each tap stores its colour as that cup's element of the record and leaves
// the rest of the record alone; repeats are allowed; the colour voice plays before the first cup
// only; each cup gets its bottle's drops and its stirring, the keep-stirring voice once, the bar.
TEST_F(CakePopMakeSceneTest, EachColourTapIsStoredForItsCupAndTheCupIsStirredToTheEnd) {
    auto before = data()->getDovrincakepopFood();
    before.stickIndex = 7;
    before.chocolateIndex = 3;
    data()->setDovrincakepopFood(before);
    pourIntoCups();
    EXPECT_EQ(countOf(effects(), Make::kColorVoice), 1);

    struct Case {
        int colour;
        std::vector<int> stored;
    };
    const Case cases[] = {{5, {5, 10, 11, 12}}, {12, {5, 12, 11, 12}}, {1, {5, 12, 1, 12}}, {5, {5, 12, 1, 5}}};
    for (int i = 0; i < Make::kCupCount; ++i) {
        SCOPED_TRACE(i);
        const Case& c = cases[i];
        AudioRecording::clear();
        host.clearLog();
        tapColour(c.colour);
        EXPECT_TRUE(host.logContains("===item clicked " + std::to_string(c.colour) + "===="));
        const auto record = data()->getDovrincakepopFood();
        EXPECT_EQ(record.colors, c.stored);
        EXPECT_EQ(record.stickIndex, 7);
        EXPECT_EQ(record.chocolateIndex, 3);
        ASSERT_NE(layer->_pickerList, nullptr);
        EXPECT_FALSE(colourItem(c.colour)->isVisible());
        EXPECT_FALSE(layer->_pickerList->isEnabled());
        host.advance(0.55);
        EXPECT_EQ(layer->_pickerNode, nullptr) << "the picker slides off and goes";
        EXPECT_TRUE(near(cup(i)->getPosition(), design(320, 245)));
        if (i == 0) {
            for (int other = 1; other < Make::kCupCount; ++other)
                EXPECT_GT(std::fabs(cup(other)->getPositionX() - 320.f), 500.f) << "the other cups wait off screen";
        }

        Node* oil = inMask(cup(i), "oil");
        ASSERT_NE(oil, nullptr);
        EXPECT_EQ(pictureOf(oil), "res/cake_pop/step2_coloring/bowl_coloring/bowl_coloring" +
                                      std::to_string(c.colour) + ".png");
        EXPECT_EQ(oil->getOpacity(), 0);
        pourColour(i % 2 == 0);
        host.advance(0.5 + 2.5);
        EXPECT_EQ(oil->getOpacity(), 255) << "the colour shows once the first drop lands";
        EXPECT_EQ(countOf(effects(), Make::kDropSound), 2);

        float barAtVoice = -1.f;
        stirCup([&] {
            if (barAtVoice < 0.f && countOf(effects(), Make::kKeepStirringVoice) == 1 && layer->_progressTimer)
                barAtVoice = layer->_progressTimer->getPercentage();
            return false;
        });
        EXPECT_EQ(countOf(effects(), Make::kKeepStirringVoice), 1);
        EXPECT_GT(barAtVoice, 30.f);
        EXPECT_LE(barAtVoice, 52.f);
        EXPECT_EQ(inMask(cup(i), "oil"), nullptr) << "the colour layer goes at the first stirring report";
        EXPECT_FALSE(inMask(cup(i), Make::cupBatterName(i))->isVisible());
        Node* mix = inMask(cup(i), "mix");
        ASSERT_NE(mix, nullptr);
        host.advance(0.6);
        EXPECT_EQ(pictureOf(mix), "res/cake_pop/step2_coloring/color_mixture/mixture" + std::to_string(c.colour) +
                                      "_4.png");
        EXPECT_EQ(layer->_cupIndex, i + 1);
        EXPECT_FALSE(AudioRecording::isLooping("Liquid mixing.mp3"));
        host.advance(0.7);
        EXPECT_TRUE(near(cup(i)->getPosition(), design(320, 400))) << "the finish effect";
        EXPECT_EQ(countOf(effects(), Make::kColorVoice), 0) << "the colour voice comes before the first cup only";
        if (i < 3) {
            ASSERT_TRUE(host.runUntil([this] { return layer->_pickerList != nullptr; }, 4.0));
        }
    }
    EXPECT_EQ(data()->getDovrincakepopFood().colors, (std::vector<int>{5, 12, 1, 5}));
    ASSERT_TRUE(host.runUntil([this] { return host.logContains(stepLine("stepPourInMould")); }, 4.0));
}

// A report of exactly 99 does not end the stirring; the first one above 99 does, at once: the bar
// slides out, the stirrer hides and takes no more touches, the loop stops, no later report counts.
TEST_F(CakePopMakeSceneTest, StirringEndsAtTheFirstReportAboveNinetyNine) {
    pourIntoCups();
    tapColour(3);
    pourColour(false);
    stirCup([] { return true; });  // one stroke: the first report
    MixSpoonNode* stirrer = layer->_stirrer;
    ASSERT_NE(stirrer, nullptr);
    ASSERT_TRUE(stirrer->mixProgressCall);
    ASSERT_NE(layer->_progressTimer, nullptr);
    host.advance(0.9);  // the bar has slid in

    stirrer->mixProgressCall(99.f);
    EXPECT_EQ(layer->_cupIndex, 0);
    EXPECT_TRUE(stirrer->isVisible());
    EXPECT_FLOAT_EQ(layer->_progressTimer->getPercentage(), 99.f);
    EXPECT_TRUE(AudioRecording::isLooping("Liquid mixing.mp3"));

    stirrer->mixProgressCall(99.5f);
    EXPECT_EQ(layer->_cupIndex, 1);
    EXPECT_FALSE(stirrer->isVisible());
    EXPECT_FALSE(stirrer->getCTouch()->isEnabled());
    EXPECT_FALSE(stirrer->mixProgressCall);
    EXPECT_FALSE(AudioRecording::isLooping("Liquid mixing.mp3"));
    const Point bar = layer->_progressBackground->getPosition();
    host.advance(0.9);
    EXPECT_NEAR(layer->_progressBackground->getPositionX(), bar.x + 900.f, 0.5f);
}

// Each cup comes in only after the one before has left, pours when dragged onto its own point and
// fills its own well with its own colour; a drop far from the point brings it back on the screen.
TEST_F(CakePopMakeSceneTest, EachCupPoursIntoItsOwnWellAndAFailedDropComesBack) {
    const std::vector<int> colours{3, 6, 9, 12};
    pourIntoCups();
    colourAllCups(colours);
    AudioRecording::clear();
    host.advance(0.85);
    EXPECT_EQ(countOf(effects(), "sound/voice over1/Slowly pour the mixture into the cup.mp3"), 1);
    CakepopOvenPlateNode* plate = layer->_plate;
    ASSERT_NE(plate, nullptr);
    EXPECT_TRUE(near(plate->getPosition(), design(320, 220)));

    // Released near the bottom-right corner, more than 700 points from the pour point.
    ASSERT_TRUE(host.runUntil([&] { return near(TestHost::worldAnchor(cup(0)), design(320, 746)); }, 2.0));
    host.drag(TestHost::worldAnchor(cup(0)), design(630, 10), 20);
    host.advance(0.4);
    EXPECT_TRUE(near(cup(0)->getPosition(), design(320, 746))) << "back where it landed";

    for (int i = 0; i < Make::kCupCount; ++i) {
        SCOPED_TRACE(i);
        pourCupIntoWell(i);
        int onScreen = 0;
        for (int j = 0; j < Make::kCupCount; ++j) onScreen += cup(j)->getParent() && cup(j)->getPositionX() > -100.f;
        EXPECT_EQ(onScreen, 1);
        host.advance(0.3 + 0.5 + 0.1);
        EXPECT_NEAR(cup(i)->getRotation(), 50.f, 0.01f);
        Node* well = plate->getPan()->getMaskNode()->getChildByName(CakepopOvenPlateNode::wellName(i));
        ASSERT_NE(well, nullptr);
        EXPECT_EQ(pictureOf(well), "res/cake_pop/step3_oven/oven_mixture/mixture" + std::to_string(colours[i]) + ".png");
        EXPECT_TRUE(near(well->getPosition(), plate->getWellPositions()[i]));
        host.advance(3.0);
        EXPECT_FLOAT_EQ(well->getScaleX(), 1.0f);
        EXPECT_FLOAT_EQ(well->getScaleY(), 0.75f);
        ASSERT_TRUE(host.runUntil([&] { return cup(i)->getParent() == nullptr; }, 2.0));
    }
    ASSERT_TRUE(host.runUntil([this] { return host.logContains(stepLine("stepBake")); }, 1.0));
}

// The oven: the pan goes in with the four colours drawn from the record, the dials start 16.4 s of
// baking with the oven loop and the first knob as the timer; the wells are baked after 16 s, the
// ding comes at 16.4 s; then the oven leaves and the pressing screen takes over.
TEST_F(CakePopMakeSceneTest, TheOvenBakesForSixteenPointFourSecondsThenThePressingScreenFollows) {
    pourIntoCups();
    colourAllCups({4, 8, 2, 11});
    for (int i = 0; i < Make::kCupCount; ++i) {
        pourCupIntoWell(i);
        ASSERT_TRUE(host.runUntil([&] { return cup(i)->getParent() == nullptr; }, 6.0));
    }
    ASSERT_TRUE(host.runUntil([this] { return host.logContains(stepLine("stepBake")); }, 1.0));
    // In the oven the wells are drawn again from the record: well w keeps the colour of cup w.
    const auto record = data()->getDovrincakepopFood();
    AudioRecording::clear();
    CakepopOvenPlateNode* plate = layer->_plate;
    ASSERT_NE(plate, nullptr);
    host.advance(0.85);
    EXPECT_EQ(countOf(effects(), Make::kBakeVoice), 1);
    ASSERT_EQ(plate->getParent(), layer->_oven);
    std::vector<Sprite*> wells = plate->getMixtures();
    ASSERT_EQ(wells.size(), 4u);
    for (int w = 0; w < 4; ++w)
        EXPECT_EQ(pictureOf(wells[w]), "res/cake_pop/step3_oven/oven_mixture/mixture" + std::to_string(record.colors[w]) + ".png");

    setDials();
    ASSERT_TRUE(host.runUntil([this] { return AudioRecording::isLooping(Make::kOvenLoop); }, 1.0));
    EXPECT_TRUE(layer->_oven->getDoorSprite()->isVisible());
    EXPECT_TRUE(near(plate->getPosition(), Point(-36, -65)));
    EXPECT_FLOAT_EQ(plate->getScale(), 0.5f);
    Sprite* knob = layer->_oven->getKnobSprites()[0];
    for (int w = 0; w < 4; ++w) {
        EXPECT_EQ(pictureOf(wells[w]), "res/cake_pop/step3_oven/oven_mixture/oven_mixture" + std::to_string(record.colors[w]) + ".png");
        EXPECT_NE(wells[w]->getComponent(CakepopOvenPlateNode::kFadeName), nullptr);
    }
    const int dingsBefore = countOf(effects(), Make::kDingSound);  // the dials ding too
    // On the screen, through the oven's window: each well shows its raw batter now, the baked
    // batter once the fade is over.
    const bool drawn = eng::testing::HeadlessGL::ensure();
    // The summed colour of a 24 x 24 patch round each well's centre.
    using Patch = std::vector<int>;
    std::vector<Patch> raw;
    auto wellPixels = [&] {
        std::vector<Patch> out;
        const eng::testing::Pixels frame = eng::testing::readFrame();
        for (Sprite* well : wells) {
            const Point at = well->convertToWorldSpaceAR(Point());
            Patch sum{0, 0, 0};
            for (int dy = -12; dy < 12; ++dy)
                for (int dx = -12; dx < 12; ++dx) {
                    const Color4B c = frame.atUp(static_cast<int>(at.x) + dx, static_cast<int>(at.y) + dy);
                    sum[0] += c.r;
                    sum[1] += c.g;
                    sum[2] += c.b;
                }
            for (int& channel : sum) channel /= 24 * 24;
            out.push_back(sum);
        }
        return out;
    };
    // Drawing every frame of the bake is slow: only the two frames looked at are drawn.
    if (drawn) {
        host.step();
        raw = wellPixels();
        Renderer::uninstallHooks();
    }
    host.advance(8.2);
    EXPECT_NEAR(knob->getRotation(), 90.f, 3.f) << "the timer knob halfway back";
    host.advance(16.0 - 8.2 + 0.05);
    for (Sprite* well : wells)
        EXPECT_TRUE(static_cast<ComponetFade*>(well->getComponent(CakepopOvenPlateNode::kFadeName))->isFadeFinished());
    if (drawn) {
        eng::testing::HeadlessGL::renderer()->installHooks();
        host.step();
        const std::vector<Patch> baked = wellPixels();
        for (size_t w = 0; w < wells.size(); ++w) {
            SCOPED_TRACE(w);
            int change = 0;
            for (int ch = 0; ch < 3; ++ch) change += std::abs(raw[w][ch] - baked[w][ch]);
            EXPECT_GT(change, 4) << "the well looks baked on the screen";
            EXPECT_NE(raw[w], raw[(w + 1) % wells.size()]) << "each well shows its own colour";
        }
    }
    EXPECT_EQ(countOf(effects(), Make::kDingSound), dingsBefore);
    EXPECT_TRUE(AudioRecording::isLooping(Make::kOvenLoop));
    host.advance(0.4);
    EXPECT_EQ(countOf(effects(), Make::kDingSound), dingsBefore + 1);
    EXPECT_FALSE(AudioRecording::isLooping(Make::kOvenLoop));
    EXPECT_NEAR(knob->getRotation(), 0.f, 0.01f);

    ASSERT_TRUE(host.runUntil([this] { return host.logContains(stepLine("stepFinish")); }, 6.0));
    EXPECT_EQ(SceneManager::getInstance()->requestCount(), 1);
    host.advance(1.1);
    ASSERT_FALSE(host.runningScene()->getChildren().empty());
    EXPECT_NE(dynamic_cast<DovrinCakePopPressScene*>(host.runningScene()->getChildren().at(0)), nullptr);
}

// The back key opens the leave dialog; "no" closes it and the step goes on where it was.
TEST_F(CakePopMakeSceneTest, BackOpensTheLeaveDialogAndNoLeavesTheStepWhereItWas) {
    pourIntoCups();
    host.advance(2.5);
    host.pressBack();
    auto* leave = dynamic_cast<DialogLayer*>(dialog());
    ASSERT_NE(leave, nullptr);
    host.advance(0.6);
    host.tap(worldCentre(TestHost::findByName(leave, DialogLayer::kNoButtonName)));
    host.advance(0.4);
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_EQ(SceneManager::getInstance()->requestCount(), 0);
    EXPECT_EQ(layer->_cupIndex, 0);
    ASSERT_NE(layer->_pickerList, nullptr);

    tapColour(9);
    EXPECT_EQ(data()->getDovrincakepopFood().colors[0], 9);
    pourColour(true);
    stirCup();
    EXPECT_EQ(layer->_cupIndex, 1);
}
