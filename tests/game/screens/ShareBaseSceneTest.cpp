// The final screen's buttons, eating the dessert up and having it again, the tap-to-eat hint and
// the custom events of entry and exit, played on the test host like a child would.
#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "framework/CMVisibleRect.h"
#include "game/screens/ScreenExpect.h"
#include "game/screens/ShareFixture.h"
#include "screens/ChooseFoodScene.h"
#include "screens/HomeScene.h"

using namespace eng;

namespace {

// Drives a running final screen through the host's taps, touch strokes and stepped time, and reads
// back buttons, sounds, scene requests, pixels and custom events. The fixture has already started
// a screen, taken one step and emptied the log and the sound record, so sounds read in a test come
// from that test's own actions. Most effects show only after a further step, and animations are
// checked by advancing to a known moment. Eating goes through real bites on the dessert, whose
// finish call counts the finish and brings the eat-again button.
constexpr const char* kIgnoreAll = "CSIgnoreAllTouchNotification";
constexpr const char* kCancelIgnoreAll = "CSCancelIgnoreAllTouchNotification";

bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

class ShareBaseSceneTest : public ShareSceneTest {
protected:
    Scene* incoming() const { return Director::getInstance()->getIncomingScene(); }
    template <class T>
    static bool holds(Scene* scene) {
        // The scenes tested here carry their screen as first child, so that child's type tells
        // which screen is coming. A null or empty scene gives false instead of a crash.
        return scene && !scene->getChildren().empty() && dynamic_cast<T*>(scene->getChildren().at(0));
    }

    // Searches the UI layer by picture instead of asking the screen for its button, so a duplicate
    // the getter would not reveal is still counted.
    std::vector<ui::Button*> eatAgainButtons() const {
        std::vector<ui::Button*> found;
        for (Node* n : screen->getUILayer()->getChildren())
            if (auto* b = dynamic_cast<ui::Button*>(n); b && b->getNormalPicture() == ShareBaseScene::kEatAgainPicture)
                found.push_back(b);
        return found;
    }
    bool foodShowsAt(const Point& p) {
        // The step draws the latest change first; without it the frame read back could predate the
        // bite or the reset being checked.
        host.step();
        return eng::testing::near(eng::testing::readFrame().probe(p), kFoodColor, 8);
    }
    // Bites over the whole dessert, row by row, until it is eaten up; false when it never is.
    bool eatUp() {
        // Success is a rise above this starting count, not a count of one, so the same helper
        // works for a second meal.
        const int before = screen->finishes;
        const Point centre = TestHost::worldAnchor(screen->food);
        // Offsets -90, -30, 30 and 90 both ways give at most 16 bites, the outermost 10 units
        // inside the edge of the 200 unit dessert.
        for (float dy = -90.f; dy <= 90.f; dy += 60.f)
            for (float dx = -90.f; dx <= 90.f; dx += 60.f) {
                // Tested before each bite, so no further tap lands once the dessert is finished.
                if (screen->finishes > before) return true;
                host.tap(centre + Point(dx, dy));
                host.step();
            }
        // The sixteenth bite has no later pass through the loop to notice it, so its result is
        // read here.
        return screen->finishes > before;
    }
};

}  // namespace

