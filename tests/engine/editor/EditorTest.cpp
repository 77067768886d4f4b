// UI-editor files: the tree they build, the timeline's frames and last-frame callback, the
// swallowing root, bad files, and the timeline's life on and off stage.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/editor/EditorFile.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/files/FileUtils.h"
#include "engine/node/Director.h"
#include "engine/node/Scene.h"
#include "engine/render/Image.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "testing/Pixels.h"
#include "testing/TestHost.h"

using namespace eng;

namespace {

// A panel scaled from 0 to 1 by "show" (frames 0-10) and back to 0 by "hide" (11-20).
const char* kPanel = R"({"root": {"type": "Node", "name": "root", "size": [640, 960], "swallowTouches": true,
  "children": [
  {"type": "Node", "name": "panel", "pos": [320, 480], "scale": 0, "children": [
    {"type": "Sprite", "name": "bg", "picture": "pics/panel.png", "opacity": 200},
    {"type": "Button", "name": "ok", "normal": "pics/btn.png", "pos": [-100, -100], "z": 2, "tag": 7},
    {"type": "ImageView", "name": "star", "picture": "pics/btn.png", "pos": [0, 100], "rotation": 30,
     "visible": false, "scale": [2, 3]},
    {"type": "Layout", "name": "box", "size": [50, 40], "background": [0, 255, 0], "anchor": [1, 1]},
    {"type": "ColorLayer", "name": "dim", "color": [0, 0, 0, 128], "size": [30, 30], "z": -1}]}]},
 "timeline": {"fps": 60,
  "animations": [{"name": "show", "start": 0, "end": 10}, {"name": "hide", "start": 11, "end": 20}],
  "tracks": [
   {"node": "panel", "prop": "scale", "keys": [{"f": 0, "v": 0}, {"f": 10, "v": 1}, {"f": 20, "v": 0}]},
   {"node": "bg", "prop": "opacity", "keys": [{"f": 0, "v": 0}, {"f": 10, "v": 255, "ease": "sineOut"}]},
   {"node": "ok", "prop": "pos", "keys": [{"f": 0, "v": [-100, -100]}, {"f": 10, "v": [-50, -100]}]},
   {"node": "star", "prop": "visible", "keys": [{"f": 0, "v": false}, {"f": 5, "v": true}]},
   {"node": "star", "prop": "rotation", "keys": [{"f": 0, "v": 0}, {"f": 10, "v": 90}]}]}})";

// Every test starts on a temporary resource root with a running scene, two one-colour pictures and
// panel.csb. The picture sizes, 200x100 and 60x40, come back as expected content sizes in the tree
// test.
class EditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        host.useTempResourceRoot();
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
        writeSolid("pics/panel.png", 200, 100, Color4B(250, 240, 0, 255));
        writeSolid("pics/btn.png", 60, 40, Color4B(0, 0, 255, 255));
        host.writeResource("panel.csb", kPanel);
    }

    void writeSolid(const std::string& name, int w, int h, Color4B c) { eng::testing::writeSolidPicture(host, name, w, h, c); }

    // The fixture panel on stage, counting last-frame callbacks.
    EditorScene loadPanel(const char* file = "panel.csb") {
        EditorScene s = EditorFile::load(file);
        // The function returns a value, so the fatal ASSERT macros cannot be used in it. A failed
        // load is recorded here and handed back empty, and each caller asserts on the result again
        // to stop its own test.
        EXPECT_TRUE(s);
        if (!s) return s;
        scene->addChild(s.root.get());
        s.timeline->setLastFrameCallback([this] { ++lastFrames; });
        return s;
    }

    Node* find(const EditorScene& s, const char* name) { return EditorFile::findByName(s.root.get(), name); }

    TestHost host;
    Scene* scene = nullptr;
    int lastFrames = 0;
};

