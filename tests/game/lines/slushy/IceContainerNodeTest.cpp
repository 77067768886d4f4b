// The ice tray: the recorded mould and its cells, water growing into a cell on real pixels, the
// freeze cross-fading every cell to ice in whole seconds and the reset back to water, and emptying
// the tray by a tilt, a tap or a drag onto a point, once.
#include <string>
#include <vector>

#include "component/makeComponent/basicComponent/ComponetFade.h"
#include "core/TipsUIController.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "game/lines/slushy/SlushyNodeFixture.h"
#include "lines/slushy/IceContainerNode.h"

namespace eng {
namespace {

using testing::near;

// Pours, freezes and empties an ice tray, and judges it by the colours on screen as well as by its
// own state. Tests that read colours first swap the mould's pictures for flat ones and record the
// shape, and only then create the tray, so a pixel tells an empty cell from water or ice. Tests
// that empty the tray use showIce instead of pouring, then send it tilts, taps or drags. They
// follow the shared accelerometer switch, the hint and the events list through to the last cube.
const Point kTray(320, 480);
// The colours lie far apart, so a blend is easy to tell from both of its ends: half blue over grey
// is about (64, 64, 191), some 64 away from each in every channel.
const Color4B kGrey(128, 128, 128, 255), kBlue(0, 0, 255, 255), kWhite(255, 255, 255, 255);

// The length is compared first because the sizes are unsigned: for a text shorter than its tail
// the subtraction would wrap round to a huge start position.
bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}
// A sprite with no texture gives an empty path; the sprite pointer itself must not be null.
std::string pictureOf(const Sprite* s) { return s->getTexture() ? s->getTexture()->getPath() : std::string(); }

class IceContainerNodeTest : public SlushyNodeTest {
protected:
    // Reports a failed create with EXPECT and returns null, since a fatal ASSERT can't be used in
    // a function that returns a value.
    IceContainerNode* addTray(const Point& at = kTray) {
        tray = IceContainerNode::create();
        EXPECT_TRUE(tray);
        if (!tray) return nullptr;
        tray->setPosition(at);
        scene->addChild(tray.get());
        return tray.get();
    }
    // Pictures of known colours for the mould: a grey tray, blue water and white ice in its cells.
    void ownMouldPictures(int shape) {
        useOwnPictures();
        // The cell pictures are 100 wide, so full-grown water or ice reaches 50 to each side of a
        // cell's centre. Points that tests sample around a cell depend on this size.
        ownPicture(IceContainerNode::mouldPath(shape), 380, 200, kGrey);
        ownPicture(IceContainerNode::waterPath(shape), 100, 80, kBlue);
        ownPicture(IceContainerNode::icePath(shape), 100, 80, kWhite);
    }
    // Adds the cell's offset without turning it, so the point is exact only while the tray is
    // upright. Colours are read only then; on a tilted tray the point serves just as a place to
    // tap.
    Point cellOnScreen(int i) const { return TestHost::worldAnchor(tray.get()) + tray->getCellPositions()[i]; }
    Node* tiltTip() const { return TipsUIController::getInstance()->getTipNode(TipsUIController::kTipAccelerate); }

