// The sprinkle dropper on real pixels: the column scan of a drawn surface, the band a tap must hit,
// where the sprinkles land and in which waves, and the taps that drop nothing.
#include <cmath>

#include "engine/base/Random.h"
#include "engine/render/Image.h"
#include "engine/render/RenderTexture.h"
#include "engine/ui/Button.h"
#include "game/scene/make_utils/DecorationFixture.h"
#include "scene/make_utils/PicHelp.h"

namespace eng {
namespace {

// The surface: a 200 x 200 picture, red where 21 < y <= top(x) (y up) for columns 30 to 169,
// transparent elsewhere.
constexpr int kSide = 200;
int topOf(int x) { return 100 + x / 4; }
bool opaqueColumn(int x) { return x >= 30 && x < 170; }
constexpr int kBottom = 21;

class AddSprinkleTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(HeadlessGL::ensure(640, 960)) << "no headless GL context";
        host.useTempResourceRoot();
        AudioRecording::install(false);
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
        host.step();
        blue = testing::writeSolidPicture(host, "blue.png", 6, 6, Color4B(0, 0, 255, 255));
        green = testing::writeSolidPicture(host, "green.png", 4, 8, Color4B(0, 255, 0, 255));
    }

    // A surface sprite centred at (320, 400) (lower-left corner at (220, 300)) with a measured
    // dropper of the two sprinkle pictures.
    AddSprinkle* surface(const std::function<bool(int x, int yUp)>& opaque) {
        const std::string name = "surface" + std::to_string(++surfaces) + ".png";
        testing::writePicture(host, name, kSide, kSide, [&](int x, int y) {
            return opaque(x, kSide - 1 - y) ? Color4B(255, 0, 0, 255) : Color4B(0, 0, 0, 0);
        });
        Sprite* picture = Sprite::create(name);
        picture->setPosition(Point(320, 400));
        scene->addChild(picture, 1);
        AddSprinkle* dropper = AddSprinkle::create();
        picture->addChild(dropper);
        dropper->sprinkleCall = [this](Touch*) { ++calls; };
        dropper->caculatePos(Size(kSide, kSide));
        dropper->setSprinklePath({blue, green});
        return dropper;
    }
    AddSprinkle* slope() {
        return surface([](int x, int y) { return opaqueColumn(x) && y + 1 > kBottom && y + 1 <= topOf(x); });
    }
    // A tap at a point of the surface's own space.
    void tapAt(const Point& local) { host.tap(local + Point(220, 300)); }

    TestHost host;
    Scene* scene = nullptr;
    std::string blue, green;
    int calls = 0;
    int surfaces = 0;
};

TEST_F(AddSprinkleTest, TheScanKeepsTheUpperAndLowerEdgeOfEachColumnsOpaquePart) {
    AddSprinkle* dropper = slope();
    ASSERT_EQ(dropper->getTopEdges().size(), static_cast<size_t>(kSide));
    ASSERT_EQ(dropper->getBottomEdges().size(), static_cast<size_t>(kSide));
    for (int x : {0, 29, 30, 100, 169, 170, 199}) {
        SCOPED_TRACE(x);
        EXPECT_EQ(dropper->getTopEdges()[static_cast<size_t>(x)], opaqueColumn(x) ? topOf(x) : 0);
        EXPECT_EQ(dropper->getBottomEdges()[static_cast<size_t>(x)], opaqueColumn(x) ? kBottom + 1 : 0);
    }
    EXPECT_EQ(dropper->getArea(), Size(kSide, kSide));
    EXPECT_EQ(dropper->getParent()->getPosition(), Point(320, 400)) << "the parent is put back";
    EXPECT_EQ(dropper->getParent()->getAnchorPoint(), Point(0.5f, 0.5f));

    // Faint pixels (alpha 150 and below) do not count.
    AddSprinkle* faint = surface([](int, int) { return false; });
    RenderTexture* rt = RenderTexture::create(4, 4);
    rt->clear(1, 1, 1, 150.f / 255.f);
    std::vector<int> top{7}, bottom{7};
    PicHelp::caluteImage(rt, top, bottom);
    EXPECT_EQ(top, std::vector<int>(4, 0));
    EXPECT_EQ(bottom, std::vector<int>(4, 0));
    EXPECT_EQ(faint->getTopEdges(), std::vector<int>(kSide, 0));
}

