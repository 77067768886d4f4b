// The hint controller with the generated hint pictures: one remembered hint per kind, which show
// operations take the earlier hint of their kind off the screen and which leave it behind, the
// removals, the stir hint's dependence on its picture, and the hints' animations.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>

#include "GameUiFixture.h"
#include "core/TipsUIController.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

namespace eng {
namespace {

using Tips = TipsUIController;

// Gives each test a fresh parent node for its hints, so the children count of that node tells how
// many hints are on the screen.
class TipsTest : public GameUiTest {
protected:
    void SetUp() override {
        GameUiTest::SetUp();
        // GTEST_SKIP in the base class returns only from the base SetUp. Without this check the
        // code below would use a scene that was never created.
        if (IsSkipped()) return;
        parent = Node::create();
        scene->addChild(parent);
    }
    static Tips* tips() { return SingleTon<TipsUIController>::getInstance(); }
    // Returns an empty string for a node that is no sprite or has no texture, so a comparison with
    // a picture name then fails instead of crashing.
    static std::string picture(Node* n) {
        auto* s = dynamic_cast<Sprite*>(n);
        return s && s->getTexture() ? s->getTexture()->path() : "";
    }
    // Texture paths may carry the resource root in front, so only the tail is compared. The size
    // test comes first because the subtraction would wrap around for a string shorter than the
    // tail.
    static bool endsWith(const std::string& s, const std::string& tail) {
        return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
    }
    Node* parent = nullptr;
};

// One show operation and what it must produce. kind is the slot, 0 to 3, in which the controller
// remembers the hint, and removesEarlier tells whether a second call takes the first hint off its
// parent.
struct ShowCase {
    const char* name;
    std::function<Node*(Node*)> show;
    int kind;
    const char* picture;
    int z;
    bool removesEarlier;
};

const Point kFrom(100, 200);
const Point kTo(300, 200);

// Several operations share a slot: both stir hints use 1, the tilt and down arrows 2, the move and
// press hints 3. The operations of slots 1 and 3 leave the earlier hint on the screen. The lambdas
// fetch the controller only when called, so building the table does not need it.
const ShowCase kShowCases[] = {
    {"click", [](Node* n) { return Tips::getInstance()->showClickTip(n, kFrom); }, 0, "ui/other/finger1.png", 999,
     true},
    {"move", [](Node* n) { return Tips::getInstance()->showMoveTip(n, kFrom, kTo); }, 3, "ui/other/finger2_0.png", 99,
     false},
    {"moveBezel", [](Node* n) { return Tips::getInstance()->showMoveTipBezel(n, kFrom, kTo); }, 3,
     "ui/other/finger2_0.png", 99, false},
    {"press", [](Node* n) { return Tips::getInstance()->showPressTip(n, kFrom, kTo); }, 3, "ui/other/finger1.png", 99,
     false},
    {"accelerate", [](Node* n) { return Tips::getInstance()->showAccelerateTip(n, kFrom, false); }, 2,
     "ui/other/arrows1.png", INT_MAX, true},
    {"down", [](Node* n) { return Tips::getInstance()->showDownTip(n, kFrom); }, 2, "ui/other/down.png", INT_MAX, true},
    {"mix90", [](Node* n) { return Tips::getInstance()->showMixTip90Degree(n, kFrom); }, 1, "ui/other/arrows2.png",
     INT_MAX, false},
    {"mix45", [](Node* n) { return Tips::getInstance()->showMixTip45Degree(n, kFrom); }, 1, "ui/other/rotate.png",
     INT_MAX, false},
};

// Each show operation twice in a row: the picture, z-order and kind of the hint, and how many hints
// stay on the screen. removeAllTips then takes off only the remembered one.
TEST_F(TipsTest, ShowingAKindTwiceReplacesOrLeavesTheEarlierHintAsEachOperationDoes) {
    for (const ShowCase& c : kShowCases) {
        SCOPED_TRACE(c.name);
        // Clears away the hint which the previous case may have left behind, since the controller
        // no longer remembers it and cannot remove it.
        parent->removeAllChildren();
        Node* first = c.show(parent);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->getParent(), parent);
        EXPECT_EQ(first->getPosition(), kFrom);
        EXPECT_EQ(first->getLocalZOrder(), c.z);
        EXPECT_TRUE(endsWith(picture(first), c.picture)) << picture(first);
        EXPECT_EQ(first->getNumberOfRunningActions(), std::string(c.name) == "mix45" ? 0u : 1u)
            << "every hint but the still stir picture is animated";
        EXPECT_EQ(tips()->getTipNode(c.kind), first);

        // A replacing operation may drop the last reference to the first hint; this one keeps it
        // alive so that its parent can still be read below.
        RefPtr<Node> keepFirst(first);
        Node* second = c.show(parent);
        EXPECT_EQ(tips()->getTipNode(c.kind), second);
        EXPECT_EQ(parent->getChildrenCount(), c.removesEarlier ? 1u : 2u);
        EXPECT_EQ(first->getParent() != nullptr, !c.removesEarlier);

        tips()->removeAllTips();
        EXPECT_EQ(second->getParent(), nullptr);
        EXPECT_EQ(parent->getChildrenCount(), c.removesEarlier ? 0u : 1u) << "an orphaned hint stays where it is";
        for (int kind = 0; kind < 4; ++kind) EXPECT_EQ(tips()->getTipNode(kind), nullptr);
    }
}

TEST_F(TipsTest, KindsAreIndependentAndTheDownArrowTakesOverFromTheTiltArrow) {
    Node* click = tips()->showClickTip(parent, kFrom);
    Node* move = tips()->showMoveTip(parent, kFrom, kTo);
    Node* tilt = tips()->showAccelerateTip(parent, kFrom, true);
    EXPECT_TRUE(static_cast<Sprite*>(tilt)->isFlippedX()) << "mirrored on request";
    RefPtr<Node> keepTilt(tilt);
    // The down arrow uses the same slot as the tilt arrow, 2, and so replaces it. For the same
    // reason removeAccelerateTip at the end of the test takes the down arrow away.
    Node* down = tips()->showDownTip(parent, kTo);
    EXPECT_EQ(tilt->getParent(), nullptr) << "the tilt arrow disappears";
    EXPECT_EQ(tips()->getTipNode(2), down);
    EXPECT_EQ(click->getParent(), parent);
    EXPECT_EQ(move->getParent(), parent);

    tips()->removeTipNode(1);  // no stir hint: nothing happens
    // The click, move and down hints are left; the tilt arrow has already gone.
    EXPECT_EQ(parent->getChildrenCount(), 3u);

    tips()->removeMoveTip();
    EXPECT_EQ(move->getParent(), nullptr);
    tips()->removeClickTip();
    EXPECT_EQ(click->getParent(), nullptr);
    tips()->removeAccelerateTip();
    EXPECT_EQ(parent->getChildrenCount(), 0u);
}

TEST_F(TipsTest, HintsWhoseSceneHasGoneAreReleasedByTheNextRemoval) {
    Node* screen = Node::create();
    scene->addChild(screen);
    Node* hint = tips()->showClickTip(screen, kFrom);
    host.step();
    // The count is taken while the hint is on its screen, so the checks below need only compare
    // against it, whatever other sprites exist.
    const size_t sprites = Ref::liveCountOf<Sprite>();

    screen->removeFromParent();  // the screen goes, and with it the hint's place on it
    host.step();
    EXPECT_EQ(Ref::liveCountOf<Sprite>(), sprites) << "the table keeps the hint alive";
    // The controller owns a reference of its own, so the remembered hint remains valid without a
    // parent, and removeAllTips has to cope with such a hint.
    EXPECT_EQ(tips()->getTipNode(0), hint);
    EXPECT_EQ(hint->getParent(), nullptr);

    tips()->removeAllTips();
    host.step();
    EXPECT_EQ(Ref::liveCountOf<Sprite>(), sprites - 1) << "released by the removal";
}

// Without "ui/other/arrows2.png" the stir hint shows nothing, and the stir hint shown before stays.
TEST_F(TipsTest, StirHintNeedsItsPicture) {
    host.useTempResourceRoot();  // a root without any hint picture
    // The 45 degree hint is created and added even without its picture; only the 90 degree one
    // depends on its file. When that one returns null it must leave slot 1 untouched.
    Node* still = tips()->showMixTip45Degree(parent, kFrom);
    EXPECT_EQ(tips()->showMixTip90Degree(parent, kTo), nullptr);
    EXPECT_EQ(parent->getChildrenCount(), 1u);
    EXPECT_EQ(tips()->getTipNode(1), still);
}

TEST_F(TipsTest, AnimationsMoveRockAndTurnTheHints) {
    Node* move = tips()->showMoveTip(parent, kFrom, kTo);
    Node* down = tips()->showDownTip(parent, kTo);
    Node* stir = tips()->showMixTip90Degree(parent, Point(320, 480));
    // The press hint takes over slot 3 from the move hint but leaves it on the screen, so both can
    // be watched side by side.
    Node* press = tips()->showPressTip(parent, kFrom, kTo);
    EXPECT_FLOAT_EQ(press->getRotation(), -100.f);
    // Times below count from this step and add up: 0.2, 0.4, 0.5, 0.6 and 0.7 s. The press hint
    // arrives at 0.4 s, stays there for 0.3 s and is back at 0.7 s; the move hint arrives at 0.5
    // s.
    host.step();  // every action takes its first step
    host.advance(0.2);
    EXPECT_EQ(down->getPosition(), kTo + Point(0, -60));
    EXPECT_FLOAT_EQ(stir->getRotation(), 60.f);
    host.advance(0.2);
    EXPECT_EQ(press->getPosition(), kTo);
    EXPECT_FLOAT_EQ(press->getScale(), 0.75f);
    host.advance(0.1);
    EXPECT_EQ(move->getPosition(), kTo);
    EXPECT_TRUE(move->isVisible());
    host.advance(0.1);
    EXPECT_EQ(down->getPosition(), kTo) << "back after its 0.4 s wait";
    host.advance(0.1);
    EXPECT_LT(press->getPosition().distance(kFrom), 0.01f) << "jumps back after 0.3 s";
    EXPECT_FLOAT_EQ(press->getScale(), 1.f);

    // The tap hint flips between its two frames every 0.2 s.
    Node* click = tips()->showClickTip(parent, kFrom);
    host.step();
    // A new tap hint shows finger1.png until its animation takes its first step. That is why this
    // is read after the step and finds finger2_0.png, unlike the picture in the table of show
    // operations.
    const std::string frame0 = picture(click);
    host.advance(0.2);
    const std::string frame1 = picture(click);
    EXPECT_TRUE(endsWith(frame0, "ui/other/finger2_0.png")) << frame0;
    EXPECT_TRUE(endsWith(frame1, "ui/other/finger2_1.png")) << frame1;
}

}  // namespace
}  // namespace eng