    RefPtr<IceContainerNode> tray;
};

TEST_F(IceContainerNodeTest, TheTrayFollowsTheRecordedMouldAndFallsBackToTheDefaultOnAnUnknownOne) {
    struct Case {
        int recorded;
        int mould;
        bool logged;
    };
    // Covers both ends of the valid range, 1 and 6, and the numbers just outside it. Those outside
    // must give mould 3 and a single log line.
    for (const Case c : {Case{1, 1, false}, Case{4, 4, false}, Case{6, 6, false}, Case{0, 3, true},
                         Case{7, 3, true}, Case{-1, 3, true}}) {
        SCOPED_TRACE("recorded ice shape " + std::to_string(c.recorded));
        host.clearLog();
        setIceShape(c.recorded);
        RefPtr<IceContainerNode> t = IceContainerNode::create();
        ASSERT_TRUE(t);
        EXPECT_TRUE(endsWith(pictureOf(t->getMould()), "mould_" + std::to_string(c.mould) + ".png"));
        EXPECT_EQ(t->getContentSize(), Size(380, 200)) << "the mould picture is the tray's size";
        // Moulds count from 1 and table rows from 0, so mould 3 reads row 2.
        const auto& row = IceContainerNode::kCellTable[c.mould - 1];
        EXPECT_EQ(t->getCellPositions(), std::vector<Point>(row.begin(), row.end()));
        EXPECT_EQ(t->getIcePath(), "res/dovrin_slushy/ice/blender_ice" + std::to_string(c.mould) + ".png");
        EXPECT_EQ(host.countLog("is not a mould"), c.logged ? 1 : 0);
        EXPECT_FALSE(host.logContains("missing picture")) << "every mould has its pictures";
    }
}

TEST_F(IceContainerNodeTest, WaterGrowsIntoItsCellOverTwoPointFourSecondsAndTheFourthMouldFadesItIn) {
    ASSERT_FALSE(HasFatalFailure());
    for (const int shape : {3, 4}) {
        SCOPED_TRACE("mould " + std::to_string(shape));
        ownMouldPictures(shape);
        setIceShape(shape);
        addTray();
        // The second point lies 40 from the centre, inside the full reach of 50 but outside the 25
        // that a half-grown cell covers. That tells growing from fading at half time.
        const Point centre = cellOnScreen(1), nearEdge = centre + Point(40, 0);
        tray->pourWaterIn(1);
        EXPECT_TRUE(near(colourAt(centre), kGrey)) << "nothing at first";
        host.advance(1.2);
        const Color4B half = colourAt(centre);
        if (shape == 4) {
            EXPECT_FALSE(near(half, kBlue, 20)) << "half-way through the fade";
            EXPECT_FALSE(near(half, kGrey, 20));
            EXPECT_TRUE(near(colourAt(nearEdge), half, 4)) << "the whole cell fades together";
        } else {
            EXPECT_TRUE(near(half, kBlue)) << "half-grown, the middle is water";
            EXPECT_TRUE(near(colourAt(nearEdge), kGrey)) << "but not the edge of the cell yet";
        }
        // 1.2 + 1.25 = 2.45 s, just past the 2.4 s the water needs.
        host.advance(1.25);
        EXPECT_TRUE(near(colourAt(centre), kBlue));
        EXPECT_TRUE(near(colourAt(nearEdge), kBlue)) << "full-grown";
        EXPECT_TRUE(near(colourAt(cellOnScreen(0)), kGrey)) << "only the poured cell";
        tray->removeFromParent();
    }
}

TEST_F(IceContainerNodeTest, AFreezeCrossFadesEveryCellToIceInWholeSecondsAndAResetBringsTheWaterBack) {
    ASSERT_FALSE(HasFatalFailure());
    ownMouldPictures(3);
    setIceShape(3);
    addTray();
    for (int i = 0; i < IceContainerNode::kCellCount; ++i) tray->pourWaterIn(i);
    tray->pourWaterIn(2);  // the same cell twice: a second water picture there
    host.advance(2.5);
    ASSERT_EQ(tray->getCells().size(), 6u);

    // Reset with no freeze running: the water stays as it is.
    tray->resetFreeze();
    for (int i = 0; i < IceContainerNode::kCellCount; ++i) EXPECT_TRUE(near(colourAt(cellOnScreen(i)), kBlue)) << i;

    // The fraction is dropped, not rounded: 10.7 gives 10 s, where rounding would give 11.
    tray->freeze(10.7f);
    EXPECT_EQ(tray->getFadeCount(), 6u) << "both water pictures of the doubled cell fade";
    // The cast gives null both when no component has this key and when it is of another type, so
    // the check has to come before the duration is read.
    auto* fade = dynamic_cast<ComponetFade*>(tray->getCells()[0]->getComponent("cFade"));
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(fade->getFadeDuration(), 10);
    EXPECT_TRUE(near(colourAt(cellOnScreen(0)), kBlue)) << "the water still shows at the start";
    host.advance(5.0);
    const Color4B mid = colourAt(cellOnScreen(0));
    EXPECT_FALSE(near(mid, kBlue, 30));
    EXPECT_FALSE(near(mid, kWhite, 30));
    host.advance(4.4);
    EXPECT_FALSE(near(colourAt(cellOnScreen(0)), kWhite, 3)) << "not ice yet at 9.5 s";
    // Brings the total to 5.0 + 4.4 + 0.6 = 10 s. A fade that ran for the full 10.7 s would still
    // have 0.7 s to go.
    host.advance(0.6);
    for (int i = 0; i < IceContainerNode::kCellCount; ++i)
        EXPECT_TRUE(near(colourAt(cellOnScreen(i)), kWhite)) << "cell " << i << " is ice after 10 s, not 10.7";

    // A bad freeze is undone: water at full opacity, no fades left on the cells.
    tray->resetFreeze();
    EXPECT_EQ(tray->getFadeCount(), 0u);
    for (const RefPtr<Sprite>& cell : tray->getCells()) {
        EXPECT_EQ(cell->getOpacity(), 255);
        EXPECT_TRUE(cell->getComponentKeys().empty());
        EXPECT_TRUE(cell->getChildren().empty()) << "no water overlay left behind";
    }
    for (int i = 0; i < IceContainerNode::kCellCount; ++i) EXPECT_TRUE(near(colourAt(cellOnScreen(i)), kBlue)) << i;

    // Stopped half-way and frozen again later: the second freeze runs its full time.
    tray->freeze(10.f);
    host.advance(3.0);
    tray->resetFreeze();
    EXPECT_TRUE(near(colourAt(cellOnScreen(0)), kBlue));
    tray->freeze(10.f);
    // Had the second freeze gone on from the 3 s already spent, the cell would have been ice after
    // 7 s. Not being white at 9.5 s shows that it began from nothing.
    host.advance(9.5);
    EXPECT_FALSE(near(colourAt(cellOnScreen(0)), kWhite, 3));
    host.advance(0.6);
    EXPECT_TRUE(near(colourAt(cellOnScreen(0)), kWhite));
    // This log line would mean that the reset had left the earlier freeze in place.
    EXPECT_FALSE(host.logContains("already freezing"));
}

// The frozen tray of the blending screen, emptied by a tilt or by a tap on the tray.
TEST_F(IceContainerNodeTest, ATiltOrATapEmptiesTheFrozenTrayOnceCubeByCube) {
    ASSERT_FALSE(HasFatalFailure());
    // Both ways of ending the tilt must lead to the same turn, callback and cube timing, so they
    // share all the checks that follow.
    for (const bool byTap : {false, true}) {
        SCOPED_TRACE(byTap ? "by a tap" : "by a tilt");
        events.clear();
        addTray();
        tray->showIce();
        ASSERT_EQ(tray->getCells().size(), 5u);
        EXPECT_TRUE(endsWith(pictureOf(tray->getCells()[4].get()), "mould_ice3.png"));
        tray->showRotateCallback(-10.f, mark("emptied"));

        ASSERT_NE(tiltTip(), nullptr);
        EXPECT_EQ(tiltTip()->getParent(), scene);
        // The hint is a child of the scene and not of the tray, so it stands 200 to the left in
        // scene coordinates and doesn't turn with the tray.
        EXPECT_EQ(tiltTip()->getPosition(), kTray + Point(-200, 0));
        EXPECT_EQ(tiltTip()->getLocalZOrder(), 100);
        EXPECT_TRUE(Accelerometer::isEnabled());

        // The tray turns by 90 degrees times the reading: -0.05 gives -4.5, short of the -10
        // passed above, while the later -0.2 stands for -18, beyond it.
        tiltTo(-0.05);
        EXPECT_NEAR(tray->getRotation(), -4.5f, 0.01f) << "the tray follows the device";
        ASSERT_NE(tiltTip(), nullptr) << "not ended by a small tilt";
        if (byTap)
            host.tap(cellOnScreen(1));
        else
            tiltTo(-0.2);
        EXPECT_EQ(tiltTip(), nullptr) << "the hint goes when the tilt ends";
        EXPECT_FALSE(Accelerometer::isEnabled());
        EXPECT_TRUE(events.empty());

        // Copies the positions before the cubes move, so that each slide can be measured from its
        // own start.
        std::vector<Point> start;
        for (const RefPtr<Sprite>& cube : tray->getCells()) start.push_back(cube->getPosition());
        // The closing turn to -16 degrees takes 0.5 s. The checks at 0.45 s and 0.55 s stand on
        // either side of its end, where the callback comes.
        host.advance(0.45);
        EXPECT_TRUE(events.empty()) << "the tray is still turning";
        host.advance(0.1);
        EXPECT_FLOAT_EQ(tray->getRotation(), -16.f);
        EXPECT_EQ(events, std::vector<std::string>{"emptied"}) << "called as the cubes start, not after";
        // From the end of the turn (0.5 s): cube i slides 100 to the left and fades in 0.2 s, from i x 0.6 s.
        const auto& cubes = tray->getCells();
        // 0.25 s after the turn: the first cube finished at 0.2 s, and the second doesn't start
        // until 0.6 s.
        host.advance(0.2);
        EXPECT_EQ(cubes[0]->getOpacity(), 0);
        EXPECT_EQ(cubes[0]->getPosition(), start[0] + Point(-100, 0));
        EXPECT_EQ(cubes[1]->getOpacity(), 255);
        host.advance(2.1);  // 2.35 s after the turn
        EXPECT_EQ(cubes[3]->getOpacity(), 0);
        EXPECT_EQ(cubes[4]->getOpacity(), 255) << "the last cube starts 2.4 s after the first";
        EXPECT_EQ(cubes[4]->getPosition(), start[4]);
        host.advance(0.3);  // 2.65 s
        EXPECT_EQ(cubes[4]->getOpacity(), 0) << "and has gone 2.6 s after the turn";
        EXPECT_EQ(cubes[4]->getPosition(), start[4] + Point(-100, 0));

        // Ended once: a tap, or another tool switching the accelerometer on, does nothing more.
        host.tap(cellOnScreen(1));
        // With the sensor on again, a reading of -0.9 would mean -81 degrees to a tray that still
        // listened. Staying at -16 shows that it has let go.
        Accelerometer::setEnabled(true);
        tiltTo(-0.9);
        host.advance(1.0);
        EXPECT_EQ(count("emptied"), 1);
        EXPECT_FLOAT_EQ(tray->getRotation(), -16.f);
        // The switch is shared by everything, so it is put back; otherwise the next pass would
        // find it on before its tray had asked for it.
        Accelerometer::setEnabled(false);
        tray->removeFromParent();
    }
}

TEST_F(IceContainerNodeTest, DraggedOntoItsPointTheTrayTiltsToSixteenDegreesAndEmpties) {
    ASSERT_FALSE(HasFatalFailure());
    addTray(Point(200, 300));
    tray->showIce();
    const Point target(420, 620);
    // The first release, at (250, 350), is about 319 from the target and outside the 100 allowed.
    // The second is 10 off on each axis, about 14 away, and counts as a hit.
    tray->setMoveToTargetTriggerDistance(100.f);
    tray->setPourWorldPoint(target, mark("emptied"));

    // Released too far from the point: back to where it stood, nothing poured.
    host.drag(Point(200, 300), Point(250, 350), 10, TestHost::kFrame, 0.1);
    host.advance(0.5);
    EXPECT_EQ(tray->getPosition(), Point(200, 300));
    EXPECT_FALSE(Accelerometer::isEnabled());
    EXPECT_EQ(tiltTip(), nullptr);

    host.drag(Point(200, 300), target - Point(10, 10), 10, TestHost::kFrame, 0.1);
    host.advance(0.35);
    EXPECT_EQ(tray->getPosition(), target) << "glided onto the point";
    ASSERT_NE(tiltTip(), nullptr);
    EXPECT_EQ(tiltTip()->getPosition(), target + Point(-200, 0));
    EXPECT_TRUE(Accelerometer::isEnabled());
    tiltTo(-0.1);
    EXPECT_NEAR(tray->getRotation(), -9.f, 0.01f);
    EXPECT_TRUE(events.empty());
    // The reading alone would give 90 x -0.2 = -18 degrees, but the tray stops at -16, and does so
    // without any time passing.
    tiltTo(-0.2);
    EXPECT_FLOAT_EQ(tray->getRotation(), -16.f) << "the drag variant tilts to -16 degrees";
    host.advance(0.55);
    EXPECT_EQ(events, std::vector<std::string>{"emptied"});
    // 3.55 s after the tilt ended, which outlasts the last cube: it starts 2.4 s after the
    // emptying begins and takes 0.2 s.
    host.advance(3.0);
    for (const RefPtr<Sprite>& cube : tray->getCells()) EXPECT_EQ(cube->getOpacity(), 0);
}

TEST_F(IceContainerNodeTest, PouringIntoACellThatIsNotThereIsRefused) {
    ASSERT_FALSE(HasFatalFailure());
    addTray();
    // Valid cells are 0 to 4, so 5 is the first one past the end. Each refused call adds one log
    // line and no picture, and the test runs on.
    for (const int cell : {-1, 5, 99}) tray->pourWaterIn(cell);
    EXPECT_TRUE(tray->getCells().empty());
    EXPECT_EQ(host.countLog("Assert failed: pourWaterIn"), 3);
    tray->freeze(10.f);
    EXPECT_EQ(tray->getFadeCount(), 0u) << "an empty tray has nothing to freeze";
}

}  // namespace
}  // namespace eng
