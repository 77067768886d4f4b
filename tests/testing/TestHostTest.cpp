// The test host: clock precision, input helpers through the real dispatcher, log capture, reset,
// files, window presets and inspection.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/files/FileUtils.h"
#include "engine/files/Settings.h"
#include "engine/node/Application.h"
#include "engine/node/Director.h"
#include "engine/node/Layer.h"
#include "engine/node/Node.h"
#include "engine/node/Scene.h"
#include "engine/node/View.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/ScrollView.h"
#include "testing/TestHost.h"

using eng::Director;
using eng::Point;
using eng::TestHost;
using eng::Size;

namespace {

// The clock must turn seconds into a whole number of frames. Adding up 1/60 until the time is
// reached could gain or lose a frame over long runs, because 1/60 has no exact binary form.
TEST(TestHostClock, AdvanceTakesWholeCountedStepsWithoutDrift) {
    TestHost host;
    struct Case {
        double seconds, dt;
        uint64_t frames;
    };
    // 38.7 s at 1/60 must give 38.7 * 60 = 2322 frames. A wait shorter than a frame still takes
    // one, as 0.01 s does with its 0.6 of a frame, while 0 takes none.
    const Case cases[] = {{1.0, 1 / 60.0, 60}, {0.05, 1 / 60.0, 3}, {16.0, 1 / 64.0, 1024}, {0.01, 1 / 60.0, 1},
                          {38.7, 1 / 60.0, 2322}, {0.0, 1 / 60.0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        // The cases share one host, so each is measured as a difference and not from zero.
        const uint64_t before = host.frameIndex();
        host.advance(c.seconds, c.dt);
        EXPECT_EQ(host.frameIndex() - before, c.frames);
    }
    // Binary-exact steps sum exactly.
    TestHost exact;
    // 1/16 is a power of two, so 160 steps add up to 10 without rounding and the clock can be
    // compared with plain equality.
    exact.advance(10.0, 1 / 16.0);
    EXPECT_EQ(exact.now(), 10.0);
}

TEST(TestHostClock, RunUntilChecksFirstThenAfterEachStepAndTimesOut) {
    TestHost host;
    // A condition that already holds costs no frame, which the index of 0 confirms.
    EXPECT_TRUE(host.runUntil([] { return true; }, 1.0));
    EXPECT_EQ(host.frameIndex(), 0u);
    EXPECT_TRUE(host.runUntil([&] { return host.frameIndex() == 7; }, 1.0));
    EXPECT_EQ(host.frameIndex(), 7u);
    // The timeout of 0.5 s is 30 frames, on top of the 7 already run: 37.
    EXPECT_FALSE(host.runUntil([] { return false; }, 0.5));
    EXPECT_EQ(host.frameIndex(), 37u);
}

// Counts the background hook. The tests hand the host no reference to it, so constructing it is
// enough for the host to find it.
class App : public eng::Application {
public:
    void onEnterBackground() override {
        ++background;
        // The call is passed on so that counting does not replace the engine's own handling.
        eng::Application::onEnterBackground();
    }
    int background = 0;
};

TEST(TestHostClock, BackgroundCallsTheApplicationHooks) {
    TestHost host;
    App app;
    host.enterBackground();
    EXPECT_EQ(app.background, 1);
    EXPECT_TRUE(Director::getInstance()->isLoopStopped());
    // While the loop is stopped a step does not count as a frame, so the index stays at 0 until
    // the host returns to the foreground.
    host.step();
    EXPECT_EQ(host.frameIndex(), 0u);
    host.enterForeground();
    host.step();
    EXPECT_EQ(host.frameIndex(), 1u);

    app.openUrl("https://example.org/privacy");
    EXPECT_TRUE(host.logContains("openUrl: https://example.org/privacy"));
    EXPECT_EQ(app.openedUrls().size(), 1u);
}

// A layer whose listener records the touches it gets, testing its own box like the game's drags.
struct TouchRecorder {
    // The callbacks keep this and the node, so the recorder must stay at its address, and the node
    // alive, for as long as touches can arrive.
    explicit TouchRecorder(eng::Node* node) {
        auto* l = eng::EventListenerTouchOneByOne::create();
        l->setSwallowTouches(true);
        l->onTouchBegan = [this, node](eng::Touch* t, eng::Event*) {
            // Testing in the node's own space takes its position and scale into account. Returning
            // false turns the touch down, and then no move or end is recorded for it.
            const Point p = node->convertToNodeSpace(t->getLocation());
            const eng::Size s = node->getContentSize();
            if (!eng::Rect(0, 0, s.width, s.height).containsPoint(p)) return false;
            events.push_back("began");
            return true;
        };
        l->onTouchMoved = [this](eng::Touch* t, eng::Event*) {
            events.push_back("moved");
            last = t->getLocation();
        };
        l->onTouchEnded = [this](eng::Touch* t, eng::Event*) {
            events.push_back("ended");
            last = t->getLocation();
        };
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, node);
        // Kept so that tests can compare it with the claimer named in a dispatch report.
        listener = l;
    }
    std::vector<std::string> events;
    // Set by moves and ends but not by the start, so after a touch without moves it holds the
    // release point.
    Point last;
    eng::EventListener* listener = nullptr;
};

TEST(TestHostInput, DragMovesEvenlyOneFramePerMoveAndHoldsBeforeRelease) {
    TestHost host;
    eng::Scene* scene = eng::Scene::create();
    Director::getInstance()->runWithScene(scene);
    eng::Node* pad = eng::Node::create();
    pad->setContentSize(eng::Size(200, 200));
    pad->setPosition(100, 100);
    scene->addChild(pad);
    TouchRecorder rec(pad);

    const uint64_t before = host.frameIndex();
    // The pad covers x 100 to 300, so the drag, moving 75 points at a time, leaves it half way.
    // The moves and the end still arrive because the claim was decided at the start.
    eng::DispatchReport began = host.drag(Point(150, 150), Point(450, 150), 4);
    EXPECT_EQ(began.claimer, rec.listener);
    EXPECT_EQ(rec.events, (std::vector<std::string>{"began", "moved", "moved", "moved", "moved", "ended"}));
    EXPECT_EQ(rec.last, Point(450, 150));
    EXPECT_EQ(host.frameIndex() - before, 4u + 3u) << "4 moves, then 0.05 s held";

    // A tap outside the box reaches the listener but nobody claims it.
    rec.events.clear();
    eng::DispatchReport miss = host.tap(Point(10, 10));
    EXPECT_EQ(miss.claimer, nullptr);
    EXPECT_TRUE(rec.events.empty());
    // The helper works out the position from the node, so this tap lands in the box without
    // coordinates.
    eng::DispatchReport hit = host.tapNode(pad);
    EXPECT_EQ(hit.claimer, rec.listener);
}

TEST(TestHostInput, CircleStepsAtMostTwentyDegreesClockwise) {
    TestHost host;
    eng::Scene* scene = eng::Scene::create();
    Director::getInstance()->runWithScene(scene);
    eng::Layer* layer = eng::Layer::create();
    scene->addChild(layer);
    std::vector<Point> points;
    auto* l = eng::EventListenerTouchOneByOne::create();
    // Claims the touch wherever it starts, as the moves that make up the circle would otherwise
    // not be delivered.
    l->onTouchBegan = [&](eng::Touch* t, eng::Event*) {
        points.push_back(t->getLocation());
        return true;
    };
    l->onTouchMoved = [&](eng::Touch* t, eng::Event*) { points.push_back(t->getLocation()); };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, layer);

