// Frame animations on sprites: timing of each frame, the last frame staying, content size following.
#include "Render2Fixture.h"
#include "engine/actions/Actions.h"
#include "engine/render/FrameAnimation.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrame.h"

using namespace eng;
using render2::Render2Test;

namespace {

// Runs frame animations on sprites in fixed time steps and compares the picture, rect or content
// size after the steps with an expected sequence. The fixture writes the pictures first; each test
// then puts its node in the scene, starts the action and lets the host's steps drive it. Most
// sequences are recorded as file names taken from the current texture's path, so a test reads as a
// list of pictures over time.
class FrameAnimationTest : public Render2Test {
protected:
    void SetUp() override {
        Render2Test::SetUp();
        // The four pictures differ in size as well as colour, so the content size alone tells
        // which one is showing.
        writeSolid("f0.png", 10, 10, Color4B(255, 0, 0, 255));
        writeSolid("f1.png", 20, 10, Color4B(0, 255, 0, 255));
        writeSolid("f2.png", 30, 30, Color4B(0, 0, 255, 255));
        writeSolid("start.png", 5, 5, Color4B(255, 255, 255, 255));
    }

    // The picture the sprite shows now, by file name.
    static std::string shown(Sprite* s) {
        // A sprite blanked by a missing picture has no texture to ask for a path.
        if (!s->getTexture()) return "";
        const std::string& p = s->getTexture()->getPath();
        // Without a slash find_last_of() returns npos, and npos + 1 wraps to 0, which keeps the
        // whole name.
        return p.substr(p.find_last_of('/') + 1);
    }

