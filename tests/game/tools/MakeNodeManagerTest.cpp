// The tool registry: registered nodes slide off by their sides in 1.0 s, are removed, and each call
// calls back once, even when a second call comes while the first batch still slides.
#include "engine/render/Sprite.h"
#include "game/tools/ToolBaseFixture.h"
#include "tools/BowlNode.h"
#include "tools/MakeNodeManager.h"

namespace eng {
namespace {

// Registers sprites with the shared registry, starts a removal, then steps the host's clock to
// either side of the 1.0 s slide and reads positions, parents and recorded callbacks. The registry
// comes from getInstance() rather than from the fixture, so a test empties what it registers, by a
// removal or by unregistering. Callbacks made with mark() show up in events under their label,
// which lets a test check both their number and their order.
class MakeNodeManagerTest : public ToolBaseTest {
protected:
    // A 200 x 100 picture (centred anchor) on the scene.
    Sprite* node(const Point& at) {
        Sprite* s = Sprite::create(picture("item.png", 200, 100));
        s->setPosition(at);
        scene->addChild(s);
        return s;
    }
    MakeNodeManager* registry() const { return MakeNodeManager::getInstance(); }
};

TEST_F(MakeNodeManagerTest, EveryNodeSlidesOffByItsSideIsRemovedAndTheCallbackRunsOnce) {
    // The references keep the sprites alive after the removal takes them off the scene; their
    // parent and final position are read afterwards.
    RefPtr<Sprite> a(node(Point(100, 200))), b(node(Point(300, 500))), c(node(Point(500, 800)));
    RefPtr<Sprite> d(node(Point(320, 480)));
    for (Sprite* s : {a.get(), b.get(), c.get()}) registry()->registerRemoveNode(s, kActionDirectionLeft);
    registry()->registerRemoveNode(d.get(), kActionDirectionRight);

    registry()->removeAllRegisterNodes(mark("gone"));
    EXPECT_EQ(registry()->getRegisteredCount(), 0u) << "the registry is empty at once";
    // 0.95 s is just short of the slide's end and the further 0.1 s passes it, so the removal and
    // the callback are pinned between 0.95 and 1.05 s.
    host.advance(0.95);
    EXPECT_TRUE(events.empty());
    for (Sprite* s : {a.get(), b.get(), c.get(), d.get()}) EXPECT_EQ(s->getParent(), scene);
    host.advance(0.1);
    EXPECT_EQ(events, std::vector<std::string>{"gone"});
    for (Sprite* s : {a.get(), b.get(), c.get(), d.get()}) EXPECT_EQ(s->getParent(), nullptr);
    EXPECT_EQ(a->getPosition(), Point(-100, 200));
    EXPECT_EQ(b->getPosition(), Point(-100, 500));
    EXPECT_EQ(c->getPosition(), Point(-100, 800));
    EXPECT_EQ(d->getPosition(), Point(740, 480)) << "centred 100 points beyond the right edge";
    // Another full second would expose a callback made per node or repeated later.
    host.advance(1.0);
    EXPECT_EQ(events.size(), 1u);
}

TEST_F(MakeNodeManagerTest, TheExitIsJustOutsideTheVisibleAreaWhateverItsOriginAndTheAnchor) {
    host.setWindow(WindowPreset::InsetVisible);  // visible from (0, 40), 640 x 1056
    Sprite* s = node(Point(300, 500));
    BowlNode* bowl = BowlNode::create(picture("bowl.png", 120, 80));  // anchor (0, 0), size 120 x 80
    bowl->setPosition(Point(300, 500));
    scene->addChild(bowl);
    struct Case {
        Node* n;
        ActionDirection side;
        Point exit;
    };
    // The exit depends on the anchor. Going up, the visible top is 40 + 1056 = 1096: the centred
    // sprite needs half its height more, 1146, while the bowl, anchored at its bottom left, is
    // already outside at 1096. Going left, the sprite needs -100 and the bowl its whole width,
    // -120.
    const Case cases[] = {
        {s, kActionDirectionUp, Point(300, 40 + 1056 + 50)},
        {s, kActionDirectionDown, Point(300, 40 - 50)},
        {s, kActionDirectionLeft, Point(-100, 500)},
        {s, kActionDirectionRight, Point(740, 500)},
        {bowl, kActionDirectionUp, Point(300, 1096)},
        {bowl, kActionDirectionDown, Point(300, 40 - 80)},
        {bowl, kActionDirectionLeft, Point(-120, 500)},
        {bowl, kActionDirectionRight, Point(640, 500)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.side));
        // The exit is only computed here and the node stays put, so one node serves all four sides
        // with its other coordinate unchanged.
        EXPECT_EQ(MakeNodeManager::exitPosition(c.n, c.side), c.exit);
    }
}

TEST_F(MakeNodeManagerTest, ASecondCallWhileTheFirstBatchSlidesKeepsItsOwnCallback) {
    registry()->registerRemoveNode(node(Point(100, 100)), kActionDirectionLeft);
    registry()->removeAllRegisterNodes(mark("first"));
    host.advance(0.5);
    registry()->registerRemoveNode(node(Point(200, 200)), kActionDirectionDown);
    registry()->registerRemoveNode(node(Point(300, 300)), kActionDirectionUp);
    registry()->removeAllRegisterNodes(mark("second"));
    // The clock is now at 1.05 s: the first batch ended at 1.0, while the second, begun at 0.5,
    // runs until 1.5. The next 0.5 s passes that.
    host.advance(0.55);
    EXPECT_EQ(events, std::vector<std::string>{"first"});
    host.advance(0.5);
    EXPECT_EQ(events, (std::vector<std::string>{"first", "second"}));
    EXPECT_TRUE(scene->getChildren().empty());
}

TEST_F(MakeNodeManagerTest, ANodeKeepsItsFirstSideUntilTheRemovalAndMayThenBeRegisteredAnew) {
    RefPtr<Sprite> s(node(Point(300, 500)));
    registry()->registerRemoveNode(s.get(), kActionDirectionLeft);
    registry()->registerRemoveNode(s.get(), kActionDirectionRight);
    registry()->removeAllRegisterNodes(nullptr);
    host.advance(1.05);
    EXPECT_LE(s->getPosition().x, -100.f) << "the side recorded first stays";
    EXPECT_EQ(s->getPosition().y, 500.f);
    EXPECT_EQ(s->getParent(), nullptr) << "no callback, still moved and removed";

    // A removed node keeps its exit position, so it must be placed and added again before a second
    // slide can be told from the first.
    s->setPosition(Point(300, 500));
    scene->addChild(s.get());
    registry()->registerRemoveNode(s.get(), kActionDirectionRight);
    registry()->removeAllRegisterNodes(mark("gone"));
    host.advance(1.05);
    EXPECT_EQ(s->getPosition().x, 740.f);
    EXPECT_EQ(events, std::vector<std::string>{"gone"});
}

TEST_F(MakeNodeManagerTest, NothingRegisteredMovesNothingAndNeverCallsBack) {
    Sprite* kept = node(Point(300, 500));
    Sprite* dropped = node(Point(100, 500));
    registry()->registerRemoveNode(dropped, kActionDirectionLeft);
    registry()->unRegisterRemoveNode(dropped);
    // This node was never registered; unregistering it must be harmless.
    registry()->unRegisterRemoveNode(kept);
    registry()->removeAllRegisterNodes(mark("gone"));
    host.advance(2.0);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(dropped->getParent(), scene);
    EXPECT_EQ(dropped->getPosition(), Point(100, 500));
}

}  // namespace
}  // namespace eng
