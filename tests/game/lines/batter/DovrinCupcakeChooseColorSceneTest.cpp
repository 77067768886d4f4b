// The cupcake's colour, mixing, cup and piping screen, played through the test host with the
// generated content: the bottles picked in the cupboard, each colour poured, stirred, spooned into
// its bag and the bag closed, the cup picked over the tray, each colour piped into the cup, and the
// hand-over to the baking screen; the back key's leave dialog on the way.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "component/makeComponent/basicComponent/ComponentMixer.h"
#include "component/makeComponent/basicComponent/ComponentTouchMove.h"
#include "core/ESDataManager.h"
#include "core/ESScrollView.h"
#include "core/GameApplication.h"
#include "engine/actions/ActionManager.h"
#include "engine/events/Accelerometer.h"
#include "engine/files/FileUtils.h"
#include "engine/node/Director.h"
#include "engine/node/Scene.h"
#include "engine/render/ClippingNode.h"
#include "engine/render/ProgressTimer.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "lines/batter/DovrinCupcakeBakeScene.h"
#include "lines/batter/DovrinCupcakeChooseColorScene.h"
#include "scene/baseScene/DialogLayer.h"
#include "testing/AudioRecording.h"
#include "testing/Pixels.h"
#include "testing/TestHost.h"
#include "tools/BowlNode.h"
#include "tools/MixSpoonNode.h"
#include "tools/ScoopSpoon.h"
#include "game/screens/GeneratedContent.h"

using namespace eng;

namespace {

using Scene_ = DovrinCupcakeChooseColorScene;

// Plays the screen through touches, tilts and steps of the host and reads the outcome from the
// screen's own fields, the log, the recorded sounds and the saved record. The helpers build on
// each other in the order of play: open, pickColors, mixColor once per colour in pick order,
// chooseCup, then pipe in that same order. Each waits for the state the next one starts from, so
// leaving one out or swapping two makes a later wait run out.
class CupcakeColorSceneTest : public ::testing::Test {
protected:
    // A skip in SetUp also keeps the test body from running, so no test reaches open() without its
    // pictures.
    void SetUp() override {
        if (!screens_test::useGeneratedContent("res/dovrin_cupcake/4/cupboard/cupboard.png"))
            GTEST_SKIP() << "no generated content in " << screens_test::contentDir();
    }

    // The screen is the first child of the scene it builds. An ASSERT in a void helper leaves only
    // that helper, so after a failure here the test body still goes on with whatever screen holds.
    void open() {
        Scene* scene = Scene_::scene();
        screen = dynamic_cast<Scene_*>(scene->getChildren().at(0));
        ASSERT_NE(screen, nullptr);
        Director::getInstance()->runWithScene(scene);
        host.step();
    }

    // ---- looking ----
    static std::string pictureOf(const Node* n) {
        // A null node, a node that is no sprite and a sprite without a texture all give the empty
        // string, so callers need no check of their own.
        const auto* s = dynamic_cast<const Sprite*>(n);
        return s && s->getTexture() ? s->getTexture()->getPath() : std::string();
    }
    // Compares the end of the path, so the content directory in front does not matter. The size
    // check comes first because the subtraction would wrap around for a path shorter than the
    // name. Keep the folder in the name: "/1.png" does not match "11.png", but "1.png" alone
    // would.
    static bool shows(const Node* n, const std::string& name) {
        const std::string path = pictureOf(n);
        return path.size() >= name.size() && path.compare(path.size() - name.size(), name.size(), name) == 0;
    }
    // A BowlNode is not itself the picture; the sprite at its bottom is. This is how
    // contentShowing finds the piping bags, which placeBag then casts to BowlNode.
    static bool showsBowl(const Node* n, const std::string& name) {
        const auto* bowl = dynamic_cast<const BowlNode*>(n);
        return bowl && shows(bowl->getBottom(), name);
    }
    // The first child of the content layer that passes.
    Node* content(const std::function<bool(Node*)>& pass) const {
        for (Node* n : screen->getContentLayer()->getChildren())
            if (pass(n)) return n;
        return nullptr;
    }
    // The first visible child of the content layer that shows the picture.
    Node* contentShowing(const std::string& name) const {
        return content([&](Node* n) { return n->isVisible() && (shows(n, name) || showsBowl(n, name)); });
    }
    ScoopSpoon* spoon() const {
        return dynamic_cast<ScoopSpoon*>(content([](Node* n) { return dynamic_cast<ScoopSpoon*>(n) != nullptr; }));
    }
    MixSpoonNode* stirrer() const { return dynamic_cast<MixSpoonNode*>(screen->getContentLayer()->getChildByTag(10)); }
    Sprite* cupboard() const { return dynamic_cast<Sprite*>(contentShowing("4/cupboard/cupboard.png")); }
    Node* dialog() const { return host.runningScene()->getChildByTag(129); }
    // The middle of the content box, whatever the anchor point is. Buttons, picker units and the
    // bowl are aimed at this way, while world() gives the node's anchor.
    static Point centre(const Node* n) {
        const Size s = n->getStoredContentSize();
        return n->convertToWorldSpace(Point(s.width / 2, s.height / 2));
    }
    static Point world(const Node* n) { return TestHost::worldAnchor(n); }
    // Being near the point is not enough: a node can pass it in flight or still have a delayed
    // move to run, so its running actions must be over too. A null node is never at rest, which
    // lets waitFor poll before the node exists.
    static bool resting(const Node* n, const Point& at) {
        return n && world(n).distance(at) < 0.5f &&
               Director::getInstance()->getActionManager()->getNumberOfRunningActionsInTarget(n) == 0;
    }
    // Counts over the whole recording so far, so the numbers add up through a test. An expected
    // count must include the plays from earlier steps.
    static int countEffect(const std::string& path) {
        const auto all = AudioRecording::effectPaths();
        return static_cast<int>(std::count(all.begin(), all.end(), path));
    }
    // Returns a copy. Changing it alters nothing until it is handed back with
    // setDovrincupcakeFood.
    static ESDataManager::_dovrincupcake record() { return ESDataManager::getInstance()->getDovrincupcakeFood(); }
    // Judged by the button's scale, not by its visibility, so the answer flips half way through a
    // grow or shrink. That is why tests give it some time after a pick before they ask.
    bool nextShown() const { return screen->_nextButton->getScale() > 0.5f; }
    void tapNext() { host.tap(centre(screen->_nextButton)); }
    // Steps until the node is found and rests at the point.
    Node* waitFor(const std::function<Node*()>& find, const Point& at, double timeout = 5) {
        // The search runs again at each poll, since the node may not have been added yet when the
        // wait starts. The last check turns a timeout into nullptr, so a node that is present but
        // in the wrong place is not handed out.
        Node* found = nullptr;
        host.runUntil([&] { return resting(found = find(), at); }, timeout);
        return resting(found, at) ? found : nullptr;
    }
    // Drags a tool from where it stands and holds it long enough for its distance to be polled.
    void dragTool(const Node* tool, const Point& to) { host.drag(world(tool), to, 10, TestHost::kFrame, 0.1); }