TEST_F(ShareBaseSceneTest, ButtonsStandInTheCornersWithHomeMovedUnderBack) {
    struct Corner {
        const char* name;
        ui::Button* button;
        std::string picture;
        int tag;
        Point anchor;
        Point position;
    };
    // Positions belong to the anchored corner: make another has its top right corner at (630,
    // 950), 10 units from both edges of the 640 x 960 design. Home has the same x as back and
    // stands 100 lower. Its tag is read from the button itself, so the tag check binds only the
    // other three.
    const Corner corners[] = {
        {"make another", screen->_makeAnotherButton, "ui/tap/next_btn.png", 10, Point(1, 1), Point(630, 950)},
        {"back", screen->_backButton, "ui/tap/back_btn.png", 11, Point(0, 1), Point(10, 950)},
        {"photo", screen->_photoButton, "ui/tap/photo_btn.png", 12, Point(1, 1), Point(630, 850)},
        {"home", screen->_homeButton, "ui/tap/home_btn.png", screen->_homeButton->getTag(), Point(0, 1),
         Point(10, 850)},
    };
    for (const Corner& c : corners) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.button, nullptr);
        EXPECT_EQ(c.button->getParent(), screen->getUILayer());
        EXPECT_EQ(c.button->getNormalPicture(), c.picture);
        EXPECT_EQ(c.button->getTag(), c.tag);
        EXPECT_EQ(c.button->getAnchorPoint(), c.anchor);
        EXPECT_LT(c.button->getPosition().distance(c.position), 0.01f);
    }
    for (ui::Button* b : {screen->_makeAnotherButton, screen->_backButton, screen->_photoButton}) {
        EXPECT_EQ(b->getPressedPicture(), b->getNormalPicture());
        EXPECT_EQ(b->getLocalZOrder(), 0);
    }
    // The make screen's next button would stand over make another: shown, it still stays hidden.
    screen->showNextButton();
    // A full second gives any appearing animation time to run before the button is judged hidden.
    host.advance(1.0);
    EXPECT_FALSE(screen->_nextButton->isVisible());
    // The sound tells who received the tap: a button lying on top would have taken it and make
    // another would have stayed silent.
    tapCentre(screen->_makeAnotherButton);
    EXPECT_EQ(effects(), std::vector<std::string>{"sound/voice over1/Let's make another one.mp3"})
        << "the tap reaches make another";
}

TEST_F(ShareBaseSceneTest, EachButtonDoesItsOwnThing) {
    struct Case {
        const char* name;
        // A function and not a pointer, because every case after the first runs on a fresh screen;
        // a pointer stored in the table would still name the first screen's button.
        std::function<ui::Button*()> button;
        std::vector<std::string> sound;
        std::function<void()> check;  // right after the tap
    };
    const Case cases[] = {
        {"make another", [this] { return screen->_makeAnotherButton; },
         {"sound/voice over1/Let's make another one.mp3"},
         [this] {
             EXPECT_EQ(dispatcher()->listenerCount(), 0u) << "no touch, key or event reaches the screen";
             tapCentre(screen->_makeAnotherButton);
             EXPECT_EQ(effects().size(), 1u) << "a second tap finds nobody listening";
             // Nothing is requested at 0.95 s and the food choice is coming in at 1.05 s, which
             // pins the delay to about one second after the tap.
             host.advance(0.95);
             EXPECT_EQ(SceneManager::getInstance()->requestCount(), 0);
             host.advance(0.1);
             EXPECT_TRUE(holds<ChooseFoodScene>(incoming()));
             expectMusic("sound/sound1/bgm1.mp3", 0.5f);
         }},
        {"back", [this] { return screen->_backButton; }, {"sound/sound1/previous page.mp3"},
         [this] {
             host.step();
             ASSERT_NE(incoming(), nullptr);
             // The fixture's back action keeps its target scene, so comparing pointers proves that
             // this very action ran and not some default way back.
             EXPECT_EQ(incoming(), screen->backTarget.get()) << "the screen's own back action";
             host.advance(0.3);
             tapCentre(screen->_backButton);  // during the fade: the sound only
             host.step();
             EXPECT_EQ(effects(), (std::vector<std::string>{"sound/sound1/previous page.mp3",
                                                            "sound/sound1/previous page.mp3"}));
             // The back action clears itself on its first run, so the second press adds a sound
             // but leaves the request count at one.
             EXPECT_EQ(SceneManager::getInstance()->requestCount(), 1);
         }},
        {"photo", [this] { return screen->_photoButton; }, {"sound/sound1/button_camera.mp3"},
         [this] {
             // Checked before any step: the tap alone must not open the panel. One step later it
             // is there.
             EXPECT_EQ(panel(), nullptr) << "the panel waits for the picture file";
             host.step();
             ASSERT_NE(panel(), nullptr);
             EXPECT_EQ(panel()->getLocalZOrder(), INT_MAX);
             EXPECT_EQ(SceneManager::getInstance()->requestCount(), 0);
         }},
        {"home, one row down", [this] { return screen->_homeButton; }, {"sound/sound1/next page.mp3"},
         [this] {
             host.step();
             EXPECT_TRUE(holds<HomeScene>(incoming()));
         }},
    };
    bool first = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first case uses the screen from SetUp. Later ones need the reset, since the case
        // before may have left a fade running, an open panel or no listeners.
        if (!first) startScreen(true);
        first = false;
        tapCentre(c.button());
        EXPECT_EQ(effects(), c.sound) << AudioRecording::describeAll();
        c.check();
    }
}

