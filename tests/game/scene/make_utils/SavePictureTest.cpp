// The decorated picture: rendered from the decoration layer, written into the writable folder and
// read back on real pixels; the scene switch that waits both for its delay and for the file.
#include "engine/events/EventDispatcher.h"
#include "engine/files/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/render/RenderTexture.h"
#include "game/scene/make_utils/DecorationFixture.h"

namespace eng {
namespace {

// Exercises saveEatSprite and replaceSceneWhenSaved on a real GL context and judges them by the
// files on disk and the running scene. A save call only asks for the picture: it is written with
// the next host step, and the callback then gets its path. replaceSceneWhenSaved returns a
// function that reports the write, and the scene changes at the later of the delay and that
// report, or after a time limit when no report comes. The last test joins the two by calling that
// function from the save callback.
class SavePictureTest : public DecorationTest {
protected:
    // GTEST_SKIP in the base SetUp returns from that function alone, so the skip has to be asked
    // for here; otherwise a machine without content could fail on the GL context instead of
    // skipping.
    void SetUp() override {
        DecorationTest::SetUp();
        if (IsSkipped()) return;
        ASSERT_TRUE(HeadlessGL::ensure(640, 960)) << "no headless GL context";
    }
};

TEST_F(SavePictureTest, TheDecorationLayerIsWrittenAndReadsBackAsItWasDrawn) {
    TestDecScene* layer = open();
    Image ball;
    ASSERT_TRUE(ball.load(TestDecScene::kBall));
    Sprite* decoration = Sprite::create(TestDecScene::kBall);
    // With the anchor in the corner, picture pixel (x, y) lands on layer pixel (100 + x, 150 + y),
    // which the comparison below counts on.
    decoration->setAnchorPoint(Point(0, 0));
    decoration->setPosition(Point(100, 150));
    layer->_decorationLayer->addChild(decoration);

    std::vector<std::string> written;
    ASSERT_TRUE(layer->saveEatSprite("deco_whole.png", [&](RenderTexture*, const std::string& path) {
        written.push_back(path);
    }));
    // The part begins 50 right of and 50 above the ball's corner at (100, 150), so its pixel (0,
    // 0) shows the ball's pixel (50, 50).
    const Rect part(150, 200, 120, 90);
    ASSERT_TRUE(layer->saveEatSprite("deco_part.png", part,
                                     [&](RenderTexture*, const std::string& path) { written.push_back(path); }));
    EXPECT_TRUE(written.empty()) << "written after the next frame";
    host.step();
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(written[0], host.writablePath() + "deco_whole.png");

    Image whole, cropped;
    ASSERT_TRUE(whole.load(written[0]));
    ASSERT_TRUE(cropped.load(written[1]));
    const Size layerSize = layer->_decorationLayer->getStoredContentSize();
    EXPECT_EQ(whole.getWidth(), static_cast<int>(layerSize.width));
    EXPECT_EQ(whole.getHeight(), static_cast<int>(layerSize.height));
    EXPECT_EQ(cropped.getWidth(), 120);
    EXPECT_EQ(cropped.getHeight(), 90);

    const Pixels expected = Pixels::fromImage(ball);
    const Pixels saved = Pixels::fromImage(whole);
    const Pixels savedPart = Pixels::fromImage(cropped);
    size_t compared = 0, mismatched = 0;
    for (int y = 0; y < expected.height; ++y)
        for (int x = 0; x < expected.width; ++x) {
            const Color4B want = expected.atUp(x, y);
            if (want.a < 250) continue;  // compare the opaque part; edges blend
            ++compared;
            // Mismatches are added up and checked once after the loops, so a wrong picture gives
            // one failure instead of one for each pixel.
            mismatched += !testing::near(saved.atUp(100 + x, 150 + y), want, 3);
            // The same ball pixel in the part's own coordinates: x = 60 gives 100 + 60 - 150 = 10,
            // while x = 49 gives -1 and lies outside the part.
            const int px = 100 + x - 150, py = 150 + y - 200;
            if (px >= 0 && px < 120 && py >= 0 && py < 90)
                mismatched += !testing::near(savedPart.atUp(px, py), want, 3);
        }
    // Without this, a ball with hardly any opaque pixels would pass with nothing compared.
    EXPECT_GT(compared, 1000u);
    EXPECT_EQ(mismatched, 0u);
    EXPECT_EQ(saved.atUp(50, 50).a, 0) << "transparent around the decorations";
    EXPECT_EQ(layer->_decorationLayer->getPosition(), Point(0, 0)) << "the layer is put back";

    // Saved again after a change: the file shows the new state.
    decoration->setVisible(false);
    written.clear();
    // The name of the first save is used again, so a file that was not overwritten would still
    // hold the ball's pixels and fail the count.
    layer->saveEatSprite("deco_whole.png", [&](RenderTexture*, const std::string& path) { written.push_back(path); });
    host.step();
    ASSERT_EQ(written.size(), 1u);
    Image again;
    ASSERT_TRUE(again.load(written[0]));
    EXPECT_EQ(Pixels::fromImage(again).count([](const Color4B& c) { return c.a > 0; }), 0u);
}

TEST_F(SavePictureTest, TheSceneChangesOnlyOnceTheDelayIsOverAndThePictureIsWritten) {
    // leavesAt is the later of the 1.1 s delay and savedAt: 0.2 gives 1.1 and 2.0 gives 2.0. With
    // no report, the wait limit is added after the delay has ended.
    struct Case {
        const char* what;
        double savedAt;  // seconds after the start; negative: never reported
        double leavesAt;
    };
    for (const Case& c : {Case{"written before the delay ends", 0.2, 1.1}, Case{"written after the delay", 2.0, 2.0},
                          Case{"never reported", -1, 1.1 + DecorationBaseLayer::kSaveWaitLimitSeconds}}) {
        SCOPED_TRACE(c.what);
        TestDecScene* layer = open();
        int built = 0;
        auto saved = layer->replaceSceneWhenSaved(1.1f, [&] {
            ++built;
            return Scene::create();
        });
        const double start = host.now();
        bool reported = false;
        ASSERT_TRUE(host.runUntil(
            [&] {
                // The predicate also plays the writer, reporting once when its time has come; the
                // 1e-6 absorbs rounding in the summed frame times.
                if (!reported && c.savedAt >= 0 && host.now() - start >= c.savedAt - 1e-6) {
                    reported = true;
                    saved();
                }
                return built > 0;
            },
            6.0));
        EXPECT_NEAR(host.now() - start, c.leavesAt, 0.05);
        EXPECT_EQ(host.logContains("decorated picture not written in time"), c.savedAt < 0);
        // A second or late report must not change the scene again; the advance then outlasts both
        // delay and limit, so a timer still pending would show in built.
        saved();
        host.advance(DecorationBaseLayer::kSaveWaitLimitSeconds + 1.5);
        EXPECT_EQ(built, 1) << "one scene change";
        // Just the address of layer is compared, as its scene has been replaced by now.
        EXPECT_NE(host.runningScene()->getChildren().empty() ? nullptr : host.runningScene()->getChildren()[0],
                  static_cast<Node*>(layer));
        host.clearLog();
    }
}

// The way a decorating screen leaves: its next callback strips every listener inside the touch
// handler, saves the picture and switches once both the delay and the write are done.
TEST_F(SavePictureTest, NextStripsTheListenersSavesThePictureAndLeavesAfterTheWrite) {
    TestDecScene* layer = open();
    host.advance(0.6);
    int built = 0;
    layer->nextCall = [&, layer] {
        layer->nextCall = nullptr;
        Director::getInstance()->getEventDispatcher()->removeAllEventListeners();
        auto saved = layer->replaceSceneWhenSaved(1.1f, [&] {
            ++built;
            return Scene::create();
        });
        // saved is captured by copy because the write comes after this callback has returned and
        // its local is gone.
        layer->saveEatSprite("deco_next.png", [saved](RenderTexture*, const std::string&) { saved(); });
    };
    host.tap(centre(layer->getNextButton()));
    host.tap(centre(layer->getNextButton()));
    host.pressBack();
    host.tap(centre(layer->_typeButtons[2]));
    EXPECT_EQ(dialog(), nullptr) << "no key taken after next";
    EXPECT_TRUE(layer->typeCalls.empty()) << "no touch taken after next";
    // The file is there by now but the 1.1 s are not over, so the delay alone holds the change
    // back; the next 0.2 s pass it.
    host.advance(1.0);
    EXPECT_EQ(built, 0);
    EXPECT_TRUE(FileUtils::fileExistsOnDisk(host.writablePath() + "deco_next.png"));
    host.advance(0.2);
    EXPECT_EQ(built, 1);
    host.advance(1.2);
    EXPECT_TRUE(host.runningScene()->getChildren().empty()) << "the next scene runs";
}

}  // namespace
}  // namespace eng