TEST_F(AddSprinkleTest, SprinklesFallOntoTheVisibleSurfaceAndStayThere) {
    AddSprinkle* dropper = slope();
    Random::seedAll(7);
    tapAt(Point(100, 190));
    EXPECT_EQ(calls, 1);
    host.advance(1.5);
    const Pixels frame = testing::readFrame();

    // Every sprinkle pixel lies on the surface, give or take a sprinkle's half diagonal.
    size_t sprinklePixels = 0, stray = 0;
    for (int py = 280; py < 520; ++py)
        for (int px = 200; px < 440; ++px) {
            const Color4B c = frame.atUp(px, py);
            if (c.b < 200 && c.g < 200) continue;
            ++sprinklePixels;
            const int x = px - 220, y = py - 300;
            bool near = false;
            for (int dx = -5; dx <= 5 && !near; ++dx) {
                const int cx = x + dx;
                near = opaqueColumn(cx) && y >= kBottom - 5 && y <= topOf(cx) + 5;
            }
            stray += !near;
        }
    EXPECT_GT(sprinklePixels, 100u);
    EXPECT_EQ(stray, 0u);
    // Nothing sprinkled outside the surface's picture at all.
    size_t outside = 0;
    for (int py = 0; py < 960; ++py)
        for (int px = 0; px < 640; ++px) {
            if (px >= 200 && px < 440 && py >= 280 && py < 520) continue;
            const Color4B c = frame.atUp(px, py);
            outside += c.b > 200 || c.g > 200;
        }
    EXPECT_EQ(outside, 0u);

    // The spots themselves: inside the trimmed columns, between the lower edge and the top, at
    // most 120 below the top.
    ASSERT_GT(dropper->getChildrenCount(), 0u);
    EXPECT_LE(dropper->getChildrenCount(), 15u);
    for (Node* s : dropper->getChildren()) {
        const int x = static_cast<int>(s->getPositionX());
        const int y = static_cast<int>(s->getPositionY());
        EXPECT_GE(x, 40);
        EXPECT_LE(x, 157);
        EXPECT_GE(y, kBottom + 1);
        EXPECT_LE(y, topOf(x));
        EXPECT_TRUE(s->isVisible());
    }
}

TEST_F(AddSprinkleTest, OnlyTapsInTheBandAboveTheAreaAreTaken) {
    AddSprinkle* dropper = slope();
    struct Case {
        Point local;
        bool taken;
    };
    for (const Case& c : {Case{Point(-3, 100), false}, Case{Point(203, 100), false}, Case{Point(100, -3), false},
                          Case{Point(0, 0), true}, Case{Point(200, 150), true}, Case{Point(100, 600), true}}) {
        SCOPED_TRACE(::testing::PrintToString(c.local.x) + "," + ::testing::PrintToString(c.local.y));
        calls = 0;
        tapAt(c.local);
        EXPECT_EQ(calls, c.taken ? 1 : 0);
    }

    dropper->setSprinklePath({});
    calls = 0;
    tapAt(Point(100, 190));
    EXPECT_EQ(calls, 0) << "no sprinkle kind chosen";

    // Switched off: the dropper takes nothing, a button underneath still gets its tap.
    dropper->setSprinklePath({blue});
    int buttonTaps = 0;
    ui::Button* below = ui::Button::create(blue);
    below->setScale(10.f);
    below->setPosition(Point(320, 490));
    below->addTouchEventListener([&](Ref*, ui::TouchEventType type) { buttonTaps += type == ui::TouchEventType::ENDED; });
    scene->addChild(below, 0);
    const size_t before = dropper->getChildrenCount();
    dropper->setEnable(false);
    tapAt(Point(100, 190));
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(dropper->getChildrenCount(), before);
    EXPECT_EQ(buttonTaps, 1);
    dropper->setEnable(true);
    tapAt(Point(100, 190));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(buttonTaps, 2) << "taken taps are not swallowed";
}

TEST_F(AddSprinkleTest, TheLowestLandFirstInWavesOfFourAndEqualHeightsLandOnce) {
    AddSprinkle* dropper = slope();
    // Column 40 for all (top 110, lower edge 22, so each lands 22 + r4 mod 88); r4 = 14 .. 0.
    std::vector<double> draws;
    for (int i = 0; i < 15; ++i) draws.insert(draws.end(), {0, 45, 0, 14.0 - i});
    Random::script(Random::Stream::LRand48, draws);
    tapAt(Point(100, 190));
    ASSERT_EQ(dropper->getChildrenCount(), 15u);
    const auto visible = [&] {
        int n = 0;
        for (Node* s : dropper->getChildren()) n += s->isVisible();
        return n;
    };
    host.step();
    EXPECT_EQ(visible(), 4);
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(dropper->getChildren()[static_cast<size_t>(i)]->isVisible());
    host.advance(0.16);
    EXPECT_EQ(visible(), 8);
    host.advance(0.3);
    EXPECT_EQ(visible(), 15);
    EXPECT_GT(dropper->getChildren()[14]->getPositionY(), 150.f) << "the last wave has only begun to fall";
    host.advance(0.7);
    for (size_t i = 0; i < 15; ++i) {
        Node* s = dropper->getChildren()[i];
        EXPECT_EQ(s->getPosition(), Point(40, 22 + static_cast<float>(i)));
        EXPECT_FLOAT_EQ(s->getRotation(), 45.f);
        EXPECT_EQ(s->getStoredContentSize(), Size(6, 6)) << "the first picture";
    }

    // Fifteen draws with the same landing height: one sprinkle, of the second picture, drawn with
    // the others of its picture after the first picture's.
    std::vector<double> same;
    for (int i = 0; i < 15; ++i) same.insert(same.end(), {1, 0, 0, 5});
    Random::script(Random::Stream::LRand48, same);
    tapAt(Point(100, 190));
    ASSERT_EQ(dropper->getChildrenCount(), 16u);
    EXPECT_EQ(dropper->getChildren().back()->getStoredContentSize(), Size(4, 8));
    EXPECT_EQ(dropper->getChildren().back()->getLocalZOrder(), 1);
}