    // ---- playing ----
    void pickColors(const std::vector<int>& colors) {
        // The bottles are tagged with their colour numbers, so a colour doubles as the tag to look
        // up.
        Sprite* board = cupboard();
        ASSERT_NE(board, nullptr);
        for (int c : colors) {
            host.tap(world(board->getChildByTag(c)));
            host.step();
        }
        // The third pick closes the cupboard by itself. With one or two picks Next has to be
        // tapped, after 0.6 seconds for it to appear.
        if (colors.size() < 3) {
            host.advance(0.6);
            tapNext();
        }
        ASSERT_TRUE(host.runUntil([&] { return host.logContains("======step name stepMixColor======"); }, 2));
    }

    // The colouring poured, tilting the device.
    void pourColoring(int c) {
        // The bottle is dragged to the pouring place first, because the accelerometer is switched
        // on only after that; a tilt sent sooner would find it off. Waiting for the bottle at its
        // resting point also keeps the drag from starting at a place it is just flying through.
        const std::string name = "coloring_bottle/" + std::to_string(c) + ".png";
        Node* bottle = waitFor([&] { return contentShowing(name); }, Point(320, 770));
        ASSERT_NE(bottle, nullptr) << "the colouring bottle of colour " << c;
        dragTool(bottle, Point(458, 591));
        ASSERT_TRUE(host.runUntil([] { return Accelerometer::isEnabled(); }, 2));
        host.tilt(-1, 0, 0);
        // A full tilt to the left has to turn the bottle to -70 degrees, and adding 70 brings that
        // to zero.
        ASSERT_TRUE(host.runUntil([&] { return std::fabs(bottle->getRotation() + 70.f) < 0.01f; }, 2));
        // The device is levelled again so that the tilt does not carry over to the next colour's
        // bottle.
        host.tilt(0, 0, 0);
    }

    // The stirrer dragged into the bowl and stirred to the end; answers the moves it took.
    int stirToTheEnd() {
        // The stirrer's progress callback serves as the sign of both ends: stirring can begin once
        // it is set and is over once it is cleared. If it never appears the answer is -1, which
        // callers tell apart by expecting more than zero.
        MixSpoonNode* s = nullptr;
        host.runUntil([&] { return (s = stirrer()) && s->mixProgressCall; }, 10);
        if (!s || !s->mixProgressCall) return -1;
        // The screen may take the stirrer away as soon as stirring ends, while the loop below
        // still reads its callback, so a reference is kept.
        RefPtr<MixSpoonNode> held(s);
        const Point bowl = centre(screen->_bowl->getBottom());
        host.touchBegin(0, world(s));
        const Point from = world(s);
        // The finger goes to the bowl in ten small moves with a step before each, so the stirrer
        // follows it as in a real drag.
        for (int i = 1; i <= 10; ++i) {
            host.step();
            host.touchMove(0, from + (bowl - from) * (static_cast<float>(i) / 10.f));
        }
        int moves = 0;
        Point last = bowl;
        // The cap ends the loop if the callback is never cleared, so a broken stir cannot hang the
        // run.
        while (held->mixProgressCall && moves < 3000) {
            host.step();
            // The finger visits four points in turn around the middle: (100, 20), (-100, 20),
            // (100, -20), (-100, -20). Each move crosses the bowl by 200 units sideways, so each
            // one is a wide stirring stroke.
            last = bowl + Point(moves % 2 == 0 ? 100.f : -100.f, moves % 4 < 2 ? 20.f : -20.f);
            host.touchMove(0, last);
            ++moves;
        }
        host.touchEnd(0, last);
        return moves;
    }

