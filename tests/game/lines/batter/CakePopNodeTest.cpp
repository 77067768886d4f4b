// The finished cake pop on real pixels: built from the recorded stick and chocolate, its saved
// ball picture (margins, no stick), the picture shown again and eaten bite by bite, the saved file
// that cannot be read, decorations that stay on the ball and sprinkles dropped onto it.
#include <cstdio>  // std::remove
#include <fstream>

#include "component/makeComponent/basicComponent/ComponentEat.h"
#include "core/ESDataManager.h"
#include "engine/base/Random.h"
#include "engine/render/ClippingNode.h"
#include "engine/render/Image.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureCache.h"
#include "framework/ActionHelper.h"
#include "framework/SingleTon.h"
#include "game/tools/ToolBaseFixture.h"
#include "lines/batter/CakePopNode.h"
#include "scene/make_utils/AddSprinkle.h"

namespace eng {
namespace {

// Flat colours tell the parts apart in a probe: the stick is blue, the ball red, and faces,
// decorations and sprinkles are green or white.
const Color4B kRed(255, 0, 0, 255), kBlue(0, 0, 255, 255), kGreen(0, 255, 0, 255), kWhite(255, 255, 255, 255);
const Point kAt(320, 520);  // where the cake pop stands

// Replaces the real stick, ball and bite pictures by plain ones of known size, so that sizes and
// single pixels show what the node has chosen and drawn.
class CakePopNodeTest : public ToolBaseTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(HeadlessGL::ensure(640, 960)) << "no headless GL context";
        ToolBaseTest::SetUp();
        // Each picture number has its own size, so the size tells which one was chosen.
        for (int n = 1; n <= 15; ++n) picture(ActionHelper::formatPattern(CakePopNode::kStickPattern, n), 10 + n, 200, kBlue);
        // The balls run from 200 x 210 for chocolate 1 to 250 x 260 for chocolate 6.
        for (int n = 1; n <= 6; ++n) picture(ActionHelper::formatPattern(CakePopNode::kBallPattern, n), 190 + 10 * n, 200 + 10 * n, kRed);
        picture("ui/eat1.png", 110, 110, kWhite);  // the bite shape
        // A saved ball can survive in two places, the texture cache and the file. Both are
        // cleared, or a test could show the picture of an earlier one.
        TextureCache::getInstance()->remove(CakePopNode::kShareKey);
        std::remove((host.writablePath() + CakePopNode::kShareName).c_str());
    }

    // Reads the whole record, changes the two indexes and writes it back, which keeps its other
    // fields. It has to run before cakePop(), as the node takes its pictures from the record when
    // it is built.
    static void record(int stick, int chocolate) {
        auto* data = SingleTon<ESDataManager>::getInstance();
        auto r = data->getDovrincakepopFood();
        r.stickIndex = stick;
        r.chocolateIndex = chocolate;
        data->setDovrincakepopFood(r);
    }

    // The scene keeps the node after this, so a test that wants it gone calls removeFromParent.
    CakePopNode* cakePop() {
        CakePopNode* node = CakePopNode::create();
        node->setPosition(kAt);
        scene->addChild(node);
        return node;
    }

    Pixels frame() {
        host.step();
        return testing::readFrame();
    }
    // Allows a small difference, since blending and scaling can shift a colour slightly.
    static bool is(const Color4B& c, const Color4B& want) { return testing::near(c, want, 8); }
};