    host.circle(Point(320, 480), 100, 90, 45);  // asks 45, gets 20-degree steps at most
    // 90 degrees in steps of at most 20 needs five moves, and the start makes six points.
    ASSERT_EQ(points.size(), 6u);
    // The circle starts on the right, at angle 0, and ends a quarter turn later straight below the
    // centre.
    EXPECT_NEAR(points.front().x, 420, 1e-3);
    EXPECT_NEAR(points.back().x, 320, 1e-3);
    EXPECT_NEAR(points.back().y, 380, 1e-3) << "clockwise in y-up space";
}

TEST(TestHostLog, CapturesEveryEntryInOrderByteExact) {
    TestHost host;
    eng::log("first %d", 1);
    // The escapes are UTF-8 bytes outside ASCII, which must come back unchanged.
    eng::log("\xC3\xA9t\xC3\xA9");
    // A failed ASSERT_LOG gives back false and lets the program go on. It accounts for two of the
    // four entries expected below, of which the first carries the message.
    bool ok = ASSERT_LOG(false, "container must not be nil!");
    EXPECT_FALSE(ok);
    ASSERT_EQ(host.logLines().size(), 4u);
    EXPECT_EQ(host.logLines()[0], "first 1");
    EXPECT_EQ(host.logLines()[1], "\xC3\xA9t\xC3\xA9");
    EXPECT_EQ(host.logLines()[2], "Assert failed: container must not be nil!");
    EXPECT_EQ(host.countLog("first"), 1);
    // The word is found once, so the second entry of the failed assertion does not contain it.
    EXPECT_EQ(host.countLog("failed"), 1);
    host.clearLog();
    EXPECT_FALSE(host.logContains("first"));
}