    // Each round dips the spoon over the bowl, waits until its content is fully opaque, and
    // empties it over the bag. The count starts at 1 and wraps after the third spoonful, so the
    // rounds wait for 2, 3 and 1.
    void scoopThreeSpoonfuls() {
        ScoopSpoon* s = dynamic_cast<ScoopSpoon*>(waitFor([&] { return spoon(); }, Point(370, 856)));
        ASSERT_NE(s, nullptr);
        for (int k = 1; k <= 3; ++k) {
            host.step();
            dragTool(s, Point(179, 523));
            ASSERT_TRUE(host.runUntil([&] { return s->getContentSprite()->getOpacity() == 255; }, 3)) << k;
            host.advance(0.1);
            dragTool(s, Point(570, 575));
            ASSERT_TRUE(host.runUntil([&] { return screen->_scoopCount == (k % 3) + 1; }, 5)) << k;
        }
    }

    // A swipe on the bag, from its middle by the offset.
    void swipeBag(const Point& by) {
        // Starts from where the bag stands now, so the finger lands on it wherever it has moved
        // to. The extra step lets the screen act on the swipe before its stage is read.
        const Point from = world(screen->_bag);
        host.drag(from, from + by, 10);
        host.step();
    }

    // The bag takes swipes only once its touch component is there, so that is awaited first. Both
    // swipes cover 120 units, well past the 80 that a stage needs: the upward one leads to stage
    // 2, the rightward one to stage 3, and the band to stage 4.
    void closeBag() {
        ASSERT_TRUE(host.runUntil([&] { return screen->_bagTouch != nullptr; }, 6));
        swipeBag(Point(0, 120));
        ASSERT_EQ(screen->_bagStage, 2);
        swipeBag(Point(120, 0));
        ASSERT_EQ(screen->_bagStage, 3);
        putOnTheBand();
    }
    // The rubber band dragged from where it lands onto the bag's neck; answers it.
    Node* putOnTheBand() {
        Node* band = waitFor([&] { return contentShowing("6/bag/rubber.png"); }, Point(508, 668));
        // EXPECT is used because an ASSERT cannot leave a function that returns a value; the null
        // check below does the leaving.
        EXPECT_NE(band, nullptr);
        if (!band) return nullptr;
        dragTool(band, Point(333, 545));
        EXPECT_TRUE(host.runUntil([&] { return screen->_bagStage == 4; }, 3));
        return band;
    }

    // One colour from the bowl flying in to its closed bag leaving.
    void mixColor(int c) {
        // Ends when the bag's holder is gone. The picture of the closed bag is checked before that
        // wait, while its content still exists.
        pourColoring(c);
        EXPECT_GT(stirToTheEnd(), 0);
        scoopThreeSpoonfuls();
        closeBag();
        ASSERT_TRUE(shows(screen->_bagContent, "bag_4/" + std::to_string(c) + ".png"));
        ASSERT_TRUE(host.runUntil([&] { return screen->_bagHolder == nullptr; }, 6));
    }

    // The cup item's unit in the picker.
    ui::Widget* cupItem(int cup) const {
        // Looked up by tag, so a test does not depend on the order of the units in the bar. A cup
        // that is not offered gives nullptr.
        for (ui::Widget* unit : screen->_pickerList->getItems())
            if (unit->getTag() == cup) return unit;
        return nullptr;
    }
    void tapCup(int cup) {
        ui::Widget* unit = cupItem(cup);
        ASSERT_NE(unit, nullptr);
        host.tap(centre(unit));
    }
    void waitForCups() {
        ASSERT_TRUE(host.runUntil([&] { return host.logContains("======step name stepChooseCup======"); }, 8));
        host.advance(1.2);  // the bar's scroll hint takes no taps
    }
    // Next appears only after the cup has landed on the tray, so waiting for it also waits out the
    // flight.
    void chooseCup(int cup) {
        waitForCups();
        tapCup(cup);
        ASSERT_TRUE(host.runUntil([&] { return nextShown(); }, 2));
        tapNext();
        ASSERT_TRUE(host.runUntil([&] { return host.logContains("======step name stepAddMix======"); }, 2));
    }

