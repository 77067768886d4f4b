// The stirrer: stirring percentage and the batter pictures stepping, the touches it reports, the
// electric mixer's beaters, the move limit and leaving the screen.
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "component/makeComponent/basicComponent/ComponentMixer.h"
#include "component/makeComponent/basicComponent/ComponentTouchMove.h"
#include "core/SoundConfig.h"
#include "engine/base/Ref.h"
#include "game/tools/MixBakeFixture.h"
#include "testing/Pixels.h"
#include "tools/MixSpoonNode.h"

namespace eng {
namespace {

const char* const kBatter = "res/cake_pop/step1_make/mixture%d.png";
const char* const kWhisk = "res/cake_pop/blender/blender2.png";
const char* const kStirSound = "Liquid mixing.mp3";

std::string batterPicture(int n) { return "res/cake_pop/step1_make/mixture" + std::to_string(n) + ".png"; }

class MixSpoonTest : public MixBakeTest {
protected:
    void SetUp() override {
        MixBakeTest::SetUp();
        if (IsSkipped()) return;
        bowl = Node::create();
        bowl->setPosition(Point(320, 400));
        scene->addChild(bowl);
        batter = Sprite::create(batterPicture(1));
        bowl->addChild(batter, 15);
        const Rect box = batter->getBoundingBox();
        area = Rect(bowl->convertToWorldSpace(box.origin), box.size);
    }

    // A whisk on the bowl's centre with the screens' three callbacks recorded.
    MixSpoonNode* addStirrer(int tag = 10) {
        MixSpoonNode* s = MixSpoonNode::create(kWhisk);
        s->setTag(tag);
        s->setPosition(Point(320, 400));
        scene->addChild(s, 3);
        s->touchTagCall = [this](int t) { tags.push_back(t); };
        s->mixProgressCall = [this](float p) {
            reports.push_back(p);
            SoundConfig::getInstance()->playLoopEffect(kStirSound);
        };
        s->mixReleaseCall = [this] { ++releases; };
        s->frameChangedCall = [this] { ++frameChanges; };
        return s;
    }

    // Lets every picture change that is under way finish.
    void settle() { host.advance(0.6); }

    Node* bowl = nullptr;
    Sprite* batter = nullptr;
    Rect area;
    std::vector<int> tags;
    std::vector<float> reports;
    int releases = 0;
    int frameChanges = 0;
};

// Stirring by hand: the stirrer is dragged to and fro across the bowl until the stir is complete.
// Every move reports a percentage; the batter fades to the next picture at the first report past
// each quarter, and the last report lies between 99.9 and 100.
TEST_F(MixSpoonTest, StirringStepsTheBatterThroughItsPicturesAtEachShareOfTheProgress) {
    MixSpoonNode* whisk = addStirrer();
    whisk->setMixLength(30000);
    whisk->startMix(area, batter, kBatter, 1, 4, false);

    struct Change {
        std::string picture;
        float before;
        float at;
    };
    std::vector<Change> changes;
    size_t children = 0;
    const Point c = area.center();
    host.touchBegin(0, c);
    for (int i = 0; i < 600 && (reports.empty() || reports.back() <= 99.9f); ++i) {
        host.step();
        host.touchMove(0, Point(c.x + (i % 2 == 0 ? 80.f : -80.f), c.y + (i % 4 < 2 ? 15.f : -15.f)));
        // A change adds the incoming picture to the batter for its 0.5 s; changes lie far apart.
        if (batter->getChildrenCount() > children) {
            const size_t n = reports.size();
            changes.push_back({pictureOf(static_cast<const Sprite*>(batter->getChildren().back())),
                               n > 1 ? reports[n - 2] : 0.f, reports.back()});
        }
        children = batter->getChildrenCount();
    }
    ASSERT_FALSE(reports.empty());
    EXPECT_GT(reports.back(), 99.9f);
    EXPECT_LE(reports.back(), 100.f);
    for (size_t i = 1; i < reports.size(); ++i) ASSERT_GE(reports[i], reports[i - 1]) << "report " << i;

    ASSERT_EQ(changes.size(), 4u);
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        EXPECT_TRUE(changes[k].picture.find(batterPicture(k + 1)) != std::string::npos) << changes[k].picture;
        EXPECT_LE(changes[k].before, 25.f * k) << "not before the share is passed";
        EXPECT_GT(changes[k].at, 25.f * k) << "at the first report past it";
    }