TEST_F(EditorTest, TheTreeHoldsEveryTypeWithItsProperties) {
    EditorScene s = EditorFile::load("panel.csb");
    ASSERT_TRUE(s);
    EXPECT_TRUE(host.logLines().empty()) << host.logLines().front();
    struct Case {
        const char* name;
        const char* type;
        Point anchor;
        Size size;
    };
    // root, box and dim give a "size", while bg, ok and star take that of their picture. star
    // stays 60x40 although it is scaled by 2 and 3, since content size is measured before scale.
    // Only box sets an anchor; the others show their type's default. ColorLayer in the file
    // reports itself as LayerColor.
    for (Case c : {Case{"root", "Node", {0, 0}, {640, 960}}, Case{"bg", "Sprite", {0.5f, 0.5f}, {200, 100}},
                   Case{"ok", "Button", {0.5f, 0.5f}, {60, 40}}, Case{"star", "ImageView", {0.5f, 0.5f}, {60, 40}},
                   Case{"box", "Layout", {1, 1}, {50, 40}}, Case{"dim", "LayerColor", {0.5f, 0.5f}, {30, 30}}}) {
        SCOPED_TRACE(c.name);
        Node* n = find(s, c.name);
        ASSERT_NE(n, nullptr);
        EXPECT_STREQ(n->typeName(), c.type);
        EXPECT_EQ(n->getAnchorPoint(), c.anchor);
        EXPECT_EQ(n->getContentSize(), c.size);
    }
    Node* panel = find(s, "panel");
    EXPECT_EQ(panel->getPosition(), Point(320, 480));
    EXPECT_EQ(panel->getScale(), 0.f);
    // Loading leaves the timeline unapplied: the opacity is the node's own 200 and star's rotation
    // its own 30, although both tracks have a key at frame 0 with the value 0.
    EXPECT_EQ(find(s, "bg")->getOpacity(), 200);
    EXPECT_EQ(find(s, "ok")->getTag(), 7);
    EXPECT_EQ(find(s, "ok")->getLocalZOrder(), 2);
    EXPECT_EQ(find(s, "dim")->getLocalZOrder(), -1);
    Node* star = find(s, "star");
    EXPECT_FALSE(star->isVisible());
    EXPECT_EQ(star->getRotation(), 30.f);
    EXPECT_EQ(star->getScaleX(), 2.f);
    EXPECT_EQ(star->getScaleY(), 3.f);
    EXPECT_EQ(static_cast<ui::Layout*>(find(s, "box"))->getBackgroundColor(), Color4B(0, 255, 0, 255));
    EXPECT_EQ(find(s, "nothing"), nullptr);
}

TEST_F(EditorTest, FindByNameSearchesDepthFirst) {
    // Nodes may leave out "type". The first twin lies three levels below the root and the second
    // one directly below it, so a search level by level would return tag 2.
    host.writeResource("twins.csb", R"({"root": {"name": "r", "children": [
        {"name": "a", "children": [{"name": "b", "children": [{"name": "twin", "tag": 1}]}]},
        {"name": "twin", "tag": 2}]}})");
    EditorScene s = EditorFile::load("twins.csb");
    ASSERT_TRUE(s);
    EXPECT_EQ(EditorFile::findByName(s.root.get(), "twin")->getTag(), 1) << "the deep one comes first in pre-order";
    EXPECT_EQ(EditorFile::findByName(s.root.get(), "r"), s.root.get());
}

TEST_F(EditorTest, APlayedAnimationCallsItsLastFrameCallbackOnceAndHolds) {
    EditorScene s = loadPanel();
    ASSERT_TRUE(s);
    Timeline* t = s.timeline.get();
    t->pauseAtFrame(0);
    t->play("show", false);
    EXPECT_TRUE(t->isPlaying());
    std::vector<int> frames;
    // The first step after play() shows the start frame itself, so step i + 1 shows frame i. Frame
    // 10 is reached on the eleventh step, and the twelfth proves that the end is held without a
    // second callback.
    for (int i = 0; i < 12; ++i) {
        host.step();
        frames.push_back(t->currentFrame());
        if (i == 5) {
            // Frame 5 of 0-10: halfway on the linear tracks, sine-out on the opacity.
            EXPECT_FLOAT_EQ(find(s, "panel")->getScale(), 0.5f);
            EXPECT_EQ(find(s, "ok")->getPosition(), Point(-75, -100));
            // Halfway through the ten frames sine-out gives sin(0.5 * pi / 2), about 0.707, and
            // 255 * 0.707 rounds to 180. A linear track would give about 128.
            EXPECT_EQ(find(s, "bg")->getOpacity(), static_cast<int>(std::lround(255 * std::sin(M_PI / 4))));
            EXPECT_TRUE(find(s, "star")->isVisible());
        }
        if (i == 4) {
            EXPECT_FALSE(find(s, "star")->isVisible());
        }
        EXPECT_EQ(lastFrames, i >= 10 ? 1 : 0) << "step " << i + 1;
    }
    EXPECT_EQ(frames, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 10}));
    host.advance(2.0);
    EXPECT_EQ(lastFrames, 1);
    EXPECT_FALSE(t->isPlaying());
    EXPECT_EQ(t->currentFrame(), 10);
    EXPECT_FLOAT_EQ(find(s, "panel")->getScale(), 1.f);

    // A range that starts later counts from its own start; at 1/30 s steps frames go by twos.
    lastFrames = 0;
    t->play("hide", false);
    std::vector<int> hide;
    // The play starts on 11, then each 1/30 s step is worth two frames at 60 fps. After 19 the
    // next would be 21, past the end, so the last step stops on 20 and still makes its one
    // callback.
    for (int i = 0; i < 6; ++i) {
        host.step(1.0 / 30.0);
        hide.push_back(t->currentFrame());
    }
    EXPECT_EQ(hide, (std::vector<int>{11, 13, 15, 17, 19, 20}));
    EXPECT_EQ(lastFrames, 1);
    EXPECT_FLOAT_EQ(find(s, "panel")->getScale(), 0.f);
}

