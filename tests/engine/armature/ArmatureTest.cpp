// Armatures: movement events and timing, poses from the keys, the data store, bad files, and the
// movement's life on and off stage.
#include <cmath>
#include <cstdlib>

#include "ArmatureFixture.h"
#include "engine/files/FileUtils.h"
#include "engine/render/Sprite.h"
#include "testing/Pixels.h"

using namespace eng;
using armature_test::ArmatureTest;
using armature_test::MoveEvent;
using MT = eng::MovementEventType;

namespace {

// The loop argument of play decides how a movement ends: -1 takes the movement's own setting, 0
// forces a single pass and 1 forces looping. Over 61 steps "round" ends a pass at steps 7, 13 and
// so on to 61, which is 10 loops, and "once" forced to loop ends at 11, 21 up to 61, which is 6.
TEST_F(ArmatureTest, OnceCompletesOnceAndLoopingNeverCompletes) {
    struct Case {
        const char* movement;
        int loop;
        int completes;    // over 61 frames
        int loops;
        int completeStep;  // the frame whose step reports Complete (0: none)
    };
    // "once" is 10 frames, "round" 6: the first step shows frame 0, so a round ends n + 1 steps in.
    for (Case c : {Case{"once", -1, 1, 0, 11}, Case{"round", -1, 0, 10, 0}, Case{"round", 0, 1, 0, 7},
                   Case{"once", 1, 0, 6, 0}}) {
        SCOPED_TRACE(std::string(c.movement) + " loop " + std::to_string(c.loop));
        // The cases share one event list, so it is emptied before each; otherwise the Start and
        // Complete of the last case would be counted again.
        events.clear();
        Armature* a = makePuppet();
        ASSERT_NE(a, nullptr);
        a->getAnimation()->play(c.movement, -1, c.loop);
        EXPECT_TRUE(events.empty()) << "events fire from the frame loop, not inside play";
        int completedAt = 0;
        for (int step = 1; step <= 61; ++step) {
            host.step();
            // Only the first step that shows a Complete is kept, so a late one fails on the step
            // number even when the total is right.
            if (!completedAt && count(MT::Complete) > 0) completedAt = step;
        }
        ASSERT_FALSE(events.empty());
        EXPECT_EQ(events.front(), (MoveEvent{MT::Start, c.movement}));
        EXPECT_EQ(count(MT::Start), 1);
        EXPECT_EQ(count(MT::Complete), c.completes);
        EXPECT_EQ(count(MT::LoopComplete), c.loops);
        EXPECT_EQ(completedAt, c.completeStep);
        // A forced or natural single pass ends complete and not playing; a looping movement is the
        // reverse, however many passes it has made.
        EXPECT_EQ(a->getAnimation()->isComplete(), c.completes == 1);
        EXPECT_EQ(a->getAnimation()->isPlaying(), c.completes == 0);
        // Taken off the scene so that this puppet does not keep stepping and adding events during
        // the next case.
        a->removeFromParent();
    }
}

TEST_F(ArmatureTest, BonesFollowTheKeysInTheirParentsSpace) {
    Armature* a = makePuppet();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->getContentSize(), Size(200, 100));
    a->getAnimation()->play("once");
    // The first step shows frame 0, so six steps show frame 5. The body moves 100 units over 10
    // frames, which puts it at x = 50.
    for (int i = 0; i < 6; ++i) host.step();  // frame 5 of 10
    EXPECT_FLOAT_EQ(joint(a, "body")->getPositionX(), 50.f);
    // The arm keeps its rest pose under the body; the body's origin is the armature's anchor.
    Point arm = a->getBone("arm")->convertToWorldSpace(Point());
    // The sum is the armature's place on the stage, the body's keyed offset and the arm's rest
    // offset of (30, 5) under the body.
    EXPECT_NEAR(arm.x, 320 + 50 + 30, 1e-3);
    EXPECT_NEAR(arm.y, 480 + 5, 1e-3);
    // The game's own scale on a bone adds to the pose.
    a->getBone("body")->setScale(2.f);
    // Scaling the body by 2 doubles the arm's offset from 30 to 60 but leaves the body's own 50
    // alone, because the scale works about the body's origin.
    arm = a->getBone("arm")->convertToWorldSpace(Point());
    EXPECT_NEAR(arm.x, 320 + 50 + 60, 1e-3);