TEST(TestHostReset, EachHostHasAFreshWritableFolderRemovedAfterwards) {
    // Declared outside the inner scope because the last check needs the path after the host is
    // gone.
    std::string folder;
    {
        TestHost host;
        folder = host.tempDir();
        EXPECT_EQ(host.writablePath(), folder + "writable/");
        EXPECT_TRUE(eng::FileUtils::getInstance()->writeStringToFile("x", "note.txt"));
        EXPECT_TRUE(std::filesystem::exists(folder + "writable/note.txt"));
        eng::Settings::getInstance()->setInt("coinNumber", 5);

        // The file can be read by its short name right away, without a separate call to set the
        // resource root.
        const std::string res = host.writeResource("ui/a.txt", "hello");
        EXPECT_EQ(eng::FileUtils::getInstance()->getStringFromFile("ui/a.txt"), "hello");
        EXPECT_EQ(res, host.tempDir() + "res/ui/a.txt");

        host.resetAll();
        EXPECT_NE(host.tempDir(), folder);
        EXPECT_FALSE(std::filesystem::exists(folder));
        // The fallback of -1 comes back where 5 was stored, so the reset clears the settings as
        // well as the files.
        EXPECT_EQ(eng::Settings::getInstance()->getInt("coinNumber", -1), -1);
        // The reset made a second folder, and it is this one that the host's end has to delete.
        folder = host.tempDir();
    }
    EXPECT_FALSE(std::filesystem::exists(folder));
}

TEST(TestHostWindow, PresetsSetTheSizesScenesAreMadeWith) {
    TestHost host;
    EXPECT_EQ(Director::getInstance()->getWinSize(), eng::Size(640, 960));
    struct Case {
        eng::WindowPreset preset;
        eng::Size window;
        Point origin;
        eng::Size visible;
    };
    // In the inset preset the visible area starts at y 40 and is 1056 high, which leaves 40 points
    // at the top of the 1136 as well. It is the one case in which window and visible size differ.
    const Case cases[] = {
        {eng::WindowPreset::Portrait640x960, {640, 960}, {0, 0}, {640, 960}},
        {eng::WindowPreset::Tall640x1136, {640, 1136}, {0, 0}, {640, 1136}},
        {eng::WindowPreset::Wide720x960, {720, 960}, {0, 0}, {720, 960}},
        {eng::WindowPreset::InsetVisible, {640, 1136}, {0, 40}, {640, 1056}},
    };
    for (const Case& c : cases) {
        host.setWindow(c.preset);
        EXPECT_EQ(Director::getInstance()->getWinSize(), c.window);
        EXPECT_EQ(Director::getInstance()->getVisibleOrigin(), c.origin);
        EXPECT_EQ(Director::getInstance()->getVisibleSize(), c.visible);
        // A new scene takes the whole window as its size, not the visible part, which the inset
        // case tells apart.
        EXPECT_EQ(eng::Scene::create()->getContentSize(), c.window);
    }
}

TEST(TestHostWindow, TheDesignFitScalesByTheSmallerRatio) {
    TestHost host;
    eng::View* view = eng::View::create("Trell004");
    EXPECT_EQ(view->getWindowSize(), eng::Size(640, 960)) << "one point per pixel before the fit";
    view->setFrameSize(eng::Size(1080, 1920));
    EXPECT_EQ(view->getWindowSize(), eng::Size(1080, 1920));
    view->setDesignResolutionSize(640, 960);
    // The ratios are 1080 / 640 = 1.6875 and 1920 / 960 = 2. The smaller one wins, so the design
    // width fits exactly and the height grows to 1920 / 1.6875 = 1137.78.
    EXPECT_FLOAT_EQ(view->getScale(), 1.6875f);
    EXPECT_FLOAT_EQ(view->getWindowSize().width, 640.f);
    EXPECT_NEAR(view->getWindowSize().height, 1137.78f, 0.01f);
    // A new frame size applies the fit again without another call to setDesignResolutionSize. Here
    // the height decides, 2048 / 960 = 2.133 against 2.4, and the width becomes 720.
    view->setFrameSize(eng::Size(1536, 2048));  // 3:4 tablet
    EXPECT_FLOAT_EQ(view->getScale(), 2048.f / 960.f);
    EXPECT_NEAR(view->getWindowSize().width, 720.f, 0.01f);
    EXPECT_EQ(view->getVisibleSize(), view->getWindowSize());
}