TEST_F(EditorTest, ALoopingPlayCallsBackAtEveryRound) {
    EditorScene s = loadPanel();
    ASSERT_TRUE(s);
    s.timeline->play("hide", true);  // 10 frames a round
    std::vector<int> frames;
    for (int i = 0; i < 35; ++i) {
        host.step();
        frames.push_back(s.timeline->currentFrame());
    }
    // Step 1 shows frame 11, so index 9 holds frame 20 and the next step wraps to 11 with no
    // repeat or gap. The 35 steps stop at frame 15 of the fourth round, which is why that round
    // adds no callback.
    EXPECT_EQ(frames[9], 20);
    EXPECT_EQ(frames[10], 11);
    EXPECT_EQ(lastFrames, 3);  // frame 20 at steps 10, 20 and 30
    EXPECT_TRUE(s.timeline->isPlaying());
}

TEST_F(EditorTest, PauseResumeAndUnknownNames) {
    EditorScene s = loadPanel();
    ASSERT_TRUE(s);
    Timeline* t = s.timeline.get();
    t->play("show", false);
    for (int i = 0; i < 4; ++i) host.step();
    t->pause();
    EXPECT_FALSE(t->isPlaying());
    host.advance(1.0);
    EXPECT_EQ(t->currentFrame(), 3);
    host.clearLog();
    // An unknown name logs one line and changes nothing else: "show" stays the current animation,
    // still paused at frame 3, so resume() can carry on with it. The seven steps then show frames
    // 4 to 10.
    t->play("vanish", false);
    EXPECT_EQ(host.countLog("\"vanish\""), 1);
    EXPECT_EQ(t->currentAnimation(), "show");
    t->resume();
    for (int i = 0; i < 7; ++i) host.step();
    EXPECT_EQ(t->currentFrame(), 10);
    EXPECT_EQ(lastFrames, 1);

    // A paused frame may lie outside the animation last played. Frame 15 is halfway between the
    // scale keys 1 at 10 and 0 at 20, hence 0.5, and jumping there makes no callback.
    t->pauseAtFrame(15);
    EXPECT_FLOAT_EQ(find(s, "panel")->getScale(), 0.5f);
    host.advance(1.0);
    EXPECT_EQ(t->currentFrame(), 15);
    EXPECT_EQ(lastFrames, 1);
}

TEST_F(EditorTest, OffStageTheTimelineWaitsAndCleanupStopsIt) {
    EditorScene s = loadPanel();
    ASSERT_TRUE(s);
    Timeline* t = s.timeline.get();
    t->play("show", false);
    for (int i = 0; i < 4; ++i) host.step();  // frame 3
    // Without cleanup the timeline is only held up while the root is off stage. The second spent
    // away is not made up: the first step back shows frame 4, with no new play() needed.
    s.root->removeFromParentAndCleanup(false);
    host.advance(1.0);
    EXPECT_EQ(t->currentFrame(), 3);
    scene->addChild(s.root.get());
    host.step();
    EXPECT_EQ(t->currentFrame(), 4);

    // Cleanup ends the play: putting the root back does not restart it, and frame 4 stays as it
    // was. s.root holds its own reference, so the root outlives both removals.
    s.root->removeFromParent();  // with cleanup
    EXPECT_FALSE(t->isPlaying());
    scene->addChild(s.root.get());
    host.advance(1.0);
    EXPECT_EQ(t->currentFrame(), 4);
    EXPECT_EQ(lastFrames, 0);
}