TEST_F(CakePopNodeTest, TheStickAndTheBallFollowTheRecord) {
    struct Case {
        int stick, chocolate;
    };
    // The first and last picture of each kind and one pair in between. Stick 7 with chocolate 3
    // must give a 17 wide stick and a 220 x 230 ball.
    for (const Case& c : {Case{1, 1}, Case{7, 3}, Case{15, 6}}) {
        SCOPED_TRACE(::testing::Message() << "stick " << c.stick << ", chocolate " << c.chocolate);
        record(c.stick, c.chocolate);
        CakePopNode* node = cakePop();
        const Size ball(190.f + 10.f * c.chocolate, 200.f + 10.f * c.chocolate);
        EXPECT_EQ(node->getContentSize(), ball);
        EXPECT_EQ(node->getContentNode(), node->getBallSprite());
        EXPECT_EQ(node->getStickSprite()->getContentSize(), Size(10.f + c.stick, 200.f));
        EXPECT_EQ(node->getStickSprite()->getPosition(), Point(0, -160));
        // The ball layer at 6 is drawn over the stick at 1, so the stick shows only below the
        // ball. The probe further down therefore aims 30 below the ball's lower edge, 135 below
        // the centre for chocolate 1.
        EXPECT_EQ(node->getStickSprite()->getLocalZOrder(), 1);
        EXPECT_EQ(node->getBallLayer()->getLocalZOrder(), 6);
        EXPECT_EQ(node->getBallSprite()->getParent(), node->getBallLayer());
        EXPECT_EQ(node->getDecorationClipper()->getParent(), node->getBallLayer());
        EXPECT_EQ(node->getDecorationClipper()->getStencil()->getContentSize(), ball);
        EXPECT_EQ(node->getShareSprite(), nullptr);
        EXPECT_EQ(node->getFaceSprite(), nullptr);

        // On screen: the ball at the centre, the stick below the ball.
        const Pixels f = frame();
        EXPECT_TRUE(is(f.probe(kAt), kRed));
        EXPECT_TRUE(is(f.probe(kAt + Point(0, -ball.height / 2 - 30)), kBlue));
        node->removeFromParent();
    }
    EXPECT_EQ(SingleTon<ESDataManager>::getInstance()->getDovrincakepopFood().stickIndex, 15) << "never written";
}

TEST_F(CakePopNodeTest, FaceAndDecorationsStayOnTheBall) {
    record(2, 1);  // a 200 x 210 ball
    CakePopNode* node = cakePop();
    const std::string white = picture("face_white.png", 40, 40, kWhite);
    const std::string green = picture("face_green.png", 40, 40, kGreen);
    node->updateFace(white);
    node->updateFace(green);
    Sprite* face = node->getFaceSprite();
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->getParent(), node->getBallLayer());
    EXPECT_EQ(face->getLocalZOrder(), 3);
    EXPECT_TRUE(is(frame().probe(kAt), kGreen)) << "one face, the second picture";
    // The face is recognised by its z-order of 3 among the children of the ball layer. A second
    // updateFace must not leave the first face behind under the new one.
    size_t faces = 0;
    for (Node* child : node->getBallLayer()->getChildren()) faces += child->getLocalZOrder() == 3;
    EXPECT_EQ(faces, 1u);

    // A decoration dragged far to the right stops where its centre would leave the ball.
    node->addOther(picture("candy.png", 20, 20, kWhite));
    Node* candy = node->getBallLayer()->getChildren().back();
    EXPECT_EQ(candy->getLocalZOrder(), 10);
    host.drag(kAt, kAt + Point(60, 0), 6);
    EXPECT_NEAR(candy->getPosition().x, 60.f, 1.f) << "moves while it stays on the ball";
    // The finger goes on to 300, but the ball is 200 wide, so the decoration's centre may not pass
    // 100. The lower bound shows that it did follow for part of the way.
    host.drag(kAt + Point(60, 0), kAt + Point(300, 0), 12);
    EXPECT_LE(candy->getPosition().x, 100.f);
    EXPECT_GT(candy->getPosition().x, 60.f);
    EXPECT_TRUE(is(frame().probe(kAt + Point(candy->getPosition().x, 0)), kWhite));
}

