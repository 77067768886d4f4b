// The decorating-screen base with the game's pictures and sounds: the corner buttons where the
// visible area puts them, their wiggles and the order of callback and sound, the next button's
// pop-in and pulse, the background and the content layer.
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "framework/CMVisibleRect.h"
#include "game/tools/ToolBaseFixture.h"
#include "tools/MakeBaseScene.h"

namespace eng {
namespace {

// Runs the MakeBaseScene layer with real pictures and looks at its corner buttons, background and
// content layer. The open helper sets the window, puts a new layer on a new scene and clears the
// recorded sounds, so each test counts from nothing. Taps go to the centres of the buttons, and
// the callbacks note how many sounds had started by then, which gives the order of sound and
// callback. The next button starts at scale 0 and has to be shown, and given time to grow, before
// it can be tapped.
const char* const kPageSound = "sound/sound1/next page.mp3";

class MakeBaseSceneTest : public ToolBaseTest {
protected:
    void SetUp() override {
        ToolBaseTest::SetUp();
        if (!useContent()) GTEST_SKIP() << "no generated content";
    }
    // The layer on a fresh scene in the window set-up.
    MakeBaseScene* open(WindowPreset preset = WindowPreset::Portrait640x960) {
        // The window comes before the layer, so that the buttons are placed for the visible area
        // of this preset.
        host.setWindow(preset);
        scene = Scene::create();
        MakeBaseScene* l = MakeBaseScene::create();
        scene->addChild(l);
        Director::getInstance()->replaceScene(scene);
        // One frame lets the scene change take effect before a test touches the new layer.
        host.step();
        // Drops sounds recorded while opening, so the tests hear just their own.
        AudioRecording::clear();
        return l;
    }
    // The next button is anchored at its top right corner, so its position is not its middle. Half
    // the size is converted to world points, which takes in anchor and scale.
    static Point centre(const Node* n) {
        const Size s = n->getStoredContentSize();
        return n->convertToWorldSpace(Point(s.width / 2, s.height / 2));
    }
};

TEST_F(MakeBaseSceneTest, TheCornerButtonsStandInTheVisibleAreasTopRightAndTheOffsetIsKept) {
    MakeBaseScene* l = open(WindowPreset::Tall640x1136);
    const Point offset = CMVisibleRect::getDesignOffset();
    EXPECT_GT(offset.y, 0.f);
    EXPECT_FLOAT_EQ(l->getDesignOffsetX(), offset.x);
    EXPECT_FLOAT_EQ(l->getDesignOffsetY(), offset.y);
    EXPECT_EQ(l->getContentLayer()->getLocalZOrder(), MakeBaseScene::kContentZ);

    ui::Button* next = l->getNextButton();
    ui::Button* reset = l->getResetButton();
    // 20 points in from the right and the top of a 640 x 1136 area: 640 - 20 and 1136 - 20. Reset
    // stands 100 lower.
    EXPECT_EQ(next->getPosition(), Point(620, 1116));
    EXPECT_EQ(reset->getPosition(), Point(620, 1016));
    EXPECT_EQ(next->getAnchorPoint(), Point(1, 1));
    EXPECT_FLOAT_EQ(next->getScale(), 0.f) << "next is hidden until shown";
    EXPECT_FLOAT_EQ(reset->getScale(), 1.f);
    EXPECT_EQ(next->getLocalZOrder(), MakeBaseScene::kButtonZ);
    EXPECT_EQ(reset->getStoredContentSize(), Size(90, 90)) << "the game's reset picture";
}

TEST_F(MakeBaseSceneTest, ResetRunsItsCallbackBeforeTheSoundAndNextAfterItOnEveryRelease) {
    MakeBaseScene* l = open();
    std::vector<size_t> soundsAtCall;
    l->resetCall = [&] { soundsAtCall.push_back(effects().size()); };
    const Point reset = centre(l->getResetButton());
    host.tap(reset);
    host.tap(reset);
    // The first callback sees no sound and the second sees the one left by the first tap, so each
    // sound starts after its callback.
    EXPECT_EQ(soundsAtCall, (std::vector<size_t>{0, 1}));
    EXPECT_EQ(effects(), std::vector<std::string>(2, kPageSound));

    l->showNextButton();
    // The button has to grow first, as at scale 0 there is nothing to tap.
    host.advance(0.6);
    AudioRecording::clear();
    soundsAtCall.clear();
    l->nextCall = [&] { soundsAtCall.push_back(effects().size()); };
    host.tap(centre(l->getNextButton()));
    EXPECT_EQ(soundsAtCall, std::vector<size_t>{1}) << "the next sound starts first";
    EXPECT_EQ(effects(), std::vector<std::string>{kPageSound});

    // A touch that lands wiggles the button: 1 degree, -1, then 0, in steps of 0.3 s.
    host.touchBegin(0, reset);
    float highest = 0.f, lowest = 0.f;
    // Three turns of 0.3 s make 0.9 s, or 54 frames at 60 a second. The angle reaches 0 one frame
    // later, in the step after the loop.
    for (int frame = 0; frame < 54; ++frame) {
        host.step();
        highest = std::max(highest, l->getResetButton()->getRotation());
        lowest = std::min(lowest, l->getResetButton()->getRotation());
    }
    EXPECT_FLOAT_EQ(highest, 1.f);
    EXPECT_FLOAT_EQ(lowest, -1.f);
    EXPECT_GT(std::abs(l->getResetButton()->getRotation()), 0.f) << "still turning back at 0.9 s";
    host.step();
    EXPECT_FLOAT_EQ(l->getResetButton()->getRotation(), 0.f);
    // Cancelled and not lifted, so the wiggle is seen without running resetCall, and the list
    // keeps its single entry.
    host.touchCancel(0, reset);
    EXPECT_EQ(soundsAtCall.size(), 1u);
}

TEST_F(MakeBaseSceneTest, TheNextButtonPopsInThenPulsesAndCanBeHiddenAndShownAgain) {
    MakeBaseScene* l = open();
    ui::Button* next = l->getNextButton();
    l->showNextButton();
    // The pop-in and the pulse, both started by the same call.
    EXPECT_EQ(next->getNumberOfRunningActions(), 2u);
    host.advance(0.1);
    // Up to a scale of 0.1 the button still counts as hidden, so the next call starts both
    // animations once more: 2 + 2 = 4.
    ASSERT_LE(next->getScale(), 0.1f);
    l->showNextButton();
    EXPECT_EQ(next->getNumberOfRunningActions(), 4u) << "still small: both animations start again";

    host.advance(0.6);
    EXPECT_GT(next->getScale(), 0.99f);
    l->showNextButton();
    // The two pop-ins have finished, leaving the pulses, and the call just made added nothing
    // because the button is now near full size.
    EXPECT_EQ(next->getNumberOfRunningActions(), 2u) << "the pulse alone goes on; a shown button is left";
    float highest = 0.f;
    for (int i = 0; i < 40; ++i) {
        host.step();
        highest = std::max(highest, next->getScale());
    }
    EXPECT_NEAR(highest, 1.05f, 0.01f);

    // Hiding stops the running actions as well as setting the scale. A pulse left running would
    // make the button grow back, and the show below counts on starting from 0.
    l->hideNextButton();
    EXPECT_FLOAT_EQ(next->getScale(), 0.f);
    EXPECT_EQ(next->getNumberOfRunningActions(), 0u);
    l->showNextButton();
    host.advance(0.25);
    EXPECT_GT(next->getScale(), 0.1f);
    EXPECT_LT(next->getScale(), 0.9f) << "popping in from 0 again";
}

TEST_F(MakeBaseSceneTest, OneBackgroundAndTheContentLayersChildren) {
    MakeBaseScene* l = open();
    l->setBackground("ui/tap/next_btn.png");
    // The second picture must replace the first. Backgrounds are counted by their z order, so one
    // left behind would make the count 2.
    l->setBackground("ui/tap/reset_btn.png");
    int backgrounds = 0;
    for (Node* child : l->getChildren()) backgrounds += child->getLocalZOrder() == MakeBaseScene::kBackgroundZ;
    EXPECT_EQ(backgrounds, 1);
    EXPECT_EQ(l->getBackground()->getPosition(), Point(320, 480));

    Node* own = Node::create();
    own->setLocalZOrder(7);
    own->setName("own");
    Node* zero = Node::create();
    zero->setLocalZOrder(7);
    zero->setTag(42);
    // -1 leaves the node's own order of 7 alone, while 0 in the next call is a real value and
    // overwrites it.
    l->addChildToContentLayer(own, -1);
    l->addChildToContentLayer(zero, 0);
    EXPECT_EQ(own->getLocalZOrder(), 7);
    EXPECT_EQ(zero->getLocalZOrder(), 0);
    EXPECT_EQ(l->getChildInContentLayer("own"), own);
    EXPECT_EQ(l->getChildInContentLayer(42), zero);

    // Holds the node through the removals, so that the checks on it do not read a freed node if
    // the layer lets it go.
    RefPtr<Node> keep(own);
    l->addChildToContentLayer(Node::create(), 3);
    // Takes away both the tagged node and the unnamed one just added, and leaves the listed one
    // with its order unchanged.
    l->removeChidrenInContentLayerExcept({own});
    EXPECT_EQ(l->getContentLayer()->getChildren(), std::vector<Node*>{own});
    EXPECT_EQ(own->getLocalZOrder(), 7);
    l->removeAllChidrenInContentLayer();
    EXPECT_TRUE(l->getContentLayer()->getChildren().empty());

    Node* extra = Node::create();
    l->addNode(extra, 10, 20, 50);
    // addNode puts the node on the layer itself, not in the content layer, so clearing the content
    // does not reach it.
    EXPECT_EQ(extra->getParent(), l);
    EXPECT_EQ(extra->getPosition(), Point(10, 20));
}

}  // namespace
}  // namespace eng