TEST_F(AddSprinkleTest, TapsThatLeaveNoPlaceDropNothing) {
    struct Case {
        const char* what;
        std::function<bool(int, int)> opaque;
        Point tap;
        std::vector<std::string> paths;
    };
    const auto band = [](int x, int y) { return opaqueColumn(x) && y >= 100 && y < 180; };
    const std::vector<Case> cases = {
        {"a tap below the surface", band, Point(100, 50), {"blue.png"}},
        {"opaque columns 21 apart", [](int x, int y) { return x >= 90 && x <= 111 && y < 150; }, Point(100, 190),
         {"blue.png"}},
        {"nothing opaque", [](int, int) { return false; }, Point(100, 190), {"blue.png"}},
        {"a picture that does not load", band, Point(100, 190), {"missing.png"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AddSprinkle* dropper = surface(c.opaque);
        dropper->setSprinklePath(c.paths);
        calls = 0;
        tapAt(c.tap);
        host.advance(1.0);
        EXPECT_EQ(calls, 1) << "the tap itself is taken";
        EXPECT_EQ(dropper->getChildrenCount(), 0u);
        dropper->getParent()->removeFromParent();
    }

    // Measured without a parent: nothing is measured and taps are not taken.
    RefPtr<AddSprinkle> alone(AddSprinkle::create());
    alone->caculatePos(Size(100, 100));
    EXPECT_TRUE(alone->getTopEdges().empty());
    EXPECT_EQ(alone->getArea(), Size(100, 100));
}

// The dropper on the game's cake-pop ball, opened from the sprinkle category of the bar: every
// sprinkle lands on an opaque pixel of the ball.
class SprinkleOnBallTest : public DecorationTest {};

TEST_F(SprinkleOnBallTest, SprinklesFromTheBarLandOnTheBall) {
    ASSERT_TRUE(HeadlessGL::ensure(640, 960)) << "no headless GL context";
    TestDecScene* layer = open();
    host.tap(centre(layer->_typeButtons[1]));
    host.advance(2.0);
    host.tap(centre(item(layer, 3)));
    ASSERT_NE(layer->dropper, nullptr);
    EXPECT_FALSE(layer->dropper->getSprinklePath().empty());

    Image ball;
    ASSERT_TRUE(ball.load(TestDecScene::kBall));
    Random::seedAll(3);
    for (const Point& local : {Point(132, 290), Point(60, 200), Point(200, 250)}) {
        host.tap(layer->ball->convertToWorldSpace(local));
        host.advance(1.0);
    }
    EXPECT_EQ(layer->sprinkleTaps, 3);
    ASSERT_GT(layer->dropper->getChildrenCount(), 10u);
    for (Node* s : layer->dropper->getChildren()) {
        const int x = static_cast<int>(s->getPositionX());
        const int y = static_cast<int>(s->getPositionY());
        ASSERT_LT(x, ball.getWidth());
        const int row = ball.getHeight() - std::max(1, y);
        ASSERT_GE(row, 0);
        EXPECT_GT(ball.getData()[(static_cast<size_t>(row) * ball.getWidth() + x) * 4 + 3], 100)
            << "at " << x << "," << y;
    }

    // Opening another category switches this dropper off; its sprinkles stay.
    const size_t kept = layer->dropper->getChildrenCount();
    AddSprinkle* first = layer->dropper;
    host.tap(centre(layer->_typeButtons[2]));
    host.tap(layer->ball->convertToWorldSpace(Point(132, 290)));
    EXPECT_FALSE(first->isEnable());
    EXPECT_EQ(first->getChildrenCount(), kept);
    EXPECT_EQ(layer->sprinkleTaps, 3);
}

}  // namespace
}  // namespace eng