TEST_F(CakePopNodeTest, TheSavedBallIsShownAgainAndEatenUp) {
    record(4, 2);  // a 210 x 220 ball
    CakePopNode* node = cakePop();
    node->updateFace(picture("face.png", 40, 40, kGreen));
    std::vector<std::string> written;
    node->saveImage([&](RenderTexture*, const std::string& path) { written.push_back(path); });
    // Saving hides the stick and moves the ball layer for the picture, and both must be restored
    // before the call returns. The path is reported only once a step has run, so written is
    // checked after it.
    EXPECT_TRUE(node->getStickSprite()->isVisible()) << "the stick is back right after";
    EXPECT_EQ(node->getBallLayer()->getPosition(), Point(0, 0));
    host.step();
    ASSERT_EQ(written, std::vector<std::string>{host.writablePath() + CakePopNode::kShareName});

    Image saved;
    ASSERT_TRUE(saved.load(written[0]));
    // The 210 x 220 ball gets a margin of 40 at each side and 55 at the top and bottom: 210 + 80 =
    // 290 and 220 + 110 = 330. Its centre is thus at (145, 165).
    ASSERT_EQ(saved.getWidth(), 290);
    ASSERT_EQ(saved.getHeight(), 330);
    const Pixels pic = Pixels::fromImage(saved);
    EXPECT_TRUE(is(pic.atUp(145, 165), kGreen)) << "the face at the centre";
    EXPECT_TRUE(is(pic.atUp(145, 165 + 80), kRed)) << "the ball around it";
    EXPECT_EQ(pic.atUp(10, 10).a, 0) << "transparent margins";
    // The bottom 55 rows are the margin where the stick would appear if it were drawn into the
    // picture.
    EXPECT_EQ(pic.countUp(Rect(0, 0, 290, 55), [](const Color4B& c) { return c.a > 0; }), 0u) << "no stick";

    // A fresh cake pop shows the picture in place of its own ball, over its own stick.
    record(4, 1);
    node->removeFromParent();
    // This one is built after chocolate 1 was recorded, so its own ball is 200 x 210 and differs
    // in size from the saved one.
    CakePopNode* eaten = cakePop();
    int finished = 0;
    eaten->eatFinishedCall = [&] { ++finished; };
    eaten->showShare(true);
    ASSERT_NE(eaten->getShareSprite(), nullptr);
    EXPECT_FALSE(eaten->getBallSprite()->isVisible());
    EXPECT_EQ(eaten->getShareSprite()->getTexture(), TextureCache::getInstance()->find(CakePopNode::kShareKey));
    Pixels f = frame();
    EXPECT_TRUE(is(f.probe(kAt), kGreen));
    EXPECT_TRUE(is(f.probe(kAt + Point(0, 100)), kRed)) << "the saved ball, 220 high, not the 210 one";
    // The saved picture reaches 165 below the centre but its ball only 110, so at 150 the stick
    // must show through the transparent margin.
    EXPECT_TRUE(is(f.probe(kAt + Point(0, -150)), kBlue)) << "the stick under it";

    ASSERT_EQ(eaten->getEatComponents().size(), 1u) << "made edible once";
    EXPECT_EQ(eaten->getEatComponents().at(0)->getOwner(), eaten->getShareSprite());
    // A grid of 14 by 14 taps, 20 apart, reaches past the ball on every side. The 110 wide bites
    // overlap widely, and the taps that follow the last needed bite must not report the end again.
    for (float dy = -130; dy <= 130; dy += 20)
        for (float dx = -130; dx <= 130; dx += 20) host.tap(kAt + Point(dx, dy));
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(effects().empty());
    EXPECT_EQ(effects().back(), "sound/sound1/eat.mp3");
    f = frame();
    EXPECT_FALSE(is(f.probe(kAt), kWhite)) << "bitten away";
    EXPECT_TRUE(is(f.probe(kAt + Point(0, -150)), kBlue)) << "the stick is left";

    // Shown again after a new save: the same share sprite with the file's new content.
    eaten->removeFromParent();
    CakePopNode* shown = cakePop();
    shown->showShare(false);
    EXPECT_TRUE(shown->getEatComponents().empty());
    EXPECT_TRUE(is(frame().probe(kAt), kGreen));
    CakePopNode* again = cakePop();
    again->updateFace(picture("face2.png", 40, 40, kWhite));
    // A null callback is allowed. The step after it lets the save finish before the node goes, and
    // the new file replaces the one already on show.
    again->saveImage(nullptr);
    host.step();
    again->removeFromParent();
    Sprite* share = shown->getShareSprite();
    // The sprite stays the same object, but its picture has to be read from the file again; the
    // old texture under the share key would still show the green face.
    shown->showShare(false);
    EXPECT_EQ(shown->getShareSprite(), share);
    EXPECT_TRUE(is(frame().probe(kAt), kWhite));
}