    // Complete: the stirring component has stopped listening, so neither further stirring nor the
    // release is reported.
    const size_t n = reports.size();
    host.step();
    host.touchMove(0, c);
    host.touchEnd(0, c);
    EXPECT_EQ(reports.size(), n);
    EXPECT_EQ(releases, 0);
    settle();
    EXPECT_TRUE(shows(batter, batterPicture(4)));
    EXPECT_EQ(batter->getChildrenCount(), 0u);
    EXPECT_EQ(batter->getOpacity(), 255);
    EXPECT_EQ(frameChanges, 4);
}

// The band rule on exact reports: a change needs c x share < p <= (c + 1) x share, so a report of
// exactly the boundary changes nothing, one just above does, and a report that skips a whole band
// freezes the pictures for the rest of the stir.
TEST_F(MixSpoonTest, APictureChangesOnlyForAReportInsideTheNextBand) {
    MixSpoonNode* whisk = addStirrer();
    whisk->startMix(area, batter, kBatter, 1, 4, false);
    ComponentMixer* mixer = whisk->getMixer();
    ASSERT_NE(mixer, nullptr);

    struct Case {
        float percent;
        int picture;  // the picture a change fades in; 0 for none
    };
    const Case cases[] = {{0.f, 0}, {10.f, 1}, {12.f, 0}, {25.f, 0}, {25.001f, 2},
                          {40.f, 0}, {80.f, 0},  {99.f, 0}, {100.f, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.percent);
        mixer->mixPercentCall(c.percent);
        if (c.picture == 0) {
            EXPECT_EQ(batter->getChildrenCount(), 0u);
        } else {
            ASSERT_EQ(batter->getChildrenCount(), 1u);
            EXPECT_TRUE(shows(static_cast<Sprite*>(batter->getChildren()[0]), batterPicture(c.picture)));
            EXPECT_EQ(batter->getChildren()[0]->getOpacity(), 0) << "fades in from nothing";
        }
        settle();
        EXPECT_EQ(batter->getOpacity(), 255);
    }
    EXPECT_TRUE(shows(batter, batterPicture(2))) << "80 skipped the third band: the stepping stays frozen";
    EXPECT_EQ(frameChanges, 2);
    EXPECT_EQ(reports.size(), std::size(cases)) << "every report is passed on";
}

TEST_F(MixSpoonTest, TwoStirrersOnOneBatterShareTheStepsAndOverlappingFadesEndOnTheLaterPicture) {
    MixSpoonNode* whisk = addStirrer(10);
    MixSpoonNode* mixer = addStirrer(11);
    whisk->startMix(area, batter, kBatter, 1, 7, false);
    mixer->startMix(area, batter, kBatter, 1, 7, false);

    whisk->getMixer()->mixPercentCall(5.f);  // band 1 of 7: picture 1
    host.advance(0.2);
    mixer->getMixer()->mixPercentCall(20.f);  // band 2, from the other stirrer: picture 2
    EXPECT_EQ(batter->getChildrenCount(), 2u) << "both fades run";
    whisk->getMixer()->mixPercentCall(21.f);  // still band 2: already taken
    EXPECT_EQ(batter->getChildrenCount(), 2u);
    settle();
    EXPECT_TRUE(shows(batter, batterPicture(2)));
    EXPECT_EQ(batter->getChildrenCount(), 0u);
    EXPECT_EQ(batter->getOpacity(), 255);
    EXPECT_EQ(frameChanges, 2);

    // The batter turns with each report of a stirrer started with the rotate flag, one degree a time.
    MixSpoonNode* turning = addStirrer(12);
    turning->startMix(area, batter, "", 1, 1, true);
    turning->getMixer()->mixPercentCall(1.f);
    const float first = batter->getRotation();
    turning->getMixer()->mixPercentCall(2.f);
    EXPECT_FLOAT_EQ(batter->getRotation(), first + 1.f);
}

// Touches on the stirrer: the tag at every touch began, the release at every end, the stir sound
// stopped on release, and the batter wobbling from began to ended only when the animation is on. A
// touch that begins off the stirrer reaches nothing.
TEST_F(MixSpoonTest, TouchesReportTagAndReleaseAndWobbleTheBatterOnlyWhileHeld) {
    for (const bool wobble : {true, false}) {
        SCOPED_TRACE(wobble);
        tags.clear();
        releases = 0;
        batter->setScale(1.f);
        RefPtr<MixSpoonNode> whisk = addStirrer(10);
        whisk->setEnableAnimation(wobble);
        whisk->startMix(area, batter, "", 1, 1, false);

        host.touchBegin(0, Point(600, 900));
        host.step();
        host.touchMove(0, Point(560, 880));
        host.touchEnd(0, Point(560, 880));
        EXPECT_TRUE(tags.empty());
        EXPECT_EQ(releases, 0);

        const Point c = area.center();
        host.touchBegin(0, c);
        EXPECT_EQ(tags, std::vector<int>{10});
        bool scaled = false;
        for (int i = 0; i < 20; ++i) {
            host.step();
            host.touchMove(0, Point(c.x + (i % 2 ? 30.f : -30.f), c.y));
            scaled = scaled || batter->getScaleX() != 1.f || batter->getScaleY() != 1.f;
        }
        EXPECT_EQ(scaled, wobble);
        EXPECT_TRUE(AudioRecording::isLooping(kStirSound));
        host.touchEnd(0, c);
        EXPECT_EQ(releases, 1);
        EXPECT_FALSE(AudioRecording::isLooping(kStirSound));
        const float sx = batter->getScaleX();
        host.advance(0.5);
        EXPECT_EQ(batter->getScaleX(), sx) << "the wobble ends with the touch";
        EXPECT_EQ(batter->getNumberOfRunningActions(), 0u);

        host.tap(c);
        EXPECT_EQ(releases, 2) << "every release, also before the stir is complete";
        EXPECT_EQ(tags.size(), 2u);
        whisk->removeFromParent();
    }
}

TEST_F(MixSpoonTest, TheElectricMixerSpinsItsBeatersFromTheFirstStartAndFreezesOnPause) {
    MixSpoonNode* drill = addStirrer(11);
    drill->setAutoConfig();
    Sprite* beaters = drill->getSpoonSprite();
    EXPECT_TRUE(shows(beaters, "res/cake_pop/blender/blende1_1.png"));
    ASSERT_NE(drill->getMixerBodySprite(), nullptr);
    EXPECT_EQ(drill->getMixerBodySprite()->getParent(), beaters);
    EXPECT_EQ(drill->getMixerBodySprite()->getPosition(), Point(142, 322));

    auto framesSeen = [&](double seconds) {
        std::set<std::string> pictures;
        for (double t = 0; t < seconds; t += TestHost::kFrame) {
            host.step();
            pictures.insert(pictureOf(beaters));
        }
        return pictures.size();
    };
    drill->pauseDrill();  // a release before the first report
    drill->startDrill();
    EXPECT_EQ(framesSeen(0.5), 3u) << "the three beater pictures";
    drill->pauseDrill();
    const std::string frozen = pictureOf(beaters);
    EXPECT_EQ(framesSeen(0.5), 1u);
    EXPECT_EQ(pictureOf(beaters), frozen);
    drill->startDrill();
    EXPECT_EQ(framesSeen(0.5), 3u) << "resumed";

    MixSpoonNode* whisk = addStirrer(10);
    whisk->startDrill();
    whisk->pauseDrill();
    EXPECT_EQ(framesSeen(0.3), 3u) << "a plain stirrer leaves the spinning mixer alone";
    EXPECT_EQ(whisk->getSpoonSprite()->getNumberOfRunningActions(), 0u);
}

TEST_F(MixSpoonTest, TheMoveRectKeepsTheStirrerInsideAndNeedsAStartedStir) {
    MixSpoonNode* whisk = addStirrer();
    whisk->startMix(area, batter, kBatter, 1, 4, false);
    whisk->setMixMoveRect(area);
    host.drag(area.center(), Point(600, 100), 20);
    EXPECT_TRUE(area.containsPoint(whisk->getPosition())) << whisk->getPosition().x << "," << whisk->getPosition().y;

    // A single picture with a pattern: the stirrer only measures. It reports nothing, cannot be
    // dragged, and a move rect is refused with a log line.
    MixSpoonNode* lone = addStirrer(12);
    lone->setPosition(Point(320, 700));
    host.clearLog();
    lone->startMix(area, batter, kBatter, 3, 3, false);
    EXPECT_EQ(lone->getCTouch(), nullptr);
    lone->setMixMoveRect(area);
    EXPECT_TRUE(host.logContains("Assert failed"));
    EXPECT_EQ(lone->getMixMoveRect(), area);
    reports.clear();
    host.drag(Point(320, 700), Point(420, 700), 10);
    EXPECT_EQ(lone->getPosition(), Point(320, 700));
    EXPECT_TRUE(reports.empty());
}

// Leaving the screen while a touch is held stops the stir sound and takes the wobble off the batter,
// also when the bowl has gone first.
TEST_F(MixSpoonTest, LeavingTheScreenWhileStirringStopsTheSoundAndTheWobble) {
    MixSpoonNode* whisk = addStirrer();
    whisk->startMix(area, batter, kBatter, 1, 4, false);
    const Point c = area.center();
    host.touchBegin(0, c);
    for (int i = 0; i < 10; ++i) {
        host.step();
        host.touchMove(0, Point(c.x + (i % 2 ? 40.f : -40.f), c.y));
    }
    ASSERT_TRUE(AudioRecording::isLooping(kStirSound));
    ASSERT_GT(batter->getNumberOfRunningActions(), 0u);

    bowl->removeFromParent();
    bowl = nullptr;
    host.step();
    whisk->removeFromParent();
    EXPECT_FALSE(AudioRecording::isLooping(kStirSound));
    host.touchEnd(0, c);
    host.advance(1.0);
}

// On screen: the incoming picture shows at full strength over the fading batter (the batter's fade
// does not pass to it), and the batter then shows the new picture itself.
TEST_F(MixSpoonTest, OnScreenTheIncomingPictureCoversTheFadingBatterAndTakesItsPlace) {
    ASSERT_TRUE(HeadlessGL::ensure(640, 960)) << "no headless GL context";
    host.useTempResourceRoot();
    testing::writeSolidPicture(host, "mix/b0.png", 200, 120, Color4B(230, 30, 30, 255));
    testing::writeSolidPicture(host, "mix/b1.png", 200, 120, Color4B(30, 230, 30, 255));
    testing::writeSolidPicture(host, "mix/b2.png", 200, 120, Color4B(30, 30, 230, 255));
    batter->setPicture("mix/b0.png");
    batter->setCascadeOpacityEnabled(true);  // the stirrer switches it off at the first change
    const Rect box = batter->getBoundingBox();
    area = Rect(bowl->convertToWorldSpace(box.origin), box.size);
    MixSpoonNode* whisk = addStirrer();
    whisk->setPosition(Point(320, 700));  // beside the bowl, so the batter is in sight
    whisk->startMix(area, batter, "mix/b%d.png", 1, 2, false);

    auto colourAtBowl = [&] {
        host.step();
        return testing::readFrame().probe(Point(320, 400));
    };
    EXPECT_TRUE(testing::near(colourAtBowl(), Color4B(230, 30, 30, 255), 3));
    whisk->getMixer()->mixPercentCall(10.f);
    host.advance(0.4);
    EXPECT_LT(batter->getOpacity(), 80);
    EXPECT_TRUE(testing::near(colourAtBowl(), Color4B(30, 230, 30, 255), 3)) << "the new picture at full strength";
    host.advance(0.3);
    EXPECT_EQ(batter->getChildrenCount(), 0u);
    EXPECT_TRUE(testing::near(colourAtBowl(), Color4B(30, 230, 30, 255), 3));

    whisk->getMixer()->mixPercentCall(60.f);
    host.advance(0.7);
    EXPECT_TRUE(testing::near(colourAtBowl(), Color4B(30, 30, 230, 255), 3));
}

}  // namespace
}  // namespace eng