    a->getAnimation()->play("eased");
    for (int i = 0; i < 6; ++i) host.step();
    // Halfway to the key a straight line would give 50; sine-out gives 100 * sin(pi / 4), about
    // 70.7, so the test tells the two curves apart.
    EXPECT_NEAR(joint(a, "body")->getPositionX(), 100 * std::sin(M_PI / 4), 1e-3) << "sine-out into the key";
    for (int i = 0; i < 20; ++i) host.step();
    EXPECT_FLOAT_EQ(joint(a, "body")->getPositionX(), 100.f) << "a finished movement holds its end";
}

TEST_F(ArmatureTest, TheBonePictureIsDrawnWhereTheKeysPutIt) {
    if (!HeadlessGL::ensure(640, 960)) GTEST_SKIP() << "no headless GL";
    Armature* a = makePuppet();
    ASSERT_NE(a, nullptr);
    // With the arm hidden, its picture cannot add to the red pixels counted below.
    a->getBone("arm")->setVisible(false);
    a->getAnimation()->play("once");
    auto red = [](const Color4B& c) { return c.r > 200 && c.g < 50 && c.b < 50; };
    for (int i = 0; i < 6; ++i) host.step();
    Pixels frame = eng::testing::readFrame();
    // The 20 x 10 body is centred on (320 + 50, 480).
    EXPECT_TRUE(red(frame.probe(Point(370, 480))));
    // The body covers x from 360 to 380, so a probe at 355 lies just outside its left edge and
    // catches a picture that is shifted or too wide.
    EXPECT_FALSE(red(frame.probe(Point(355, 480))));
    // The rectangle is far larger than the body, so exactly 20 * 10 = 200 red pixels proves both
    // the full size and that nothing red is drawn beside it.
    EXPECT_EQ(frame.countUp(Rect(300, 440, 120, 80), red), 200u);
}

// Files are registered by path but armatures are created by the name inside the file. Two adds
// need two removes before the name is gone, and a remove beyond that must do no harm to the count
// or to armatures already made.
TEST_F(ArmatureTest, TheStoreCountsRegistrationsPerPath) {
    EXPECT_EQ(Armature::create("puppet"), nullptr) << "nothing registered yet";
    ASSERT_TRUE(ArmatureData::addFile("puppet.ExportJson"));
    ASSERT_TRUE(ArmatureData::addFile("puppet.ExportJson"));
    EXPECT_EQ(ArmatureData::registrationCount("puppet.ExportJson"), 2);
    Armature* kept = Armature::create("puppet");
    ASSERT_NE(kept, nullptr);
    scene->addChild(kept);
    record(kept);

    ArmatureData::removeFile("puppet.ExportJson");
    EXPECT_NE(Armature::create("puppet"), nullptr) << "one registration is left";
    ArmatureData::removeFile("puppet.ExportJson");
    // Cleared here so that the count covers the failed create on the next line and not the one at
    // the top of the test.
    host.clearLog();
    EXPECT_EQ(Armature::create("puppet"), nullptr);
    EXPECT_EQ(host.countLog("puppet"), 1) << "the miss is logged once";
    ArmatureData::removeFile("puppet.ExportJson");  // unknown now: ignored
    ArmatureData::removeFile("never.ExportJson");

    // An armature made earlier keeps its data.
    kept->getAnimation()->play("once");
    // One more than the 11 steps "once" needs, so the movement can only complete if its keys
    // outlived the removal of the file.
    for (int i = 0; i < 12; ++i) host.step();
    EXPECT_EQ(count(MT::Complete), 1);
    EXPECT_NE(kept->getBone("arm"), nullptr);
    EXPECT_EQ(kept->getBone("leg"), nullptr);
}