TEST_F(CakePopNodeTest, WithoutAReadableSavedPictureTheLiveBallStays) {
    record(3, 5);
    CakePopNode* missing = cakePop();
    // SetUp has removed the file, so there is nothing to show. The live ball stays visible and
    // does not become edible, although that was asked for.
    missing->showShare(true);
    EXPECT_EQ(missing->getShareSprite(), nullptr);
    EXPECT_TRUE(missing->getBallSprite()->isVisible());
    EXPECT_TRUE(missing->getEatComponents().empty());

    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // showShare reads it.
    std::ofstream(host.writablePath() + CakePopNode::kShareName) << "not a picture";
    CakePopNode* broken = cakePop();
    broken->showShare(true);
    EXPECT_TRUE(host.logContains(CakePopNode::kShareName));
    EXPECT_TRUE(broken->getBallSprite()->isVisible()) << "something left to see";
    // A failed load must leave no entry under the share key, or a later lookup would find an
    // unusable texture.
    EXPECT_EQ(TextureCache::getInstance()->find(CakePopNode::kShareKey), nullptr);
    EXPECT_TRUE(broken->getEatComponents().empty());
    EXPECT_TRUE(is(frame().probe(kAt), kRed));
}

TEST_F(CakePopNodeTest, DroppedSprinklesLieOnTheBallAndMoveWithIt) {
    record(1, 6);  // a 250 x 260 ball
    CakePopNode* node = cakePop();
    AddSprinkle* dropper = AddSprinkle::create();
    node->addSprinkle(dropper);
    // As a child of the ball sprite, the dropper moves along with the cake pop, which the second
    // half of the test relies on.
    EXPECT_EQ(dropper->getParent(), node->getBallSprite());
    dropper->caculatePos(Size(264, 356));
    dropper->setSprinklePath({picture("sprinkle.png", 8, 8, kGreen)});
    // A fixed seed makes the random places of the sprinkles the same in each run.
    Random::seedAll(3);
    // The tap lands 70 above the upper edge of the ball, and the 1.5 s give the sprinkles time to
    // come down before they are counted.
    host.tap(kAt + Point(0, 200));
    host.advance(1.5);

    const Rect ball(kAt.x - 125, kAt.y - 130, 250, 260);
    auto green = [](const Color4B& c) { return c.g > 200 && c.r < 80; };
    Pixels f = frame();
    EXPECT_GT(f.countUp(ball, green), 50u);
    // Compares the green pixels of the whole frame with those in the ball's box widened by 6 on
    // each side. Equal counts mean that no sprinkle lies farther out, while an 8 x 8 one may still
    // stick out a little at the edge.
    EXPECT_EQ(f.count(green), f.countUp(Rect(ball.origin.x - 6, ball.origin.y - 6, 262, 272), green));

    node->setPosition(kAt + Point(-100, 0));
    f = frame();
    EXPECT_GT(f.countUp(Rect(ball.origin.x - 100, ball.origin.y, 250, 260), green), 50u) << "they move with it";

    // The face is as large as the ball. The box checked next follows the move of 100 to the left
    // and is 8 smaller on each side, -100 + 8 = -92 and 250 - 16 = 234, which leaves out sprinkles
    // at the rim.
    node->updateFace(picture("face.png", 250, 260, kWhite));
    EXPECT_EQ(frame().countUp(Rect(ball.origin.x - 92, ball.origin.y + 8, 234, 244), green), 0u)
        << "the face covers them";
}

}  // namespace
}  // namespace eng
