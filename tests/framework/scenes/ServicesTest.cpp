/*
 * Checks scene replacement with a fade, the lifetime of singletons, the advert waiting layer and
 * the more-games button. Scene tests log enter, finish and exit events and compare their order.
 * Touch tests place a node with its own listener underneath the tested one and count what reaches
 * it, which shows whether a touch was swallowed. Time moves only through the host, so fades and
 * timeouts can be checked at chosen moments.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/ResetRegistry.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/node/Director.h"
#include "engine/node/Node.h"
#include "engine/node/Scene.h"
#include "framework/AdLoadingLayerBase.h"
#include "framework/QorMoreGameButton.h"
#include "framework/SceneManager.h"
#include "framework/SingleTon.h"
#include "testing/Pixels.h"
#include "testing/TestHost.h"

using namespace eng;

namespace {

// Each override calls the base class first and then records the event. The vector belongs to the
// test and must outlive the scene.
class CountingScene : public Scene {
public:
    static CountingScene* create(const std::string& name, std::vector<std::string>* events) {
        auto* s = new CountingScene();
        s->init();
        s->autorelease();
        s->setName(name);
        // Must be set before the scene can enter, because the overrides use the pointer without a
        // null check.
        s->_events = events;
        return s;
    }
    void onEnter() override {
        Scene::onEnter();
        _events->push_back(getName() + " enter");
    }
    void onEnterTransitionDidFinish() override {
        Scene::onEnterTransitionDidFinish();
        _events->push_back(getName() + " finished");
    }
    void onExit() override {
        Scene::onExit();
        _events->push_back(getName() + " exit");
    }

private:
    std::vector<std::string>* _events = nullptr;
};

TEST(SceneManagerTest, ADoubleReplaceFadesOnce) {
    std::vector<std::string> events;  // outlives the host, whose end makes the last scene exit
    TestHost host;
    Director::getInstance()->runWithScene(CountingScene::create("A", &events));
    host.step();
    // Drops the events of A's own start, so the list below holds only what the fade caused.
    events.clear();

    auto* sm = SceneManager::getInstance();
    // The transition counts as running from this call on, not from the next frame; that is why C
    // is refused although no frame has passed.
    sm->replaceWithDefaultTransition(CountingScene::create("B", &events));
    sm->replaceWithDefaultTransition(CountingScene::create("C", &events));  // same frame: ignored
    EXPECT_EQ(host.countLog("replace ignored during transition"), 1);
    host.advance(0.5);
    sm->replaceWithDefaultTransition(CountingScene::create("D", &events));  // mid-fade: ignored
    EXPECT_EQ(host.countLog("replace ignored during transition"), 2);
    // Until the fade ends, the host still reports the outgoing scene as the running one.
    EXPECT_EQ(host.runningScene()->getName(), "A");
    EXPECT_TRUE(Director::getInstance()->isInTransition());

    // Together with the 0.5 s above this makes 1.1 s, just past the 1.0 s fade.
    host.advance(0.6);
    EXPECT_EQ(host.runningScene()->getName(), "B");
    EXPECT_FALSE(Director::getInstance()->isInTransition());
    // The new scene enters before the old one exits, and its finish event comes last. C and D
    // leave no trace because they never entered.
    const std::vector<std::string> want{"B enter", "A exit", "B finished"};
    EXPECT_EQ(events, want);
    // Counts requests, including the ignored ones: B, C and D.
    EXPECT_EQ(sm->requestCount(), 3);

    // Once the fade is over the next request fades again, lasting 1.0 s (60 frames).
    sm->replaceWithDefaultTransition(CountingScene::create("E", &events));
    host.step();
    EXPECT_TRUE(Director::getInstance()->isInTransition());
    // With the single step above this makes 59 of the 60 frames, so B is still running; two more
    // frames take it past the end.
    host.advance(58.0 / 60);
    EXPECT_EQ(host.runningScene()->getName(), "B");
    host.advance(2.0 / 60);
    EXPECT_EQ(host.runningScene()->getName(), "E");
    EXPECT_EQ(host.countLog("replace ignored during transition"), 2);
}

// The counters are static so that they survive the instances they count, while value belongs to
// one instance and shows whether an object is new.
struct Store : SingleTon<Store> {
    Store() { ++made; }
    ~Store() override { ++destroyed; }
    int value = 0;
    static inline int made = 0;
    static inline int destroyed = 0;
};

TEST(SingleTonTest, OneInstanceUntilAReset) {
    TestHost host;
    // Static counters keep their values if the test is repeated in the same process, so they start
    // from zero here.
    Store::made = Store::destroyed = 0;
    Store* a = SingleTon<Store>::getInstance();
    a->value = 5;
    EXPECT_EQ(Store::getInstance(), a);
    EXPECT_EQ(Store::made, 1);
    host.step();
    EXPECT_EQ(Store::destroyed, 0);

    ResetRegistry::resetAll();  // what the test host does between tests
    EXPECT_EQ(Store::destroyed, 1);
    // Asking whether an instance exists must not create one. The next getInstance call does, and
    // its value of 0 instead of 5 proves it is a fresh object.
    EXPECT_FALSE(SingleTon<Store>::hasInstance());
    Store* b = SingleTon<Store>::getInstance();
    EXPECT_EQ(b->value, 0);
    EXPECT_EQ(Store::made, 2);
    host.resetAll();
    EXPECT_EQ(Store::destroyed, 2);
}

class ServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
        below = Node::create();
        scene->addChild(below);
        auto* l = EventListenerTouchOneByOne::create();
        // Returning true claims the touch, so the count goes up for each touch that nothing above
        // has taken.
        l->onTouchBegan = [this](Touch*, Event*) {
            ++belowTouches;
            return true;
        };
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, below);
    }
    TestHost host;
    Scene* scene = nullptr;
    Node* below = nullptr;
    int belowTouches = 0;
};

TEST_F(ServicesTest, AdLoadingLayerSwallowsTouchesUntilItRemovesItself) {
    AdLoadingLayerBase* ad = AdLoadingLayerBase::create();
    ad->setMinTime(0.1f);
    ad->setMaxTime(0.3f);
    scene->addChild(ad, 10);
    // The layer removes itself from the scene during the test. This reference keeps the object
    // alive so that its parent can still be checked afterwards.
    RefPtr<Node> keep(ad);
    host.step();

    host.tap(Point(320, 480));
    // A point close to the corner shows that the layer blocks the whole screen and not only its
    // middle.
    host.tap(Point(5, 5));
    EXPECT_EQ(belowTouches, 0);
    // By now the minimum time of 0.1 s has passed but not the maximum of 0.3 s, and the layer is
    // still there: the minimum alone does not remove it. The next advance brings the sum to 0.35
    // s, past the maximum.
    host.advance(0.2);
    EXPECT_EQ(ad->getParent(), scene);
    host.advance(0.15);
    EXPECT_EQ(ad->getParent(), nullptr);
    host.tap(Point(320, 480));
    EXPECT_EQ(belowTouches, 1);
}

TEST_F(ServicesTest, MoreGameButtonClicksOnAReleaseInsideItsPicture) {
    eng::testing::writeSolidPicture(host, "framework/more_small.png", 100, 100, Color4B(200, 200, 200, 200));

    QorMoreGameButton* small = QorMoreGameButton::create(true);
    EXPECT_EQ(small->getButtonSize(), Size(100, 100));
    QorMoreGameButton* large = QorMoreGameButton::create(false);  // its picture is missing here
    // Without its picture the button falls back to 160 by 160, so it still has an area to touch.
    EXPECT_EQ(large->getButtonSize(), Size(160, 160));

    int clicks = 0;
    small->setClickCall([&] { ++clicks; });
    small->showButton(scene, true);
    EXPECT_EQ(small->getParent(), scene);
    small->setPosition(200, 300);
    // Raises the button above the listening node, so that it is offered touches first.
    scene->reorderChild(small, 5);

    // The picture reaches 50 units from the centre, so an offset of 45 on both axes is inside and
    // 55 is outside. The lower node's count of 1 after both taps shows that the first was
    // swallowed.
    host.tap(Point(200 + 45, 300 - 45));
    EXPECT_EQ(clicks, 1);
    host.tap(Point(200 + 55, 300));  // outside: goes to the node below
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(belowTouches, 1);

    // The press is inside, but the release lies 200 units from the centre, so the gesture does not
    // count as a click.
    host.touchBegin(0, Point(200, 300));  // pressed inside, released outside
    host.touchEnd(0, Point(400, 300));
    EXPECT_EQ(clicks, 1);

    small->showButton(scene, false);
    host.tap(Point(200, 300));
    EXPECT_EQ(clicks, 1);
}

}  // namespace