TEST_F(ShareBaseSceneTest, AButtonWigglesOnTouchButATouchLeavingItDoesNothing) {
    for (ui::Button* b : {screen->_makeAnotherButton, screen->_backButton, screen->_photoButton}) {
        SCOPED_TRACE(b->getTag());
        host.touchBegin(0, worldCentre(b));
        // The touch begins on the button but ends far below it, at y 300 against 850 and more for
        // the buttons, so it counts as a touch and not as a click.
        host.touchMove(0, Point(320, 300));
        host.touchEnd(0, Point(320, 300));
        host.step();  // the wiggle's first step counts no time
        host.advance(0.3);
        // The wiggle has three legs of 0.3 s: rotation 1 at 0.3 s, -1 at 0.6 s and back to 0 at
        // 0.9 s.
        EXPECT_NEAR(b->getRotation(), 1.f, 0.01f);
        host.advance(0.3);
        EXPECT_NEAR(b->getRotation(), -1.f, 0.01f);
        host.advance(0.3);
        EXPECT_NEAR(b->getRotation(), 0.f, 0.01f);
    }
    EXPECT_TRUE(effects().empty()) << AudioRecording::describeAll();
    EXPECT_EQ(SceneManager::getInstance()->requestCount(), 0);
    EXPECT_EQ(panel(), nullptr);
    // A real click on make another takes the listener count to zero, so listeners still present
    // show that no click went through.
    EXPECT_GT(dispatcher()->listenerCount(), 0u);
}

TEST_F(ShareBaseSceneTest, EatingUpBringsOneEatAgainButtonThatMakesTheDessertWholeAgain) {
    host.advance(3.2);  // the tap-to-eat hint has slid over the dessert and faded
    const Point centre = TestHost::worldAnchor(screen->food);
    // Makes the later check meaningful: the probe must see the dessert now, or its absence after
    // eating would prove nothing.
    ASSERT_TRUE(foodShowsAt(centre));
    ASSERT_TRUE(eatUp());
    ASSERT_EQ(eatAgainButtons().size(), 1u);
    ui::Button* again = eatAgainButtons()[0];
    EXPECT_EQ(again, screen->getEatAgainButton());
    EXPECT_EQ(again->getLocalZOrder(), 20);
    // The rest point lies 100 below the scene's centre, so (320, 380) in the 640 x 960 window. The
    // bob below is measured from here: y 390 after 0.4 s and 380 again at 1.2 s.
    const Point rest = CMVisibleRect::getCenterOfScene() + Point(0, -100);
    EXPECT_LT(again->getPosition().distance(rest), 0.01f);
    EXPECT_FALSE(foodShowsAt(centre));
    EXPECT_EQ(AudioRecording::effectPaths().front(), "sound/sound1/eat.mp3");
    host.advance(0.4 - TestHost::kFrame);  // the bob began a frame ago
    EXPECT_NEAR(again->getPosition().y, rest.y + 10.f, 0.5f) << "one bob: up 10 first";
    host.advance(0.8);
    EXPECT_NEAR(again->getPosition().y, rest.y, 0.5f) << "and back where it started, not repeated";

    // A second finish while the button is up adds no second button.
    screen->food->eatFinishedCall();
    EXPECT_EQ(eatAgainButtons().size(), 1u);

    tapCentre(again);
    // The reset runs on the tap itself and does not wait for the button to finish spinning away.
    EXPECT_TRUE(foodShowsAt(centre)) << "whole again";
    tapCentre(again);  // spinning away: no second reset
    host.advance(0.1);
    EXPECT_GT(again->getRotation(), 0.f);
    host.advance(0.15);
    EXPECT_TRUE(eatAgainButtons().empty()) << "spun away and removed";
    // The getter must let go of the removed button too; otherwise the next finish could take it
    // for a button still on screen.
    EXPECT_EQ(screen->getEatAgainButton(), nullptr);

    ASSERT_TRUE(eatUp()) << "the dessert can be eaten again";
    EXPECT_EQ(screen->finishes, 3);
    ASSERT_EQ(eatAgainButtons().size(), 1u);
    EXPECT_NE(screen->getEatAgainButton(), nullptr);
}