// Each case breaks the file at a deeper level: no file, no text, cut-off JSON, a missing list, a
// list of the wrong type, and a wrong type inside a single key. The log line has to carry the file
// name and the reason.
TEST_F(ArmatureTest, ABadFileLogsOneLineAndRegistersNothing) {
    struct Case {
        const char* name;
        const char* contents;  // null: no file
        const char* why;
    };
    for (Case c : {Case{"missing.ExportJson", nullptr, "missing"},
                   Case{"empty.ExportJson", "", "not a valid"},
                   Case{"broken.ExportJson", R"({"armatures": [{"name": "x")", "not a valid"},
                   Case{"noList.ExportJson", R"({"fps": 60})", "\"armatures\""},
                   Case{"badBones.ExportJson", R"({"armatures": [{"name": "x", "bones": 3}]})", "\"bones\""},
                   Case{"badKey.ExportJson",
                        R"({"armatures": [{"name": "x", "bones": [{"name": "b"}], "movements": [
                            {"name": "m", "tracks": {"b": [{"f": "one"}]}}]}]})",
                        "\"f\""}}) {
        SCOPED_TRACE(c.name);
        // A null entry writes nothing, which is what sets the missing file apart from the empty
        // one.
        if (c.contents) host.writeResource(c.name, c.contents);
        host.clearLog();
        EXPECT_FALSE(ArmatureData::addFile(c.name));
        // This has to be an ASSERT, since the checks after it index the first line.
        ASSERT_EQ(host.logLines().size(), 1u);
        EXPECT_NE(host.logLines()[0].find(c.name), std::string::npos) << host.logLines()[0];
        EXPECT_NE(host.logLines()[0].find(c.why), std::string::npos) << host.logLines()[0];
        EXPECT_EQ(ArmatureData::registrationCount(c.name), 0);
        // Where the JSON names an armature "x", the name is read before the bad part, so this also
        // shows that a half-read file leaves nothing behind.
        EXPECT_EQ(Armature::create("x"), nullptr);
    }
}

// The names climb out at once, start at the root, or begin in a folder and then climb past it.
// Only the picture is refused: the file still registers, the bone exists without a display, and
// the other bone keeps its own.
TEST_F(ArmatureTest, UnsafeDisplayNamesAreRefused) {
    for (const char* bad : {"../pics/body.png", "/etc/body.png", "pics/../../body.png"}) {
        SCOPED_TRACE(bad);
        // Each pass registers the same path with different text, so the store is emptied first and
        // the new text is what gets loaded.
        ArmatureData::resetForTesting();
        std::string text = armature_test::kTwoBones;
        // 13 is the length of "pics/body.png", so the whole name is swapped and the quotes around
        // it stay.
        text.replace(text.find("pics/body.png"), 13, bad);
        host.writeResource("unsafe.ExportJson", text);
        host.clearLog();
        ASSERT_TRUE(ArmatureData::addFile("unsafe.ExportJson"));
        EXPECT_EQ(host.countLog(bad), 1);
        Armature* a = Armature::create("puppet");
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->getBone("body")->getDisplayRenderNode(), nullptr);
        EXPECT_NE(a->getBone("arm")->getDisplayRenderNode(), nullptr);
    }
}

TEST_F(ArmatureTest, AnUnknownMovementLogsAndChangesNothing) {
    Armature* a = makePuppet();
    ASSERT_NE(a, nullptr);
    a->getAnimation()->play("once");
    for (int i = 0; i < 4; ++i) host.step();
    host.clearLog();
    a->getAnimation()->play("fly");
    EXPECT_EQ(host.countLog("\"fly\""), 1);
    EXPECT_EQ(a->getAnimation()->getCurrentMovementID(), "once");
    // Four steps before the bad call and seven after make the 11 that "once" needs. A restart
    // would complete too late and a stop would never complete.
    for (int i = 0; i < 7; ++i) host.step();
    EXPECT_EQ(events, (std::vector<MoveEvent>{{MT::Start, "once"}, {MT::Complete, "once"}}));
}