    // Steps at dt and records the shown picture after each step.
    std::vector<std::string> record(Sprite* s, int steps, double dt) {
        std::vector<std::string> out;
        for (int i = 0; i < steps; ++i) {
            // The picture is read after the step, so entry 0 is what the first step shows, not the
            // starting picture.
            host.step(dt);
            out.push_back(shown(s));
        }
        return out;
    }
};

TEST_F(FrameAnimationTest, EachFrameFromItsTimeAndTheLastStays) {
    struct Case {
        double dt;
        float delay;
        int stepsPerFrame;
    };
    // Binary steps, and the game's 1/60 where 5 frames must make exactly one delay of 1/12.
    for (Case c : {Case{1.0 / 16.0, 0.25f, 4}, Case{1.0 / 60.0, 1.f / 12.f, 5}}) {
        Sprite* s = Sprite::create("start.png");
        scene->addChild(s);
        auto* anim = FrameAnimation::create({"f0.png", "f1.png", "f2.png"}, c.delay);
        EXPECT_FLOAT_EQ(anim->getDuration(), 3 * c.delay);
        s->runAction(anim);
        EXPECT_EQ(shown(s), "start.png") << "nothing changes before the first step";

        int k = c.stepsPerFrame;
        // Four steps more than the frames need, to see that the last picture stays. With k = 4
        // that is 16 steps: 0 to 3 show f0, 4 to 7 f1, and 8 to 15 f2.
        auto seen = record(s, 3 * k + 4, c.dt);
        std::vector<std::string> expected;
        for (int i = 0; i < 3 * k + 4; ++i) expected.push_back(i < k ? "f0.png" : i < 2 * k ? "f1.png" : "f2.png");
        EXPECT_EQ(seen, expected) << "dt " << c.dt;
        EXPECT_EQ(s->getNumberOfRunningActions(), 0u) << "done after n x delay";
        EXPECT_EQ(s->getContentSize(), Size(30.f, 30.f));
        // Leaves the scene without this sprite before the next case adds its own.
        s->removeFromParent();
    }
}

TEST_F(FrameAnimationTest, ContentSizeFollowsEachPicture) {
    Sprite* s = Sprite::create("start.png");
    scene->addChild(s);
    s->runAction(FrameAnimation::create({"f0.png", "f1.png", "f2.png"}, 0.25f));
    const double dt = 1.0 / 16.0;
    // One step puts up the first picture. Each advance of 0.25 is then four steps of 1/16, one
    // whole delay, and moves on by one picture.
    host.step(dt);
    EXPECT_EQ(s->getContentSize(), Size(10.f, 10.f));
    host.advance(0.25, dt);
    EXPECT_EQ(s->getContentSize(), Size(20.f, 10.f));
    host.advance(0.25, dt);
    EXPECT_EQ(s->getContentSize(), Size(30.f, 30.f));
}

TEST_F(FrameAnimationTest, RepeatsRestartFromFrameZeroAndReverseRunsBackwards) {
    Sprite* s = Sprite::create("start.png");
    scene->addChild(s);
    auto* anim = FrameAnimation::create({"f0.png", "f1.png", "f2.png"}, 0.25f);
    // The reversed copy is made from the same action that runs first, so reverse() must leave the
    // original's order alone.
    s->runAction(Sequence::create(anim, anim->reverse()));
    // Six frames of 0.25 fill the first six steps. f2 comes twice in a row because it ends the
    // forward run and opens the reversed one; the other six steps stay on f0.
    auto seen = record(s, 12, 0.25);
    EXPECT_EQ(seen, (std::vector<std::string>{"f0.png", "f1.png", "f2.png", "f2.png", "f1.png", "f0.png", "f0.png",
                                              "f0.png", "f0.png", "f0.png", "f0.png", "f0.png"}));

    Sprite* r = Sprite::create("start.png");
    scene->addChild(r);
    // Two rounds of two frames fill four steps. The fifth checks that the end rests on f1 instead
    // of wrapping round to f0.
    r->runAction(Repeat::create(FrameAnimation::create({"f0.png", "f1.png"}, 0.25f), 2));
    EXPECT_EQ(record(r, 5, 0.25),
              (std::vector<std::string>{"f0.png", "f1.png", "f0.png", "f1.png", "f1.png"}));
}

TEST_F(FrameAnimationTest, SpriteFramesSetTheirRects) {
    // The colour changes at x = 10, the border between the two frames' rects, which are 10 and 30
    // wide.
    writePicture("sheet.png", 40, 20, [](int x, int) { return x < 10 ? Color4B(255, 0, 0, 255) : Color4B(0, 0, 255, 255); });
    Sprite* sheet = Sprite::create("sheet.png");
    Texture* tex = sheet->getTexture();
    ASSERT_NE(tex, nullptr);
    SpriteFrame* a = SpriteFrame::create(tex, Rect(0, 0, 10, 20));
    SpriteFrame* b = SpriteFrame::create(tex, Rect(10, 0, 30, 20));
    Sprite* s = Sprite::create("start.png");
    scene->addChild(s);
    s->runAction(FrameAnimation::createWithFrames({a, b}, 0.5f));
    host.step(0.25);
    EXPECT_EQ(s->getTextureRect(), Rect(0, 0, 10, 20));
    EXPECT_EQ(s->getContentSize(), Size(10.f, 20.f));
    // Two steps of 0.25 make up one delay of 0.5, so the second frame is due.
    host.advance(0.5, 0.25);
    EXPECT_EQ(s->getTextureRect(), Rect(10, 0, 30, 20));
    EXPECT_EQ(s->getContentSize(), Size(30.f, 20.f));
}

TEST_F(FrameAnimationTest, AMissingPictureBlanksTheSpriteAndTheAnimationGoesOn) {
    Sprite* s = Sprite::create("start.png");
    scene->addChild(s);
    s->runAction(FrameAnimation::create({"f0.png", "gone.png", "f2.png"}, 0.25f));
    // The sprite loses its texture for the middle frame only, and f2 still comes at its usual
    // time.
    EXPECT_EQ(record(s, 3, 0.25), (std::vector<std::string>{"f0.png", "", "f2.png"}));
    EXPECT_EQ(host.countLog("missing picture: gone.png"), 1);
}

TEST_F(FrameAnimationTest, NonSpriteTargetIsLoggedAndUntouched) {
    Node* n = Node::create();
    scene->addChild(n);
    n->runAction(FrameAnimation::create({"f0.png"}, 0.1f));
    // Runs well past the 0.1 duration, so the action goes through its whole life on a target that
    // cannot show pictures.
    host.advance(0.2);
    EXPECT_TRUE(host.logContains("Assert failed: FrameAnimation needs a Sprite target"));
}

}  // namespace