TEST_F(EditorTest, TheRootSwallowsTouchesItsButtonsLeave) {
    // A catch-all under the panel, as the screen's own controls would be.
    int below = 0;
    Node* screen = Node::create();
    // At z -1 the screen lies below the panel root, so its listener is asked after the panel's. It
    // claims whatever reaches it, and below counts those touches.
    scene->addChild(screen, -1);
    auto* l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [&below](Touch*, Event*) { return ++below, true; };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, screen);

    EditorScene s = loadPanel();
    ASSERT_TRUE(s);
    s.timeline->play("show", false);
    // Half a second is 30 frames, well past the 10 of "show". The tap on the button depends on
    // this: at frame 0 the panel has scale 0 and the button is not yet at its final offset.
    host.advance(0.5);
    int clicks = 0;
    static_cast<ui::Button*>(find(s, "ok"))->addClickEventListener([&clicks](Ref*) { ++clicks; });

    host.tap(Point(600, 40));  // far from the panel
    EXPECT_EQ(below, 0);
    host.tap(Point(270, 380));  // the ok button, at (320, 480) + (-50, -100)
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(below, 0);

    s.root->setVisible(false);
    host.tap(Point(600, 40));
    EXPECT_EQ(below, 1) << "a hidden panel takes nothing";

    // A file that does not ask for it leaves the touches alone.
    s.root->removeFromParent();
    std::string text = kPanel;
    text.replace(text.find("\"swallowTouches\": true"), 22, "\"swallowTouches\": false");
    host.writeResource("open.csb", text);
    EditorScene open = loadPanel("open.csb");
    ASSERT_TRUE(open);
    host.tap(Point(600, 40));
    EXPECT_EQ(below, 2);
}

TEST_F(EditorTest, ABadFileLogsOneLineAndGivesNothing) {
    struct Case {
        const char* name;
        const char* text;  // null: no file
        const char* why;
    };
    // Each why is text that the one log line must hold besides the file name. A null text writes
    // no file, while an empty one writes an empty file, reported as invalid and not as missing.
    // badPos gives one number where two are needed, badKids an object in place of a list, badRange
    // an end of 2 before its start of 5, and badKey a single number for a position.
    for (Case c : {Case{"missing.csb", nullptr, "cannot find"}, Case{"empty.csb", "", "not a valid"},
                   Case{"cut.csb", R"({"root": {"type": "Node", "children": [)", "not a valid"},
                   Case{"noRoot.csb", R"({"timeline": {}})", "\"root\""},
                   Case{"badPos.csb", R"({"root": {"name": "r", "pos": [1]}})", "\"pos\""},
                   Case{"badKids.csb", R"({"root": {"name": "r", "children": {"name": "x"}}})", "\"children\""},
                   Case{"badRange.csb", R"({"root": {"name": "r"}, "timeline": {"animations": [
                        {"name": "a", "start": 5, "end": 2}]}})", "\"a\""},
                   Case{"badKey.csb", R"({"root": {"name": "r"}, "timeline": {"tracks": [
                        {"node": "r", "prop": "pos", "keys": [{"f": 0, "v": 3}]}]}})", "pair"}}) {
        SCOPED_TRACE(c.name);
        if (c.text) host.writeResource(c.name, c.text);
        host.clearLog();
        EditorScene s = EditorFile::load(c.name);
        // badRange and badKey have a usable root, yet nothing of it is returned: a fault in the
        // timeline makes the whole load fail.
        EXPECT_FALSE(s);
        EXPECT_FALSE(s.timeline);
        ASSERT_EQ(host.logLines().size(), 1u);
        EXPECT_NE(host.logLines()[0].find(c.name), std::string::npos) << host.logLines()[0];
        EXPECT_NE(host.logLines()[0].find(c.why), std::string::npos) << host.logLines()[0];
    }
    // Without a timeline the file still gives one, with nothing to play.
    host.writeResource("still.csb", R"({"root": {"name": "r"}})");
    EditorScene still = EditorFile::load("still.csb");
    ASSERT_TRUE(still);
    ASSERT_TRUE(still.timeline);
    EXPECT_TRUE(still.timeline->animations().empty());
}