TEST_F(ArmatureTest, OffStageItWaitsAndCleanupStopsIt) {
    Armature* a = makePuppet();
    ASSERT_NE(a, nullptr);
    // The scene's hold on the armature ends with the removal, so the test keeps its own reference
    // in order to add the same object back.
    RefPtr<Armature> hold(a);
    a->getAnimation()->play("once");
    for (int i = 0; i < 4; ++i) host.step();  // frame 3
    // Without cleanup the movement is only suspended: the 30 steps off stage do not count, and it
    // goes on from frame 3, where x is 30.
    a->removeFromParentAndCleanup(false);
    for (int i = 0; i < 30; ++i) host.step();
    EXPECT_FLOAT_EQ(joint(a, "body")->getPositionX(), 30.f);
    EXPECT_EQ(count(MT::Complete), 0);
    scene->addChild(a);
    // Four steps were used before, so these make ten and the next single step is the eleventh,
    // which completes.
    for (int i = 0; i < 6; ++i) host.step();
    EXPECT_EQ(count(MT::Complete), 0) << "seven frames were left";
    host.step();
    EXPECT_EQ(count(MT::Complete), 1);

    a->getAnimation()->play("round");
    host.step();
    a->removeFromParent();  // with cleanup
    EXPECT_FALSE(a->getAnimation()->isPlaying());
    scene->addChild(a);
    // Cleanup ended the movement, so adding the armature back must not revive it; the pose is read
    // now and compared after 30 steps.
    float y = joint(a, "body")->getPositionY();
    for (int i = 0; i < 30; ++i) host.step();
    EXPECT_EQ(count(MT::LoopComplete), 0);
    EXPECT_FLOAT_EQ(joint(a, "body")->getPositionY(), y);
    // A new play runs again.
    a->getAnimation()->play("round");
    for (int i = 0; i < 7; ++i) host.step();
    EXPECT_EQ(count(MT::LoopComplete), 1);
}

TEST_F(ArmatureTest, PauseStopAndTheNodesOwnActionsAreSeparate) {
    Armature* a = makePuppet();
    ASSERT_NE(a, nullptr);
    a->getAnimation()->play("once");
    for (int i = 0; i < 3; ++i) host.step();  // frame 2
    a->getAnimation()->pause();
    for (int i = 0; i < 20; ++i) host.step();
    EXPECT_FLOAT_EQ(joint(a, "body")->getPositionX(), 20.f);
    // The movement must not be run as one of the node's actions, or this call would end it and the
    // Complete below would not come.
    a->stopAllActions();  // the game's own actions on the armature
    a->getAnimation()->resume();
    // Three steps before the pause and eight after it make 11; the 20 paused steps add nothing.
    for (int i = 0; i < 8; ++i) host.step();
    EXPECT_EQ(count(MT::Complete), 1);

    a->getAnimation()->play("round");
    for (int i = 0; i < 3; ++i) host.step();
    a->getAnimation()->stop();
    for (int i = 0; i < 20; ++i) host.step();
    EXPECT_EQ(count(MT::LoopComplete), 0);
    EXPECT_FLOAT_EQ(joint(a, "body")->getPositionY(), 20.f) << "stop holds the pose";
}