TEST(TestHostInspect, FindByPathAndTheTreeDump) {
    TestHost host;
    eng::Scene* scene = eng::Scene::create();
    Director::getInstance()->runWithScene(scene);
    eng::Node* a = eng::Node::create();
    eng::Node* b = eng::Node::create();
    scene->addChild(a, 1, "content");
    a->addChild(b, 2, "cup");
    b->setPosition(10, 20);
    b->setTag(7);
    // A path starts at the running scene and names each level. The bare "cup" finds nothing
    // because it is not a direct child, whereas findByName searches deeper.
    EXPECT_EQ(host.findByPath("content/cup"), b);
    EXPECT_EQ(host.findByPath("cup"), nullptr);
    EXPECT_EQ(TestHost::findByName(scene, "cup"), b);
    EXPECT_EQ(TestHost::findByTag(scene, 7), b);
    const std::string dump = TestHost::dumpTree(scene);
    EXPECT_NE(dump.find("Scene name=\"\""), std::string::npos) << dump;
    // The four leading spaces show the node two levels down. The world position equals its own
    // position because its parent was left at the origin.
    EXPECT_NE(dump.find("    Node name=\"cup\" tag=7 z=2 visible=1 world=(10.0, 20.0) opacity=255"),
              std::string::npos)
        << dump;
}

TEST(TestHostRandom, SeedAllSeedsTheGeneratorsAndTheParticleCounterAndAResetRestartsThem) {
    // What a launch with seed 0 draws, and the seed of the first particle system after it.
    std::vector<long> atZero;
    {
        // This host ends with its scope, before the one under test begins, so the two do not
        // disturb each other's generators.
        TestHost fresh;
        for (int i = 0; i < 3; ++i) atZero.push_back(eng::Random::lrand48());
        EXPECT_EQ(eng::ParticleSystem::createWithConfig(eng::ParticleConfig{})->getSeed(), 0u);
    }

    TestHost host;
    // One call seeds every source checked here: the three draws are kept for comparison, and the
    // particle counter starts at 41 and rises by one per system.
    host.seedAll(41);
    const uint32_t c = eng::Random::crand();
    const long l = eng::Random::lrand48();
    const int u = eng::Random::uniformInt(0, 1000000);
    EXPECT_EQ(eng::ParticleSystem::createWithConfig(eng::ParticleConfig{})->getSeed(), 41u);
    EXPECT_EQ(eng::ParticleSystem::createWithConfig(eng::ParticleConfig{})->getSeed(), 42u);

    // Seeding the generators directly must give the same values as going through the host. The
    // draws are repeated in the same order, so the comparison holds even if generators share
    // state.
    eng::Random::seedAll(41);
    EXPECT_EQ(eng::Random::crand(), c);
    EXPECT_EQ(eng::Random::lrand48(), l);
    EXPECT_EQ(eng::Random::uniformInt(0, 1000000), u);

    // The reset path brings back the launch state, particle counter included.
    host.resetAll();
    std::vector<long> again;
    for (int i = 0; i < 3; ++i) again.push_back(eng::Random::lrand48());
    EXPECT_EQ(again, atZero);
    EXPECT_EQ(eng::ParticleSystem::createWithConfig(eng::ParticleConfig{})->getSeed(), 0u);
}

TEST(TestHostScroll, TheInertiaSwitchStopsEveryGlideAndAResetAllowsItAgain) {
    TestHost host;
    eng::Scene* scene = eng::Scene::create();
    Director::getInstance()->runWithScene(scene);
    host.step();
    auto* view = eng::ui::ScrollView::create();
    view->setDirection(eng::ui::ScrollView::Direction::HORIZONTAL);
    view->setContentSize(Size(400, 200));
    // The content is far wider than the view, so neither flick can be cut short by reaching its
    // end.
    view->setInnerContainerSize(Size(20000, 200));
    view->setPosition(120, 400);
    scene->addChild(view);

    // A fast flick to the left; answers how far the container glides on after the release.
    auto glide = [&] {
        // The final 0.0 releases without the usual hold, so the finger is still at speed when it
        // lifts and the view has something to glide on.
        host.drag(Point(500, 500), Point(300, 500), 10, TestHost::kFrame, 0.0);
        const float released = view->getInnerContainerPosition().x;
        host.advance(1.0);
        // The content moves left and its x falls, so released minus current is positive for a
        // glide onwards.
        return released - view->getInnerContainerPosition().x;
    };

    EXPECT_TRUE(host.scrollInertia());
    EXPECT_GT(glide(), 50.f);
    host.setScrollInertia(false);
    EXPECT_FALSE(host.scrollInertia());
    // The switch belongs to the ScrollView class and not to one view, which is why the view made
    // before the change obeys it too.
    EXPECT_FALSE(eng::ui::ScrollView::isInertiaAllowed());
    // Exactly 0, not just small: the content stops where the finger let go.
    EXPECT_EQ(glide(), 0.f);

    host.resetAll();
    EXPECT_TRUE(host.scrollInertia());
}