    // The bag of colour c dragged over the cup and held until its fill is done.
    BowlNode* placeBag(int c) {
        // Only drags the bag into place and lets go; the hold that pipes is left to the caller.
        // That lets a test hold in parts, as the growth and back key tests do.
        const std::string name = "bag_0/" + std::to_string(c) + ".png";
        auto* bag = dynamic_cast<BowlNode*>(waitFor([&] { return contentShowing(name); }, Point(320, 796)));
        if (!bag) return nullptr;
        dragTool(bag, Point(404, 522));
        // The touch component is added once the bag has settled over the cup, so a caller's hold
        // should not begin before it is there.
        host.runUntil([&] { return bag->getComponent(Scene_::kBagTouchName) != nullptr; }, 2);
        return bag;
    }
    // The finger stays down past the fill's end and lifts while the next colour's bag flies in
    // and the full one has not yet left the screen.
    void pipe(int c) {
        BowlNode* bag = placeBag(c);
        ASSERT_NE(bag, nullptr) << "the piping bag of colour " << c;
        // A colour takes 6 seconds to fill, so this holds for 0.85 seconds beyond the end.
        host.hold(world(bag), 6.85);
    }
    // The piped batter pictures in the cup, in drawing order.
    std::vector<std::string> fills() const {
        // The tray and the empty cup lie in the same picture folder as the fills and are left out
        // by name. With cup 3 and colours 2 and 9, "ovenware_l.png" and "3_0.png" are dropped
        // while "2.png" and "9.png" stay.
        std::vector<Node*> found;
        for (Node* n : screen->getContentLayer()->getChildren())
            if (pictureOf(n).find("ovenware_L/") != std::string::npos && pictureOf(n).find("_0.png") == std::string::npos &&
                pictureOf(n).find("ovenware_l.png") == std::string::npos)
                found.push_back(n);
        // The fills are expected to share one z order, so among them the order of adding decides
        // what is on top. The sort has to be stable to keep it.
        std::stable_sort(found.begin(), found.end(),
                         [](Node* a, Node* b) { return a->getLocalZOrder() < b->getLocalZOrder(); });
        std::vector<std::string> names;
        for (Node* n : found) {
            EXPECT_EQ(n->getLocalZOrder(), 8);
            // Full scale means the colour was piped to its end, so fills() must be called between
            // colours and not during a hold.
            EXPECT_FLOAT_EQ(n->getScale(), 1.f);
            const std::string p = pictureOf(n);
            names.push_back(p.substr(p.find("ovenware_L/")));
        }
        return names;
    }
    // The fill now being piped; null until the first hold on a bag that is in place.
    Node* fill() const { return screen->_fill; }

