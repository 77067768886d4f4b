// The next and home buttons with their shared click lock, the next button's grow and pulse, the
// more-games button, and the scene's button hand-off (registTouchEvent / touchEvent).
#include <cmath>
#include <string>
#include <vector>

#include "BaseSceneFixture.h"
#include "engine/ui/Button.h"
#include "framework/QorMoreGameButton.h"
#include "framework/SceneManager.h"
#include "screens/HomeScene.h"
#include "testing/Pixels.h"

using namespace eng;

namespace {
bool incomingIsHome() {
    Scene* incoming = Director::getInstance()->getIncomingScene();
    if (!incoming) return false;
    for (Node* child : incoming->getChildren())
        if (dynamic_cast<HomeScene*>(child)) return true;
    return false;
}

const std::string kPageSound = "sound/sound1/next page.mp3";

int countCalls(AudioCall call) { return static_cast<int>(AudioRecording::entriesOf(call).size()); }
int countEffect(const std::vector<std::string>& paths, const std::string& path) {
    int n = 0;
    for (const auto& p : paths) n += p == path;
    return n;
}
}  // namespace

class MakeBaseCornerButtonsTest : public MakeBaseSceneTest {
protected:
    void SetUp() override {
        MakeBaseSceneTest::SetUp();
        if (IsSkipped()) return;
        layer->_nextCallback = [this] { ++nextCalls; };
    }
    // Shows the next button and lets it grow (and start pulsing).
    void showNext() {
        layer->showNextButton();
        host.advance(0.7);
        AudioRecording::clear();
    }
    Point nextCentre() const { return worldCentre(layer->_nextButton); }
    Point homeCentre() const { return worldCentre(layer->_homeButton); }

    int nextCalls = 0;
};

TEST_F(MakeBaseCornerButtonsTest, ButtonsSitInTheTopCorners) {
    ui::Button* next = layer->_nextButton;
    ui::Button* home = layer->_homeButton;
    ASSERT_NE(next, nullptr);
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(next->getParent(), layer->getUILayer());
    EXPECT_EQ(home->getParent(), layer->getUILayer());
    EXPECT_EQ(next->getLocalZOrder(), 20);
    EXPECT_EQ(home->getLocalZOrder(), 20);
    EXPECT_EQ(next->getNormalPicture(), "ui/tap/next_btn.png");
    EXPECT_EQ(next->getPressedPicture(), "ui/tap/next_btn.png");
    EXPECT_EQ(home->getNormalPicture(), "ui/tap/home_btn.png");
    EXPECT_EQ(home->getPressedPicture(), "");
    EXPECT_EQ(next->getPosition(), Point(630.f, 950.f));
    EXPECT_EQ(home->getPosition(), Point(10.f, 950.f));
    EXPECT_EQ(next->getAnchorPoint(), Point(1.f, 1.f));
    EXPECT_EQ(home->getAnchorPoint(), Point(0.f, 1.f));
    EXPECT_FLOAT_EQ(next->getScale(), 0.f);
    EXPECT_TRUE(home->isVisible());
}

// Measured from the visible area's edges, not the design canvas.
TEST_F(MakeBaseCornerButtonsTest, CornersFollowTheVisibleArea) {
    host.setWindow(WindowPreset::Wide720x960);
    auto* wide = StepScene::create();
    ASSERT_NE(wide, nullptr);
    const Point o = Director::getInstance()->getVisibleOrigin();
    const Size s = Director::getInstance()->getVisibleSize();
    EXPECT_EQ(wide->_nextButton->getPosition(), Point(o.x + s.width - 10.f, o.y + s.height - 10.f));
    EXPECT_EQ(wide->_homeButton->getPosition(), Point(o.x + 10.f, o.y + s.height - 10.f));
}

