/*
 * Checks how the framework's layers stack their children, load an editor file and manage a
 * background picture. The fixture needs a headless GL context, because drawing order and the
 * background are judged by reading pixels from a rendered frame. Editor files and pictures are
 * written into the host's resources before the layer that loads them is created. Taps then travel
 * through the normal touch path to a button's listener and back to the layer.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/node/Director.h"
#include "engine/node/Node.h"
#include "engine/node/Scene.h"
#include "engine/render/Image.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "framework/CFLayer.h"
#include "framework/CMVisibleRect.h"
#include "framework/StudioLayer.h"
#include "testing/Pixels.h"
#include "testing/TestHost.h"

using namespace eng;

namespace {

// Pixels are appended as four bytes each in RGBA order, giving w * h * 4 bytes in total.
Image solidImage(int w, int h, const Color4B& c) {
    std::vector<uint8_t> px;
    for (int i = 0; i < w * h; ++i) px.insert(px.end(), {c.r, c.g, c.b, c.a});
    Image img;
    img.setPixels(w, h, std::move(px), true);
    return img;
}

// The point is the centre of the square, so a square of side 30 reaches 15 units to each side of
// it; the probe offsets in the drawing test depend on this.
Sprite* square(int side, const Color4B& c, const Point& at) {
    Sprite* s = Sprite::createWithTexture(Texture::createWithImage(solidImage(side, side, c)));
    s->setPosition(at);
    return s;
}

const Color4B kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255}, kWhite{255, 255, 255, 255},
    kYellow{255, 255, 0, 255};

class LayersTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The context must exist before textures are made. A fatal failure in SetUp makes the test
        // framework skip the test body, so no test runs with a null scene.
        ASSERT_TRUE(HeadlessGL::ensure(640, 960)) << "no headless GL context";
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
    }
    TestHost host;
    Scene* scene = nullptr;
};

// Concentric squares: the smaller each layer's square, the higher it must draw for all to show.
TEST_F(LayersTest, CFLayerDrawsBackgroundThenLayerChildrenThenContentThenUI) {
    CFLayer* layer = CFLayer::create();
    scene->addChild(layer);
    // The gaps between these values are part of the contract: the layer's own children with z from
    // 0 to 49 draw above the background and below the content.
    EXPECT_EQ(layer->getBackgroundLayer()->getLocalZOrder(), -1);
    EXPECT_EQ(layer->getContentLayer()->getLocalZOrder(), 50);
    EXPECT_EQ(layer->getUILayer()->getLocalZOrder(), 100);
    EXPECT_EQ(layer->getContentLayer()->getContentSize(), Director::getInstance()->getWinSize());

    const Point c(200, 300);
    // The squares are added out of drawing order on purpose. The largest, red one comes last and
    // with the highest z, 1000, so if its z were compared outside its sublayer it would cover all
    // the others.
    layer->addToUILayer(square(10, kWhite, c), 0, 5);
    layer->addToContentLayer(square(30, kBlue, c), 200, 6);  // a high z stays inside its sublayer
    layer->addChild(square(60, kGreen, c), 0);              // the layer itself: above the background
    layer->addChild(square(45, kYellow, c), 49);
    layer->addToBackgroundLayer(square(100, kRed, c), 1000, 7);
    EXPECT_EQ(layer->getUILayer()->getChildByTag(5)->getParent(), layer->getUILayer());
    EXPECT_NE(layer->getContentLayer()->getChildByTag(6), nullptr);

    host.step();
    const Pixels frame = eng::testing::readFrame();
    EXPECT_TRUE(eng::testing::near(frame.probe(c), kWhite));
    // Each probe lies just outside the next smaller square. Half sides are 5, 15, 22.5, 30 and 50,
    // so offset 10 shows blue, 19 yellow, 26 green and 40 red.
    EXPECT_TRUE(eng::testing::near(frame.probe(c + Point(10, 0)), kBlue));
    EXPECT_TRUE(eng::testing::near(frame.probe(c + Point(19, 0)), kYellow));
    EXPECT_TRUE(eng::testing::near(frame.probe(c + Point(26, 0)), kGreen));
    EXPECT_TRUE(eng::testing::near(frame.probe(c + Point(40, 0)), kRed));

    host.clearLog();
    // A null node is refused with a single log line instead of being added.
    layer->addToContentLayer(nullptr, 0, 0);
    EXPECT_EQ(host.logLines().size(), 1u);
}

// An editor file as JSON. The box and its buttons grow from scale 0 to 1 over frames 0 to 10, so
// they have no size until the animation has played. Button_Cancel occurs twice, first as a sprite
// at x 100 and then as a button at x -100, to test a search by both name and type.
const char* kPanel = R"({"root": {"type": "Node", "name": "root", "size": [640, 960], "children": [
    {"type": "Node", "name": "box", "pos": [320, 480], "children": [
        {"type": "Button", "name": "Button_Rate", "normal": "btn.png", "pos": [0, 0]},
        {"type": "Sprite", "name": "Button_Cancel", "picture": "btn.png", "pos": [100, 0]},
        {"type": "Button", "name": "Button_Cancel", "normal": "btn.png", "pos": [-100, 0]}]}]},
  "timeline": {"fps": 60, "animations": [{"name": "show", "start": 0, "end": 10}],
    "tracks": [{"node": "box", "prop": "scale", "keys": [{"f": 0, "v": 0}, {"f": 10, "v": 1}]}]}})";

class PanelLayer : public StudioLayer {
public:
    // On success the layer is handed to the autorelease pool, so the caller must add it to a
    // parent or retain it to keep it. On failure it never reached the pool and is deleted
    // directly.
    static PanelLayer* create() {
        auto* l = new PanelLayer();
        if (l->initWithCSBFile("panel.csb")) {
            l->autorelease();
            return l;
        }
        delete l;
        return nullptr;
    }
    // A tap reports a begin and an end; recording only ENDED gives one entry per click. The cast
    // is unchecked, so the sender has to be a Node.
    void onButtonClick(Ref* sender, ui::TouchEventType type) override {
        if (type == ui::TouchEventType::ENDED) clicked.push_back(static_cast<Node*>(sender)->getName());
    }
    std::vector<std::string> clicked;
};

TEST_F(LayersTest, StudioLayerLoadsAnEditorFileBetweenBackgroundAndContent) {
    eng::testing::writeSolidPicture(host, "btn.png", 40, 40, kBlue);
    host.writeResource("panel.csb", kPanel);
    PanelLayer* layer = PanelLayer::create();
    ASSERT_NE(layer, nullptr);
    scene->addChild(layer);

    ASSERT_NE(layer->rootNode(), nullptr);
    EXPECT_EQ(layer->rootNode()->getParent(), layer);
    // Zero lies between the background at -1 and the content at 50, which places the loaded nodes
    // between those sublayers.
    EXPECT_EQ(layer->rootNode()->getLocalZOrder(), 0);
    EXPECT_NE(layer->getContentLayer(), nullptr) << "the sublayers exist without init()";

    ui::Button* rate = layer->findButton("Button_Rate");
    ASSERT_NE(rate, nullptr);
    // The first node of that name is a sprite; the button comes after it.
    ui::Button* cancel = layer->findButton("Button_Cancel");
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(cancel->getPositionX(), -100);
    // A node that exists but is not a button gives null, just like a name that is not there at
    // all, so callers cannot tell the two apart.
    EXPECT_EQ(layer->findButton("box"), nullptr);
    EXPECT_EQ(layer->findButton("nothing"), nullptr);

    Timeline* timeline = layer->getActionTimeLine();
    ASSERT_NE(timeline, nullptr);
    ASSERT_TRUE(timeline->hasAnimation("show"));
    // The animation does not loop. Ten frames at 60 per second last about 0.17 s, so advancing by
    // 0.5 s goes well past the end and leaves the box at its final scale of 1, which the tap below
    // needs.
    timeline->play("show", false);
    host.advance(0.5);
    Node* box = EditorFile::findByName(layer->rootNode(), "box");
    EXPECT_FLOAT_EQ(box->getScale(), 1.f);

    // The test itself connects the button to the layer's handler. The lambda holds a bare layer
    // pointer, which stays valid because the scene owns the layer.
    rate->addTouchEventListener([layer](Ref* s, ui::TouchEventType t) { layer->onButtonClick(s, t); });
    host.tap(TestHost::worldAnchor(rate));
    EXPECT_EQ(layer->clicked, std::vector<std::string>{"Button_Rate"});
}

TEST_F(LayersTest, StudioLayerWithAMissingFileFailsWithOneLine) {
    // The temporary root holds neither file, so both creations must fail. The line count is
    // checked before the second one, which could add lines of its own.
    host.useTempResourceRoot();
    host.clearLog();
    EXPECT_EQ(StudioLayer::createWithCSBFile("missing.csb"), nullptr);
    EXPECT_EQ(host.logLines().size(), 1u);
    EXPECT_EQ(PanelLayer::create(), nullptr);
}

// Uses a window whose visible area is not centred on the design area, so centring on the wrong
// rectangle would show up.
TEST_F(LayersTest, BackgroundIsCentredOnTheVisibleAreaAndSwappedLater) {
    host.setWindow(WindowPreset::InsetVisible);
    eng::testing::writeSolidPicture(host, "bg1.png", 64, 32, kRed);
    eng::testing::writeSolidPicture(host, "bg2.png", 16, 16, kGreen);
    StudioLayer* layer = StudioLayer::create();
    scene->addChild(layer);
    layer->setBackground("bg1.png");
    Sprite* bg = layer->getBackground();
    ASSERT_NE(bg, nullptr);
    EXPECT_EQ(bg->getParent(), layer->getBackgroundLayer());
    EXPECT_EQ(bg->getPosition(), CMVisibleRect::getCenterOfScene());
    // The visible area starts at y 40 and half its height is 528, which gives 568; the middle of
    // the 960-unit design height would be 480.
    EXPECT_EQ(bg->getPosition(), Point(320, 40 + 528));
    EXPECT_EQ(bg->getContentSize(), Size(64, 32));

    // Swapping keeps the same sprite and changes its picture, so pointers to it stay valid, no
    // second child piles up, and the content size follows the new picture.
    layer->setBackground("bg2.png");
    EXPECT_EQ(layer->getBackground(), bg);
    EXPECT_EQ(layer->getBackgroundLayer()->getChildrenCount(), 1u);
    EXPECT_EQ(bg->getContentSize(), Size(16, 16));
    host.step();
    EXPECT_TRUE(eng::testing::near(eng::testing::readFrame().probe(Point(320, 568)), kGreen));
}

}  // namespace