TEST_F(ShareBaseSceneTest, TheHintSlidesDownAndFadesWhereItStartedAndTheFlagChangesNothing) {
    auto hints = [this] {
        std::vector<Sprite*> found;
        // Only the end of the path is compared, because the texture's path may begin with the
        // folder the content was loaded from.
        for (Node* n : screen->getUILayer()->getChildren())
            if (auto* s = dynamic_cast<Sprite*>(n); s && s->getTexture() && endsWith(s->getTexture()->getPath(), "ui/tap/tapeat.png"))
                found.push_back(s);
        return found;
    };
    // The fixture already made one hint with true while building the screen. Its voice line was
    // cleared after the start, so exactly one is expected here, from this call.
    screen->initEatHint(false);
    EXPECT_EQ(effects(), std::vector<std::string>{"sound/voice over1/tap to enjoy it.mp3"});
    const std::vector<Sprite*> both = hints();
    ASSERT_EQ(both.size(), 2u) << "the screen's own hint (true) and this one (false)";
    host.advance(0.8 - TestHost::kFrame);  // the screen's hint started one frame earlier
    for (Sprite* hint : both) {
        EXPECT_EQ(hint->getLocalZOrder(), 20);
        // The hints slide down from y 680 to 480 in 0.8 s, and both must be there within one unit
        // although they started a frame apart.
        EXPECT_NEAR(hint->getPosition().y, 480.f, 1.f);
    }
    // Together with the first wait this makes 3.2 s, the time after which the eating test also
    // counts the hint as gone.
    host.advance(2.4);
    for (Sprite* hint : both) {
        EXPECT_EQ(hint->getParent(), screen->getUILayer()) << "never removed";
        EXPECT_EQ(hint->getOpacity(), 0);
        EXPECT_LT(hint->getPosition().distance(Point(320, 680)), 0.5f);
    }
}

TEST_F(ShareBaseSceneTest, EnteringIgnoresAllTouchesOfItemListsAndLeavingCancelsIt) {
    // Sent when the screen entered during SetUp. Starting a screen clears the log and the sounds
    // but not this list, so it is cleared by hand before the change of scene.
    EXPECT_EQ(host.customEvents(), std::vector<std::string>{kIgnoreAll});
    host.clearCustomEvents();
    SceneManager::getInstance()->replaceWithDefaultTransition(TestShareScene::scene());
    host.step();
    EXPECT_EQ(host.customEvents(), std::vector<std::string>{kIgnoreAll}) << "the next screen enters";
    host.advance(1.0);
    // The order is part of the check: the next screen's entry comes first and this screen's exit
    // last, since both are alive during the fade.
    EXPECT_EQ(host.customEvents(), (std::vector<std::string>{kIgnoreAll, kCancelIgnoreAll}))
        << "this one leaves at the end of the fade";
}