// The grow (0.5 s, exponential in-out) and the pulse (1.05 and back, 0.3 s each) start together;
// the grow governs the first 0.5 s, after which the pulse alone sets the scale.
TEST_F(MakeBaseCornerButtonsTest, NextButtonGrowsAndPulsesTogether) {
    layer->showNextButton();
    struct Sample {
        double elapsed;  // seconds since the actions' first step
        float scale;
    };
    const std::vector<Sample> samples = {
        {0.0, 0.f}, {0.25, 0.5f}, {0.5, 1.f}, {0.6, 1.f}, {0.75, 1.025f}, {0.9, 1.05f}, {1.2, 1.f}, {1.5, 1.05f},
    };
    host.step();  // first step: elapsed 0
    long frames = 0;
    for (const Sample& s : samples) {
        const long target = std::lround(s.elapsed * 60.0);
        for (; frames < target; ++frames) host.step();
        EXPECT_NEAR(layer->_nextButton->getScale(), s.scale, 1e-3) << "at " << s.elapsed << " s";
    }
}

TEST_F(MakeBaseCornerButtonsTest, ShowNextButtonWhileShownDoesNothing) {
    layer->showNextButton();
    host.advance(0.3);  // scale above 0.1 from about 0.19 s on
    ASSERT_GT(layer->_nextButton->getScale(), 0.1f);
    layer->showNextButton();
    EXPECT_EQ(layer->_nextButton->getNumberOfRunningActions(), 2u);
    host.advance(1.0);
    layer->showNextButton();
    EXPECT_EQ(layer->_nextButton->getNumberOfRunningActions(), 1u);  // the pulse alone
}

TEST_F(MakeBaseCornerButtonsTest, HiddenNextButtonTakesNoTap) {
    host.tap(Point(600.f, 930.f));
    EXPECT_EQ(nextCalls, 0);
    showNext();
    const Point at = nextCentre();
    layer->hideNextButton();
    EXPECT_FLOAT_EQ(layer->_nextButton->getScale(), 0.f);
    EXPECT_EQ(layer->_nextButton->getNumberOfRunningActions(), 0u);
    host.advance(0.5);
    EXPECT_FLOAT_EQ(layer->_nextButton->getScale(), 0.f);
    host.tap(at);
    EXPECT_EQ(nextCalls, 0);
    EXPECT_TRUE(effects().empty());
}

// Only a release on the button counts: a press alone, or a release dragged off it, does nothing.
TEST_F(MakeBaseCornerButtonsTest, NextActsOnReleaseInsideOnly) {
    showNext();
    host.touchBegin(1, nextCentre());
    EXPECT_EQ(nextCalls, 0);
    host.touchMove(1, Point(320.f, 480.f));
    host.touchEnd(1, Point(320.f, 480.f));
    EXPECT_EQ(nextCalls, 0);
    EXPECT_TRUE(effects().empty());
    host.tap(nextCentre());
    EXPECT_EQ(nextCalls, 1);
    EXPECT_EQ(effects(), (std::vector<std::string>{kPageSound}));
}

// Next and home share one lock: it is set by a handled tap and cleared by a 0.2 s delay on the
// scene (12 frames after its first step at 60 fps).
TEST_F(MakeBaseCornerButtonsTest, NextAndHomeShareTheClickLock) {
    showNext();
    host.tap(nextCentre());
    host.tap(nextCentre());
    EXPECT_EQ(nextCalls, 1);
    EXPECT_TRUE(layer->_clickLocked);
    host.tap(homeCentre());
    EXPECT_EQ(countCalls(AudioCall::StopAll), 0);
    EXPECT_EQ(SceneManager::getInstance()->requestCount(), 0);

    host.advance(0.2);  // the delay's 12th frame: still locked
    host.tap(nextCentre());
    EXPECT_EQ(nextCalls, 1);
    host.step();
    EXPECT_FALSE(layer->_clickLocked);
    host.tap(nextCentre());
    EXPECT_EQ(nextCalls, 2);
    EXPECT_EQ(countEffect(effects(), kPageSound), 2);
}