    TestHost host;
    // Not owned. Once the baking screen has taken over, the tests read only the record, the log
    // and the sounds, no longer this pointer.
    Scene_* screen = nullptr;
};

// ================================================================ colours

TEST_F(CupcakeColorSceneTest, TheCupboardClearsTheRecordAndEachPickIsAppendedOnce) {
    // The record belongs to a singleton and outlives the screen, so leftovers from an earlier play
    // are put in to show that opening empties the list.
    auto stale = record();
    stale.colors = {4, 4, 9};
    ESDataManager::getInstance()->setDovrincupcakeFood(stale);
    open();
    EXPECT_TRUE(record().colors.empty());
    EXPECT_EQ(countEffect("sound/voice over1/Choose the colors.mp3"), 1);
    EXPECT_TRUE(host.logContains("======step name stepChooseColors======"));
    EXPECT_FALSE(nextShown());

    Sprite* board = cupboard();
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(world(board), Point(320, 480));
    // Twelve bottles, rows of four: 1 to 4 at the top.
    for (int n = 1; n <= 12; ++n) {
        // Bottle 6, for example, gives i = 5 % 4 = 1 and j = 5 / 4 = 1, so it stands at 125 + 130
        // = 255 and 720 - 240 = 480.
        const int i = (n - 1) % 4, j = (n - 1) / 4;
        Node* bottle = board->getChildByTag(n);
        ASSERT_NE(bottle, nullptr) << n;
        EXPECT_EQ(world(bottle), Point(125.f + 130.f * i, 720.f - 240.f * j)) << n;
    }

    // Only the end of a touch picks.
    host.touchBegin(0, world(board->getChildByTag(6)));
    host.step();
    EXPECT_TRUE(record().colors.empty());
    host.touchEnd(0, world(board->getChildByTag(6)));
    EXPECT_EQ(record().colors, std::vector<int>{6});
    EXPECT_EQ(countEffect("sound/sound1/Click button.mp3"), 1);
    host.advance(0.6);
    EXPECT_TRUE(nextShown());

    // A picked bottle cannot be picked again.
    host.tap(world(board->getChildByTag(6)));
    host.tap(world(board->getChildByTag(2)));
    EXPECT_EQ(record().colors, (std::vector<int>{6, 2}));
    EXPECT_EQ(countEffect("sound/sound1/Click button.mp3"), 2);
    EXPECT_TRUE(shows(board->getChildByTag(2)->getChildren().at(0), "ui/other/OK.png"));
}

// One way of leaving the cupboard: the picks in order, and whether the last of them closes it
// without Next.
struct PickCase {
    std::vector<int> colors;
    bool closesByItself;
};

class CupcakeColorPickTest : public CupcakeColorSceneTest, public ::testing::WithParamInterface<PickCase> {};

TEST_P(CupcakeColorPickTest, NextOrTheThirdPickClosesTheCupboardAndMixingStarts) {
    open();
    const PickCase& c = GetParam();
    Sprite* board = cupboard();
    // The board leaves its parent when it has closed. The reference keeps it alive so that
    // getParent() can still be asked.
    RefPtr<Sprite> held(board);
    for (int n : c.colors) host.tap(world(board->getChildByTag(n)));
    EXPECT_EQ(record().colors, c.colors);
    if (!c.closesByItself) {
        // A second without input shows that one or two picks leave the cupboard open until Next is
        // tapped.
        host.advance(1.0);
        EXPECT_NE(board->getParent(), nullptr);
        EXPECT_FALSE(host.logContains("stepMixColor"));
        tapNext();
    }
    host.advance(0.1);
    // Closing: no bottle takes a touch any more, and Next has gone.
    EXPECT_FALSE(nextShown());
    // In the cases with one and two picks bottle 12 is still free, so a tap that got through would
    // appear as an extra colour.
    host.tap(world(board->getChildByTag(12)));
    EXPECT_EQ(record().colors, c.colors);
    ASSERT_TRUE(host.runUntil([&] { return board->getParent() == nullptr; }, 1));
    EXPECT_TRUE(host.logContains("======step name stepMixColor======"));
    EXPECT_NE(screen->_bowl, nullptr);
}

// The cases are named by their number of colours, and gtest needs unique names, so a further case
// with the same number of picks would need another naming rule. The same holds for the play cases
// below.
INSTANTIATE_TEST_SUITE_P(Picks, CupcakeColorPickTest,
                         ::testing::Values(PickCase{{7}, false}, PickCase{{3, 11}, false},
                                           PickCase{{12, 1, 5}, true}),
                         [](const auto& info) { return std::to_string(info.param.colors.size()) + "Colours"; });

// ================================================================ mixing and the bag

TEST_F(CupcakeColorSceneTest, TheColouringShowsThroughTheGlassBowl) {
    open();
    pickColors({9});
    pourColoring(9);
    // Reading pixels needs a real drawing surface, which the other tests do without.
    ASSERT_TRUE(eng::testing::HeadlessGL::ensure(640, 960));
    // The middle of the bowl, behind its front wall.
    const Point behindFront(320, 270);
    host.step();
    const Color4B before = eng::testing::readFrame().probe(behindFront);
    ASSERT_TRUE(host.runUntil([&] { return screen->_bowl->getChildByName("oil")->getOpacity() == 255; }, 5));
    host.step();
    const Color4B after = eng::testing::readFrame().probe(behindFront);
    // The differences of the three channels are summed: 30, 20 and 15 make 65 and pass, while 20
    // in each makes exactly 60 and fails.
    EXPECT_GT(std::abs(before.r - after.r) + std::abs(before.g - after.g) + std::abs(before.b - after.b), 60)
        << "the colouring cannot be seen in the bowl";
}

TEST_F(CupcakeColorSceneTest, PouringAndStirringFollowTheStirRule) {
    open();
    pickColors({9});
    pourColoring(9);
    Node* oil = screen->_bowl->getChildByName("oil");
    ASSERT_NE(oil, nullptr);
    // Stirring removes this layer from the bowl, and the reference lets the test ask for its
    // parent afterwards.
    RefPtr<Node> heldOil(oil);
    // Two drops, then the bottle leaves and the stirrer comes.
    ASSERT_TRUE(host.runUntil([&] { return stirrer() && stirrer()->mixProgressCall; }, 8));
    EXPECT_EQ(countEffect("sound/sound1/Water drop.mp3"), 2);
    EXPECT_EQ(oil->getOpacity(), 255);
    EXPECT_EQ(contentShowing("coloring_bottle/9.png"), nullptr);
    // The progress display does not exist before the stirring starts; it is checked again after
    // stirring, when it must be there.
    EXPECT_EQ(screen->_progressBackground, nullptr);

    const int moves = stirToTheEnd();
    ASSERT_GT(moves, 0);
    // The colouring layer went at the first report; the batter shows the last stirring frame.
    EXPECT_EQ(oil->getParent(), nullptr);
    EXPECT_TRUE(screen->_nodeList.empty());
    ASSERT_NE(screen->_progressBackground, nullptr);
    EXPECT_EQ(countEffect("sound/voice over1/Keep stirring until its even.mp3"), 1);
    EXPECT_FALSE(AudioRecording::isLooping("Liquid mixing.mp3"));
    host.advance(1.0);
    EXPECT_TRUE(shows(screen->_bowl->getChildByName("mix1"), "bowl_mix/9_4.png"));
    // The stirrer leaves to the left and the bag comes in.
    EXPECT_EQ(stirrer(), nullptr);
    ASSERT_NE(screen->_bagHolder, nullptr);
    EXPECT_TRUE(host.runUntil([&] { return resting(screen->_bowl, Point(137, 288)); }, 1));
    EXPECT_TRUE(host.runUntil([&] { return resting(screen->_bagHolder, Point(479, 322)); }, 2));
}

TEST_F(CupcakeColorSceneTest, ThreeSpoonfulsFillTheBagAndTwoSwipesAndABandCloseIt) {
    open();
    pickColors({4});
    pourColoring(4);
    stirToTheEnd();
    scoopThreeSpoonfuls();
    EXPECT_EQ(countEffect("sound/sound1/Pouring sauce.mp3"), 3);
    // The three layers in the bag's mask, then the spoon and the bowl leave.
    ASSERT_NE(screen->_bag, nullptr);
    // Positions are local to the bag's mask. The second and third layers share a picture and
    // differ only in z order and offset.
    const struct {
        const char* name;
        const char* picture;
        int z;
        Point at;
    } layers[] = {{"color1", "bag_1/4_1.png", 2, Point(0, -20)},
                  {"color2", "bag_1/4_2.png", 3, Point(0, -40)},
                  {"color3", "bag_1/4_2.png", 8, Point(0, 0)}};
    for (const auto& l : layers) {
        Node* layer = screen->_bag->getMaskNode()->getChildByName(l.name);
        ASSERT_NE(layer, nullptr) << l.name;
        EXPECT_TRUE(shows(layer, l.picture)) << l.name;
        EXPECT_EQ(layer->getLocalZOrder(), l.z) << l.name;
        EXPECT_EQ(layer->getPosition(), l.at) << l.name;
    }
    ASSERT_TRUE(host.runUntil([&] { return screen->_bagTouch != nullptr; }, 6));
    EXPECT_EQ(spoon(), nullptr);
    EXPECT_EQ(screen->_bowl, nullptr);
    EXPECT_EQ(world(screen->_bagHolder), Point(320, 480));
    // By the time the bag takes swipes the separate layers have given way to a single content
    // sprite, which the later stages re-picture.
    EXPECT_EQ(screen->_bag->getMaskNode()->getChildByName("color1"), nullptr);
    EXPECT_TRUE(shows(screen->_bagContent, "bag_1/4_2.png"));

    // Stage 1 counts only upward moves; short swipes add up.
    swipeBag(Point(0, -150));
    EXPECT_EQ(screen->_bagStage, 1);
    // A downward swipe must leave the sum at zero and not below it, or the next upward swipes
    // would first have to make up for it.
    EXPECT_FLOAT_EQ(screen->_swipeDistance, 0.f);
    swipeBag(Point(0, 50));
    EXPECT_EQ(screen->_bagStage, 1);
    EXPECT_NEAR(screen->_swipeDistance, 50.f, 0.01f);
    EXPECT_TRUE(host.logContains("======s_d 50.000000"));
    // 50 + 31 = 81 passes the limit of 80, so the stage changes and the sum starts again from
    // zero.
    swipeBag(Point(0, 31));
    EXPECT_EQ(screen->_bagStage, 2);
    EXPECT_FLOAT_EQ(screen->_swipeDistance, 0.f);
    EXPECT_TRUE(shows(screen->_bagContent, "bag_2/4.png"));
    EXPECT_TRUE(shows(screen->_bag->getFront(), "bag_2/bag2_up.png"));
    EXPECT_EQ(screen->_bag->getBottom()->getTexture(), nullptr);

    // Stage 2 counts only rightward moves; a total of exactly 80 is not enough.
    swipeBag(Point(-150, 0));
    swipeBag(Point(0, 150));
    swipeBag(Point(80, 0));
    EXPECT_EQ(screen->_bagStage, 2);
    swipeBag(Point(1, 0));
    EXPECT_EQ(screen->_bagStage, 3);
    EXPECT_TRUE(shows(screen->_bagContent, "bag_3/4.png"));
    EXPECT_TRUE(shows(screen->_bag->getFront(), "bag_3/bag3_up.png"));
    EXPECT_EQ(countEffect("sound/sound1/Plastic bag.mp3"), 2);
    // Swipes no longer count once the band is on its way.
    swipeBag(Point(200, 0));
    EXPECT_EQ(screen->_bagStage, 3);

    Node* band = putOnTheBand();
    ASSERT_NE(band, nullptr);
    EXPECT_FALSE(band->isVisible());
    EXPECT_TRUE(shows(screen->_bagContent, "bag_4/4.png"));
    EXPECT_TRUE(shows(screen->_bag->getFront(), "bag_4/bag.png"));
    // The praise, then the holder leaves and, with one colour, the cups come.
    ASSERT_TRUE(host.runUntil([&] { return host.logContains("======step name stepChooseCup======"); }, 6));
    // The log gives the number of picked colours and the index after this bag. They are equal
    // here, so the cups follow, and the index goes back to 0 to count the colours again for
    // piping.
    EXPECT_TRUE(host.logContains("num 1 ===="));
    EXPECT_TRUE(host.logContains("_colorIndex 1 ===="));
    EXPECT_EQ(screen->_colorIndex, 0);
}

// ================================================================ cups and piping

TEST_F(CupcakeColorSceneTest, TheLastCupTappedCountsAndNextWaitsForItsLanding) {
    open();
    pickColors({2});
    mixColor(2);
    waitForCups();
    EXPECT_EQ(countEffect("sound/voice over1/decoration/See all those fancy cups.mp3"), 1);
    Node* tray = contentShowing("ovenware_L/ovenware_l.png");
    ASSERT_NE(tray, nullptr);
    EXPECT_EQ(tray->getLocalZOrder(), 2);
    EXPECT_EQ(world(tray), Point(320, 0));

    tapCup(2);
    EXPECT_EQ(record().cupIndex, 2);
    EXPECT_TRUE(host.logContains("===item clicked 2===="));
    // While the copy flies the bar takes no taps.
    host.advance(0.3);
    tapCup(3);
    EXPECT_EQ(record().cupIndex, 2);
    ASSERT_TRUE(host.runUntil([&] { return screen->_cupPicture != nullptr; }, 1));
    EXPECT_TRUE(shows(screen->_cupPicture, "ovenware_L/2_0.png"));
    host.advance(0.6);
    EXPECT_TRUE(nextShown());

    // A second cup: Next goes away until it lands, then the tray shows it.
    tapCup(1);
    host.step();
    EXPECT_FALSE(nextShown());
    // The button is still in the tree at a small scale, so a tap on its place must be shown to do
    // nothing.
    tapNext();
    EXPECT_FALSE(host.logContains("stepAddMix"));
    ASSERT_TRUE(host.runUntil([&] { return nextShown(); }, 2));
    EXPECT_EQ(record().cupIndex, 1);
    EXPECT_TRUE(shows(screen->_cupPicture, "ovenware_L/1_0.png"));
    EXPECT_EQ(countEffect("sound/sound1/all star.mp3"), 3);  // the bag's praise and two landings

    tapNext();
    EXPECT_FALSE(nextShown());
    ASSERT_TRUE(host.runUntil([&] { return host.logContains("======step name stepAddMix======"); }, 1));
    // The bar is let go after the step name has been logged, so one more step is needed before its
    // pointers are checked.
    host.step();
    EXPECT_EQ(screen->_pickerList, nullptr);
    EXPECT_EQ(screen->_pickerNode, nullptr);
    EXPECT_EQ(record().cupIndex, 1);
}

TEST_F(CupcakeColorSceneTest, TheFillGrowsOnlyWhileTheBagIsHeld) {
    open();
    pickColors({8});
    mixColor(8);
    chooseCup(3);
    BowlNode* bag = placeBag(8);
    ASSERT_NE(bag, nullptr);
    RefPtr<BowlNode> heldBag(bag);
    // A touch beside the bag starts nothing.
    host.hold(world(bag) + Point(-250, 0), 1.0);
    EXPECT_EQ(fill(), nullptr);

    host.hold(world(bag), 2.0);
    ASSERT_NE(fill(), nullptr);
    // Two of the six seconds give a scale of about 0.333. The tolerance of 0.02 stands for 0.12
    // seconds of holding.
    EXPECT_NEAR(fill()->getScale(), 2.0 / 6.0, 0.02);
    EXPECT_FALSE(AudioRecording::isLooping("sound/sound1/Pouring sauce.mp3"));
    // Released: nothing grows.
    host.advance(3.0);
    EXPECT_NEAR(fill()->getScale(), 2.0 / 6.0, 0.02);
    EXPECT_TRUE(shows(fill(), "ovenware_L/8.png"));

    // Held again: 4 more seconds complete the colour while the finger is still down.
    host.touchBegin(0, world(bag));
    host.advance(1.0);
    EXPECT_TRUE(AudioRecording::isLooping("sound/sound1/Pouring sauce.mp3"));
    // The holds add up to 2.0 + 1.0 + 3.1 = 6.1 seconds, just past the 6 needed, with the finger
    // still down.
    host.advance(3.1);
    EXPECT_EQ(screen->_fillBag, nullptr);
    EXPECT_FALSE(AudioRecording::isLooping("sound/sound1/Pouring sauce.mp3"));
    // Releasing afterwards does not freeze the leaving bag.
    host.touchEnd(0, world(bag));
    ASSERT_TRUE(host.runUntil([&] { return bag->getParent() == nullptr; }, 1.5));
    // The child list is tested before its first entry is read, as at(0) on an empty list would
    // fail during the change of scenes.
    ASSERT_TRUE(host.runUntil([&] { return host.runningScene()->getChildren().size() > 0 &&
                                            dynamic_cast<DovrinCupcakeBakeScene*>(
                                                host.runningScene()->getChildren().at(0)) != nullptr; },
                              3));
}

// One, two and three colours from the cupboard to the baking screen.
struct PlayCase {
    // The colours are in pick order, which is also the order expected for mixing and piping.
    std::vector<int> colors;
    int cup;
};

class CupcakeColorPlayTest : public CupcakeColorSceneTest, public ::testing::WithParamInterface<PlayCase> {};

TEST_P(CupcakeColorPlayTest, EveryColourIsMixedBaggedAndPipedInPickOrder) {
    const PlayCase& c = GetParam();
    const int n = static_cast<int>(c.colors.size());
    open();
    pickColors(c.colors);
    // mixColor waits for the bottle of its own colour, so a screen that took the colours in
    // another order would fail here by timeout.
    for (int color : c.colors) mixColor(color);
    EXPECT_EQ(countEffect("sound/sound1/Water drop.mp3"), 2 * n);
    EXPECT_EQ(countEffect("sound/voice over1/Keep stirring until its even.mp3"), n);
    EXPECT_EQ(countEffect("sound/sound1/Plastic bag.mp3"), 2 * n);
    // The step is entered once for the whole run; the further colours follow inside it without a
    // new step name.
    EXPECT_EQ(host.countLog("======step name stepMixColor======"), 1);
    // The praise is matched by the start of its path, so it counts whichever of the voices in that
    // folder was played.
    const auto voices = AudioRecording::effectPaths();
    EXPECT_EQ(std::count_if(voices.begin(), voices.end(),
                            [](const std::string& p) { return p.find("sound/voice over1/good/") == 0; }),
              n);  // one praise for each closed bag

    chooseCup(c.cup);
    std::vector<std::string> expected;
    for (int color : c.colors) {
        pipe(color);
        expected.push_back("ovenware_L/" + std::to_string(color) + ".png");
        // Checked after each colour, so a fill that replaced the one below it, or came in the
        // wrong order, shows up at once.
        EXPECT_EQ(fills(), expected);
    }
    ASSERT_TRUE(host.runUntil(
        [&] {
            Scene* running = host.runningScene();
            return !running->getChildren().empty() &&
                   dynamic_cast<DovrinCupcakeBakeScene*>(running->getChildren().at(0)) != nullptr;
        },
        4));
    EXPECT_EQ(record().colors, c.colors);
    EXPECT_EQ(record().cupIndex, c.cup);
    EXPECT_EQ(countEffect("sound/voice over1/Choose the colors.mp3"), 1);
    EXPECT_EQ(countEffect("sound/voice over1/decoration/See all those fancy cups.mp3"), 1);
    // Each index is logged once when that colour's bag is closed and once when it has been piped.
    // With three colours that makes six lines in all, each with "num 3", which the next check
    // counts.
    for (int k = 1; k <= n; ++k) EXPECT_EQ(host.countLog("_colorIndex " + std::to_string(k) + " ===="), 2) << k;
    EXPECT_EQ(host.countLog("num " + std::to_string(n) + " ===="), 2 * n);
}

INSTANTIATE_TEST_SUITE_P(Colours, CupcakeColorPlayTest,
                         ::testing::Values(PlayCase{{5}, 1}, PlayCase{{2, 9}, 3}, PlayCase{{12, 1, 7}, 2}),
                         [](const auto& info) { return std::to_string(info.param.colors.size()) + "Colours"; });

// ================================================================ back key

TEST_F(CupcakeColorSceneTest, TheBackKeyAsksToLeaveAndNoLeavesTheStepWhereItWas) {
    open();
    // Opens the dialog and declines it. The 0.6 seconds let the dialog finish appearing before No
    // is tapped, and the wait at the end keeps the next touch from landing on a dialog that is
    // still closing.
    auto backThenNo = [&] {
        host.pressBack();
        ASSERT_NE(dialog(), nullptr);
        host.advance(0.6);
        Node* no = TestHost::findByName(dialog(), DialogLayer::kNoButtonName);
        ASSERT_NE(no, nullptr);
        host.tap(centre(no));
        ASSERT_TRUE(host.runUntil([&] { return dialog() == nullptr; }, 1));
    };
    Sprite* board = cupboard();
    host.tap(world(board->getChildByTag(10)));
    backThenNo();
    EXPECT_EQ(record().colors, std::vector<int>{10});
    host.tap(world(board->getChildByTag(11)));
    EXPECT_EQ(record().colors, (std::vector<int>{10, 11}));
    host.advance(0.6);
    tapNext();
    ASSERT_TRUE(host.runUntil([&] { return host.logContains("======step name stepMixColor======"); }, 2));

    // Between two spoonfuls.
    pourColoring(10);
    stirToTheEnd();
    ScoopSpoon* s = dynamic_cast<ScoopSpoon*>(waitFor([&] { return spoon(); }, Point(370, 856)));
    ASSERT_NE(s, nullptr);
    // The first round of scoopThreeSpoonfuls is played by hand here, because the dialog has to
    // come between two spoonfuls.
    dragTool(s, Point(179, 523));
    ASSERT_TRUE(host.runUntil([&] { return s->getContentSprite()->getOpacity() == 255; }, 3));
    host.advance(0.1);
    dragTool(s, Point(570, 575));
    ASSERT_TRUE(host.runUntil([&] { return screen->_scoopCount == 2; }, 5));
    backThenNo();
    EXPECT_EQ(screen->_scoopCount, 2);
    // Starts at 2 because one spoonful is already in the bag, so the rounds wait for a count of 3
    // and then for the wrap to 1.
    for (int k = 2; k <= 3; ++k) {
        dragTool(s, Point(179, 523));
        ASSERT_TRUE(host.runUntil([&] { return s->getContentSprite()->getOpacity() == 255; }, 3));
        host.advance(0.1);
        dragTool(s, Point(570, 575));
        ASSERT_TRUE(host.runUntil([&] { return screen->_scoopCount == (k % 3) + 1; }, 5));
    }
    closeBag();
    ASSERT_TRUE(host.runUntil([&] { return screen->_bagHolder == nullptr; }, 6));
    mixColor(11);
    chooseCup(2);

    // In the middle of piping: the fill stays as it was and the rest of the hold completes it.
    BowlNode* bag = placeBag(10);
    ASSERT_NE(bag, nullptr);
    host.hold(world(bag), 2.0);
    // Read after the finger has been lifted, so a difference later on can only come from the time
    // the dialog was open.
    const float grown = fill()->getScale();
    backThenNo();
    EXPECT_FLOAT_EQ(fill()->getScale(), grown);
    // 2.0 + 4.1 = 6.1 seconds completes the colour only if the part piped before the dialog still
    // counts.
    host.hold(world(bag), 4.1);
    // This line was logged first when colour 10's bag was closed, so its second appearance means
    // that colour 10 has been piped and the bag of colour 11 is next.
    ASSERT_TRUE(host.runUntil([&] { return host.countLog("_colorIndex 1 ====") == 2; }, 2));
    pipe(11);
    EXPECT_EQ(fills(), (std::vector<std::string>{"ovenware_L/10.png", "ovenware_L/11.png"}));
}

}  // namespace