TEST_F(EditorTest, UnsafePictureNamesAreRefused) {
    for (const char* bad : {"../pics/btn.png", "/tmp/btn.png", "pics/../../btn.png"}) {
        SCOPED_TRACE(bad);
        std::string text = std::string(R"({"root": {"name": "r", "children": [
            {"type": "Sprite", "name": "s", "picture": "X"},
            {"type": "Button", "name": "b", "normal": "X"}]}})");
        for (size_t at; (at = text.find("\"X\"")) != std::string::npos;) text.replace(at, 3, std::string("\"") + bad + "\"");
        host.writeResource("unsafe.csb", text);
        host.clearLog();
        EditorScene s = EditorFile::load("unsafe.csb");
        ASSERT_TRUE(s) << "the rest of the file still loads";
        // One line for the sprite and one for the button. Both nodes are still built, the sprite
        // without a texture and the button with size 0.
        EXPECT_EQ(host.countLog(bad), 2);
        EXPECT_EQ(static_cast<Sprite*>(find(s, "s"))->getTexture(), nullptr);
        EXPECT_EQ(find(s, "b")->getContentSize(), Size(0, 0));
    }
}

// The generated rate-us panel: two buttons and two animations, as the rate-us screen needs them.
TEST_F(EditorTest, TheGeneratedRatusPanelLoadsAndPlays) {
    const char* env = std::getenv("DOVRIN_CONTENT_DIR");
    std::string dir = env && *env ? env : DOVRIN_CONTENT_DIR;
    if (!FileUtils::fileExistsOnDisk(dir + "/ui/editor_export/ratus.csb")) GTEST_SKIP() << "no generated content";
    FileUtils::getInstance()->setResourceRoot(dir);
    FileUtils::getInstance()->setSearchPaths({"ui", "res", "ui/res", "res/npc", "ui/editor_public", "ui/editor_export"});
    host.clearLog();
    EditorScene s = loadPanel("ratus.csb");
    ASSERT_TRUE(s);
    EXPECT_TRUE(host.logLines().empty()) << host.logLines().front();
    for (const char* name : {"Button_Rate", "Button_Cancel"}) {
        Node* b = find(s, name);
        ASSERT_NE(b, nullptr) << name;
        EXPECT_STREQ(b->typeName(), "Button");
        EXPECT_GT(b->getContentSize().width, 0) << name;
    }
    Timeline* t = s.timeline.get();
    EXPECT_TRUE(t->hasAnimation("show"));
    EXPECT_TRUE(t->hasAnimation("disappear"));

    t->pauseAtFrame(0);
    Node* rate = find(s, "Button_Rate");
    // The world transform also takes in the parents' scales, so this is 0 even if the file scales
    // an ancestor of the button and not the button itself.
    EXPECT_EQ(rate->getNodeToWorldTransform().a, 0.f) << "frame 0 is the panel before it shows";
    t->play("show", false);
    host.advance(1.0);
    EXPECT_EQ(lastFrames, 1);
    int rated = 0;
    static_cast<ui::Button*>(rate)->addClickEventListener([&rated](Ref*) { ++rated; });
    host.tapNode(rate);
    EXPECT_EQ(rated, 1);

    // Drawing is checked only where a GL context can be made; elsewhere the rest of the test still
    // runs. The sum can reach 765, so more than 100 asks only that the probed point is not close
    // to black.
    if (HeadlessGL::ensure(640, 960)) {
        host.step();
        Pixels frame = eng::testing::readFrame();
        Color4B c = frame.probe(TestHost::worldAnchor(find(s, "bg")));
        EXPECT_GT(c.a, 0);
        EXPECT_GT(int(c.r) + c.g + c.b, 100) << "the panel is drawn";
    }

    // As the screen does: the last frame of "disappear" removes the panel.
    t->setLastFrameCallback([&] { s.root->removeFromParent(); });
    t->play("disappear", false);
    host.advance(1.0);
    // The removal happened from inside the timeline's own callback. s still holds the root, which
    // is why its parent can be asked for here.
    EXPECT_EQ(s.root->getParent(), nullptr);
    EXPECT_FALSE(t->isPlaying());
}

}  // namespace