// Home stops every effect, fades to the title screen and plays the page sound; a second tap
// within the lock does nothing more.
TEST_F(MakeBaseCornerButtonsTest, HomeStopsEffectsAndFadesHome) {
    host.tap(homeCentre());
    host.tap(homeCentre());
    const auto& all = AudioRecording::entries();
    ASSERT_EQ(all.size(), 2u) << AudioRecording::describeAll();
    EXPECT_EQ(all[0].call, AudioCall::StopAll);
    EXPECT_EQ(all[1].call, AudioCall::PlayEffect);
    EXPECT_EQ(all[1].path, kPageSound);
    EXPECT_EQ(SceneManager::getInstance()->requestCount(), 1);
    EXPECT_TRUE(incomingIsHome());
    EXPECT_TRUE(layer->_clickLocked);
}

TEST_F(MakeBaseCornerButtonsTest, HiddenHomeButtonTakesNoTap) {
    layer->hideHomeButton();
    EXPECT_FALSE(layer->_homeButton->isVisible());
    host.tap(homeCentre());
    EXPECT_EQ(SceneManager::getInstance()->requestCount(), 0);
    EXPECT_TRUE(AudioRecording::entries().empty());
}

TEST_F(MakeBaseCornerButtonsTest, MoreGamesButtonOpensTheSmallPanel) {
    QorMoreGameButton* more = nullptr;
    for (Node* child : layer->getUILayer()->getChildren())
        if (auto* b = dynamic_cast<QorMoreGameButton*>(child)) more = b;
    ASSERT_NE(more, nullptr);
    EXPECT_TRUE(more->isSmall());
    EXPECT_EQ(more->getLocalZOrder(), 20);
    const Size size = more->getButtonSize();
    EXPECT_EQ(more->getPosition(), Point(size.width / 2.f + 80.f, 960.f - (size.height / 2.f - 1.f)));
    host.tap(more->getPosition() + Point(size.width / 4.f, 0.f));
    EXPECT_EQ(QorMoreGameManager::getInstance()->shownTypes(), (std::vector<int>{2}));
}

// Buttons handed to registTouchEvent report their release to _buttonCallback, except those
// tagged 99.
TEST_F(MakeBaseCornerButtonsTest, RegisteredButtonsReachTheButtonCallbackUnlessTagged99) {
    std::vector<int> tags;
    layer->_buttonCallback = [&tags](ui::Button* b) { tags.push_back(b->getTag()); };
    auto* plain = ui::Button::create("ui/tap/reset_btn.png");
    auto* silent = ui::Button::create("ui/tap/reset_btn.png");
    plain->setTag(7);
    silent->setTag(99);
    plain->setPosition(Point(200.f, 400.f));
    silent->setPosition(Point(440.f, 400.f));
    layer->addToUILayer(plain, 5, 7);
    layer->addToUILayer(silent, 5, 99);
    layer->registTouchEvent(plain);
    layer->registTouchEvent(silent);

    host.touchBegin(1, Point(200.f, 400.f));
    EXPECT_TRUE(tags.empty());
    host.touchEnd(1, Point(200.f, 400.f));
    host.tap(Point(440.f, 400.f));
    EXPECT_EQ(tags, (std::vector<int>{7}));
}

// The hidden button draws nothing; once shown it appears in the top-right corner.
TEST_F(MakeBaseCornerButtonsTest, NextButtonAppearsInThePicture) {
    if (!HeadlessGL::ensure()) GTEST_SKIP() << "no headless GL";
    const Point corner(585.f, 905.f);  // centre of the 90 x 90 button
    host.step();
    const Color4B hidden = eng::testing::readFrame().probe(corner);
    showNext();
    host.step();
    const Color4B shown = eng::testing::readFrame().probe(corner);
    EXPECT_GT(shown.a, 0);
    EXPECT_FALSE(eng::testing::near(hidden, shown, 8));
}