// The callback changes the armature while its own event is being delivered. Starting "round"
// inside Complete must give a fresh Start, and removing the armature inside LoopComplete must end
// the events there. After the loop the test looks only at the scene and the list, as the armature
// no longer exists.
TEST_F(ArmatureTest, CallbacksMayPlayAgainOrRemoveTheArmature) {
    Armature* a = makePuppet();
    ASSERT_NE(a, nullptr);
    a->getAnimation()->setMovementEventCallFunc([this](Armature* arm, MT type, const std::string& id) {
        events.push_back({type, id});
        if (type == MT::Complete) arm->getAnimation()->play("round");
        if (type == MT::LoopComplete) arm->removeFromParent();  // destroys it
    });
    a->getAnimation()->play("once");
    for (int i = 0; i < 30; ++i) host.step();
    EXPECT_EQ(events, (std::vector<MoveEvent>{{MT::Start, "once"},
                                          {MT::Complete, "once"},
                                          {MT::Start, "round"},
                                          {MT::LoopComplete, "round"}}));
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(ArmatureTest, BlendCrossesOverFromTheCurrentPose) {
    Armature* a = makePuppet();
    ASSERT_NE(a, nullptr);
    a->getAnimation()->play("once");
    for (int i = 0; i < 12; ++i) host.step();
    ASSERT_FLOAT_EQ(joint(a, "body")->getPositionX(), 100.f);
    events.clear();
    a->getAnimation()->play("round", 4);  // "round" leaves x at the rest value 0
    // The first step shows the blend at 0 of 4 frames, so the third is at 2 of 4: halfway from 100
    // to 0, which is 50.
    for (int i = 0; i < 3; ++i) host.step();
    EXPECT_FLOAT_EQ(joint(a, "body")->getPositionX(), 50.f);
    int firstLoop = 0;
    // Counting goes on from the three steps already made. The first loop is due at 4 + 6 + 1 = 11,
    // the extra one being the step that shows frame 0.
    for (int step = 4; step <= 20 && !firstLoop; ++step) {
        host.step();
        if (count(MT::LoopComplete)) firstLoop = step;
    }
    EXPECT_EQ(firstLoop, 11) << "four frames of blend, then the six-frame round";
}

TEST_F(ArmatureTest, ABoneTakesTheGamesNodeAsItsDisplay) {
    Armature* a = makePuppet();
    ASSERT_NE(a, nullptr);
    Bone* body = a->getBone("body");
    Node* picture = body->getDisplayRenderNode();
    ASSERT_NE(picture, nullptr);
    EXPECT_STREQ(picture->typeName(), "Sprite");

    Node* holder = Node::create();
    Node* food = Node::create();
    holder->addChild(food);
    scene->addChild(holder);
    // The holder already has a parent, the scene, so setting it as the display has to move it
    // under the bone along with its child.
    body->setDisplay(holder);
    EXPECT_EQ(holder->getParent(), body);
    EXPECT_EQ(body->getDisplayRenderNode(), holder);
    EXPECT_EQ(picture->getParent(), nullptr) << "the old display is gone";
    // A child bone hangs under its parent bone through one node in between, hence the two
    // getParent calls. Changing a display must leave that branch in place.
    EXPECT_EQ(a->getBone("arm")->getParent()->getParent(), body) << "the child bone stays";
    body->setDisplay(nullptr);
    EXPECT_EQ(holder->getParent(), nullptr);
    EXPECT_EQ(body->getDisplayRenderNode(), nullptr);
}

// The generated loading animation: "loading_shake" with the non-looping "tamblix_game".
TEST_F(ArmatureTest, TheGeneratedLoadingShakeCompletesOnce) {
    const char* env = std::getenv("DOVRIN_CONTENT_DIR");
    // An unset or empty variable falls back to the folder given at build time.
    std::string dir = env && *env ? env : DOVRIN_CONTENT_DIR;
    if (!FileUtils::fileExistsOnDisk(dir + "/loading/loading_shake.ExportJson"))
        GTEST_SKIP() << "no generated content in " << dir;
    FileUtils::getInstance()->setResourceRoot(dir);
    FileUtils::getInstance()->setSearchPaths({"ui", "res", "ui/res", "res/npc"});
    // The log is checked for being empty at the very end, so from here on loading, creating and
    // playing must all stay silent.
    host.clearLog();
    ASSERT_TRUE(ArmatureData::addFile("loading/loading_shake.ExportJson"));
    ASSERT_TRUE(ArmatureData::addFile("ccats/ccats.ExportJson"));
    Armature* a = Armature::create("loading_shake");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(Armature::create("ccats"), nullptr);
    ASSERT_TRUE(ArmatureData::addFile("boy/boy.ExportJson"));
    Armature* boy = Armature::create("boy");
    ASSERT_NE(boy, nullptr);
    for (const char* m : {"walk", "stand by"}) {
        // An ASSERT, because the next line follows the pointer that the lookup returns.
        ASSERT_TRUE(boy->getAnimation()->hasMovement(m)) << m;
        EXPECT_TRUE(boy->getArmatureData().movement(m)->loop) << m;
    }
    a->setPosition(320, 480);
    scene->addChild(a);
    record(a);
    a->getAnimation()->play("tamblix_game");
    for (Bone* b : a->getBones()) EXPECT_NE(b->getDisplayRenderNode(), nullptr) << b->getName();
    EXPECT_TRUE(host.runUntil([&] { return count(MT::Complete) > 0; }, 10.0));
    EXPECT_GT(host.now(), 2.0);
    // Running on after the first Complete gives a second one, or a loop event, time to show up.
    host.advance(2.0);
    EXPECT_EQ(count(MT::Complete), 1);
    EXPECT_EQ(count(MT::LoopComplete), 0);
    EXPECT_TRUE(host.logLines().empty()) << host.logLines().front();
}

}  // namespace