TEST(TestHostEvents, TheSpyRecordsEveryCustomEventInDispatchOrder) {
    TestHost host;
    eng::EventDispatcher* d = Director::getInstance()->getEventDispatcher();
    std::vector<std::string> heard;
    // A listener that posts a second event while the first is being delivered.
    d->addCustomEventListener("CSIgnoreAllTouchNotification", [&](eng::EventCustom*) {
        heard.push_back("all");
        d->dispatchCustomEvent("nested_begin");
    });
    d->dispatchCustomEvent("CSIgnoreTouchOnceNotification");  // nobody listens: still recorded
    d->dispatchCustomEvent("CSIgnoreAllTouchNotification");
    d->removeAllEventListeners();                              // the spy is no listener
    d->dispatchCustomEvent("CSCancelIgnoreAllTouchNotification");
    d->dispatchCustomEvent("CSIgnoreAllTouchNotification");

    // The nested event stands after the one that caused it, so an event is recorded when its
    // dispatch starts and not when its listeners have finished.
    EXPECT_EQ(host.customEvents(),
              (std::vector<std::string>{"CSIgnoreTouchOnceNotification", "CSIgnoreAllTouchNotification",
                                        "nested_begin", "CSCancelIgnoreAllTouchNotification",
                                        "CSIgnoreAllTouchNotification"}));
    // The event was dispatched twice but heard once, because the listener was removed in between.
    // The record has both.
    EXPECT_EQ(heard, std::vector<std::string>{"all"});
    EXPECT_EQ(host.countCustomEvent("CSIgnoreAllTouchNotification"), 2);
    EXPECT_EQ(host.countCustomEvent("other"), 0);

    host.clearCustomEvents();
    EXPECT_TRUE(host.customEvents().empty());
    // A new dispatcher after a reset is watched as well, and the record starts empty.
    Director::getInstance()->getEventDispatcher()->dispatchCustomEvent("before_reset");
    host.resetAll();
    EXPECT_TRUE(host.customEvents().empty());
    // The dispatcher is fetched again because the reset replaced the one that d points to.
    Director::getInstance()->getEventDispatcher()->dispatchCustomEvent("after_reset");
    EXPECT_EQ(host.customEvents(), std::vector<std::string>{"after_reset"});
}

TEST(TestHostFakes, OpenUrlRecordsAndLogsAndHandsTheUrlToTheOpenerWhenOneIsSet) {
    TestHost host;
    App app;
    EXPECT_FALSE(eng::Application::hasUrlOpener());  // headless: recorded and logged only
    app.openUrl("https://example.org/a");

    std::vector<std::string> opened;
    // The opener sets the error text on success too, and the log below shows that the text is used
    // just when it returns false.
    eng::Application::setUrlOpener([&](const std::string& url, std::string& error) {
        opened.push_back(url);
        error = "no handler";
        return url != "https://example.org/fails";
    });
    app.openUrl("https://example.org/b");
    app.openUrl("https://example.org/fails");

    // Recording does not depend on the opener: the first address came before there was one, and
    // the last is kept although opening it failed.
    EXPECT_EQ(app.openedUrls(), (std::vector<std::string>{"https://example.org/a", "https://example.org/b",
                                                          "https://example.org/fails"}));
    EXPECT_EQ(opened, (std::vector<std::string>{"https://example.org/b", "https://example.org/fails"}));
    EXPECT_EQ(host.logLines(),
              (std::vector<std::string>{"openUrl: https://example.org/a", "openUrl: https://example.org/b",
                                        "openUrl: https://example.org/fails",
                                        "openUrl: could not open https://example.org/fails: no handler"}));

    // The opener belongs to the class, not to app, and holds a reference to opened. The reset
    // removes it while that list still exists, so it does not carry over into later tests.
    host.resetAll();
    EXPECT_FALSE(eng::Application::hasUrlOpener());
}


}  // namespace
