// The finished cupcake node on the test host: the cake built from the cupcake record, the cream
// painted on and finished at a release, toppings and decorations, the picture saved from the cake
// layer (real pixels) and shown again on a fresh node, where it is eaten bite by bite.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "component/makeComponent/basicComponent/ComponentEat.h"
#include "component/makeComponent/basicComponent/ComponentScribblePercent.h"
#include "core/ESDataManager.h"
#include "core/GameApplication.h"
#include "engine/base/Random.h"
#include "engine/files/FileUtils.h"
#include "engine/node/Director.h"
#include "engine/node/Scene.h"
#include "engine/render/Image.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "framework/ScribbleNode.h"
#include "lines/batter/DovrinCupcakeNode.h"
#include "testing/AudioRecording.h"
#include "testing/Pixels.h"
#include "testing/TestHost.h"
#include "game/screens/GeneratedContent.h"

namespace eng {
namespace {

using Cupcake = ESDataManager::_dovrincupcake;

ESDataManager* store() { return SingleTon<ESDataManager>::getInstance(); }

bool shows(const Sprite* s, const std::string& name) {
    const std::string path = s && s->getTexture() ? s->getTexture()->getPath() : std::string();
    return path.size() >= name.size() && path.compare(path.size() - name.size(), name.size(), name) == 0;
}

class CupcakeNodeTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!screens_test::useGeneratedContent("res/dovrin_cupcake/8/plate.png"))
            GTEST_SKIP() << "no generated content in " << screens_test::contentDir();
        ASSERT_TRUE(HeadlessGL::ensure(640, 960)) << "no headless GL context";
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
        host.step();
    }

    // A node built from the record, on the stage at the given world point.
    DovrinCupcakeNode* make(const Cupcake& record, const Point& at = Point(320, 480)) {
        store()->setDovrincupcakeFood(record);
        DovrinCupcakeNode* node = DovrinCupcakeNode::create();
        node->setPosition(at);
        scene->addChild(node);
        host.step();
        return node;
    }

    // The cake layer's sprites at a z.
    static std::vector<Sprite*> layerSprites(DovrinCupcakeNode* node, int z) {
        std::vector<Sprite*> out;
        for (Node* child : node->getCakeLayer()->getChildren())
            if (child->getLocalZOrder() == z)
                if (auto* s = dynamic_cast<Sprite*>(child)) out.push_back(s);
        return out;
    }
    std::string sharePath() const { return host.writablePath() + DovrinCupcakeNode::kSharePicture; }

    TestHost host;
    Scene* scene = nullptr;
};

// Stripes and top follow the colour list; the cup and plate frame the cake layer; the record is
// read, never written, except three colours into an empty list.
TEST_F(CupcakeNodeTest, TheCakeFollowsTheRecord) {
    struct Case {
        std::vector<int> colors;
        std::vector<std::string> stripes;
        std::string top;
    };
    const std::vector<Case> cases = {
        {{3, 7, 11}, {"cake_down/d3.png", "cake_down/u7.png"}, "cake_up/11.png"},
        {{5, 9}, {"cake_down/d5.png"}, "cake_up/9.png"},
        {{4}, {"cake_down/d4.png"}, "cake_up/4.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.colors));
        const Cupcake record{c.colors, 6, 2, true};
        DovrinCupcakeNode* node = make(record);
        EXPECT_EQ(store()->getDovrincupcakeFood(), record);
        const std::vector<Sprite*> stripes = layerSprites(node, DovrinCupcakeNode::kStripeZ);
        ASSERT_EQ(stripes.size(), c.stripes.size());
        for (size_t i = 0; i < stripes.size(); ++i) EXPECT_TRUE(shows(stripes[i], c.stripes[i])) << i;
        const std::vector<Sprite*> top = layerSprites(node, DovrinCupcakeNode::kCakeTopZ);
        ASSERT_EQ(top.size(), 1u);
        EXPECT_TRUE(shows(top[0], c.top));
        EXPECT_EQ(node->getCakeParts().size(), c.stripes.size() + 1);
        EXPECT_EQ(node->getContentSize(), Size(0, 0));

        int found = 0;
        for (Node* child : node->getChildren()) {
            auto* s = dynamic_cast<Sprite*>(child);
            if (shows(s, "8/plate.png")) {
                EXPECT_EQ(s->getLocalZOrder(), DovrinCupcakeNode::kPlateZ);
                EXPECT_EQ(s->getPosition(), Point(0, -145));
                ++found;
            } else if (shows(s, "cup/cup6_0.png")) {
                EXPECT_EQ(s->getLocalZOrder(), DovrinCupcakeNode::kCupBackZ);
                ++found;
            } else if (shows(s, "cup/cup6_1.png")) {
                EXPECT_GT(s->getLocalZOrder(), node->getCakeLayer()->getLocalZOrder()) << "front over the cake";
                ++found;
            }
        }
        EXPECT_EQ(found, 3);
        node->removeFromParent();
    }

    DovrinCupcakeNode* node = make(Cupcake{{}, 2, 2, true});
    const Cupcake after = store()->getDovrincupcakeFood();
    ASSERT_EQ(after.colors.size(), 3u);
    for (int colour : after.colors) EXPECT_TRUE(colour >= 1 && colour <= 12);
    EXPECT_TRUE(shows(layerSprites(node, DovrinCupcakeNode::kCakeTopZ).at(0),
                      "cake_up/" + std::to_string(after.colors[2]) + ".png"));
}

// Painting the cream: a faint guide under a fresh canvas, a new canvas for another cream, nothing
// at a release while too little is painted, the whole cream once enough is.
TEST_F(CupcakeNodeTest, TheCreamIsFinishedAtTheFirstReleaseAboveTheShare) {
    // At the world origin the brush lands 80 points below the finger.
    DovrinCupcakeNode* node = make(Cupcake{{4}, 1, 3, true}, Point(0, 0));
    int done = 0;
    node->scribble(Point(0, 80));
    node->checkScribble([&] { ++done; });
    EXPECT_EQ(done, 0) << "nothing before the painting starts";

    node->scribbleTopping();
    ScribbleNode* first = node->getScribbleNode();
    ASSERT_TRUE(first && node->getScribblePercent());
    EXPECT_EQ(first->getLocalZOrder(), DovrinCupcakeNode::kCanvasZ);
    EXPECT_EQ(first->getCanvasSize(), Size(264, 321));
    ASSERT_TRUE(node->getCreamSprite());
    EXPECT_TRUE(shows(node->getCreamSprite(), "cream_topping/3.png"));
    EXPECT_EQ(node->getCreamSprite()->getOpacity(), 45);

    // Another cream: the painting starts over on a new canvas.
    Cupcake record = store()->getDovrincupcakeFood();
    record.toppingIndex = 8;
    store()->setDovrincupcakeFood(record);
    node->scribble(Point(0, 80));
    node->scribbleTopping();
    ASSERT_NE(node->getScribbleNode(), nullptr);
    EXPECT_NE(node->getScribbleNode(), first);
    int canvases = 0;
    for (Node* child : node->getCakeLayer()->getChildren()) canvases += dynamic_cast<ScribbleNode*>(child) != nullptr;
    EXPECT_EQ(canvases, 1);
    EXPECT_TRUE(shows(node->getCreamSprite(), "cream_topping/8.png"));

    // A little paint is not enough.
    node->scribble(Point(0, 80));
    host.advance(0.5);
    const float little = node->getScribblePercent()->getPercentComplete();
    EXPECT_GT(little, 0.f);
    EXPECT_LT(little, 0.85f);
    node->checkScribble([&] { ++done; });
    EXPECT_EQ(done, 0);
    ASSERT_NE(node->getScribbleNode(), nullptr);

    // The whole cream painted over: the next release finishes it.
    for (float y = -170; y <= 170; y += 20)
        for (float x = -140; x <= 140; x += 20) node->scribble(Point(x, y + 80));
    host.advance(0.5);
    EXPECT_GT(node->getScribblePercent()->getPercentComplete(), 0.85f);
    node->checkScribble([&] { ++done; });
    EXPECT_EQ(done, 1);
    EXPECT_EQ(node->getScribbleNode(), nullptr);
    EXPECT_EQ(node->getScribblePercent(), nullptr);
    EXPECT_EQ(node->getCreamSprite()->getOpacity(), 255);
    canvases = 0;
    for (Node* child : node->getCakeLayer()->getChildren()) canvases += dynamic_cast<ScribbleNode*>(child) != nullptr;
    EXPECT_EQ(canvases, 0);
    node->checkScribble([&] { ++done; });
    EXPECT_EQ(done, 1) << "later releases are ignored";
}

// Toppings stack on the cream; a decoration grows onto the cream and can be dragged only within
// its area.
TEST_F(CupcakeNodeTest, ToppingsAndDecorations) {
    DovrinCupcakeNode* node = make(Cupcake{{2, 5}, 3, 4, true});
    node->showDec();
    node->addMarshmallow(1);
    EXPECT_EQ(layerSprites(node, DovrinCupcakeNode::kMarshmallowZ).size(), 3u) << "each call adds one";
    const std::vector<Sprite*> arc = layerSprites(node, DovrinCupcakeNode::kDovRinZ);
    ASSERT_EQ(arc.size(), 1u);
    EXPECT_EQ(arc[0]->getPosition(), Point(0, 60));
    ASSERT_TRUE(node->getCreamSprite());
    EXPECT_EQ(node->getCreamSprite()->getOpacity(), 255);
    EXPECT_TRUE(shows(node->getCreamSprite(), "cream_topping/4.png"));

    Random::script(Random::Stream::LRand48, {6});  // 6 mod 4 = 2: scale 0.9
    Random::script(Random::Stream::UniformInt, {-10});
    node->addOther("res/dovrin_cupcake/9/marshmallow1s.png");
    Sprite* decoration = dynamic_cast<Sprite*>(node->getCreamSprite()->getChildren().back());
    ASSERT_TRUE(decoration);
    EXPECT_EQ(decoration->getLocalZOrder(), DovrinCupcakeNode::kDecorationZ);
    EXPECT_EQ(decoration->getPosition(), Point(136, 176));
    EXPECT_EQ(decoration->getScale(), 0.f);
    EXPECT_EQ(decoration->getRotation(), -10.f);
    host.advance(0.4);
    EXPECT_NEAR(decoration->getScale(), 0.9f, 1e-4);

    // Dragged far to the right, then far up: its centre stops at the area's edges (4-point steps;
    // a step that would leave the area is refused).
    Point start = TestHost::worldAnchor(decoration);
    host.drag(start, start + Point(400, 0), 100);
    start = TestHost::worldAnchor(decoration);
    host.drag(start, start + Point(0, 400), 100);
    const Point end = TestHost::worldAnchor(decoration);
    const Point areaOrigin = node->convertToWorldSpace(Point(-96, -24));
    EXPECT_LE(end.x, areaOrigin.x + 189);
    EXPECT_GT(end.x, areaOrigin.x + 189 - 5);
    EXPECT_LE(end.y, areaOrigin.y + 128);
    EXPECT_GT(end.y, areaOrigin.y + 128 - 5);
}

// The saved picture holds the cake layer only, with transparent margins; a fresh node shows it in
// place of the cake, edible, and shows a newer save the next time.
TEST_F(CupcakeNodeTest, TheSavedPictureIsShownAndEaten) {
    const Cupcake record{{3, 7, 11}, 5, 6, true};
    DovrinCupcakeNode* dec = make(record);
    dec->showDec();
    bool saved = false;
    dec->saveImage([&] { saved = true; });
    EXPECT_EQ(dec->getCakeLayer()->getPosition(), Point(0, 0));
    host.step();
    ASSERT_TRUE(saved);
    Image file;
    ASSERT_TRUE(file.load(sharePath()));
    ASSERT_EQ(file.getWidth(), 314);
    ASSERT_EQ(file.getHeight(), 321);
    const Pixels first = Pixels::fromImage(file);
    EXPECT_EQ(first.atUp(0, 0).a, 0) << "a corner outside the cake stays transparent";
    EXPECT_EQ(first.atUp(313, 320).a, 0);
    EXPECT_GT(first.atUp(157, 200).a, 150) << "the cream over the centre";

    // The same picture without the toppings, saved again: the final screen shows the new one.
    DovrinCupcakeNode* share = make(record);
    ASSERT_TRUE(share->showShare(true));
    for (Sprite* part : share->getCakeParts()) EXPECT_FALSE(part->isVisible());
    ASSERT_TRUE(share->getShareSprite());
    EXPECT_EQ(share->getShareSprite()->getTexture(), TextureCache::getInstance()->getTextureForKey("paint_dovrinCupcake"));
    ASSERT_EQ(share->getEatComponents().size(), 1u);
    share->removeFromParent();

    for (int z : {DovrinCupcakeNode::kDovRinZ, DovrinCupcakeNode::kMarshmallowZ})
        for (Sprite* s : layerSprites(dec, z)) s->setVisible(false);
    dec->getCreamSprite()->setVisible(false);
    dec->saveImage();
    host.step();
    dec->removeFromParent();
    DovrinCupcakeNode* again = make(record);
    ASSERT_TRUE(again->showShare(true));
    host.step();
    Image second;
    ASSERT_TRUE(second.load(sharePath()));
    EXPECT_GT(Pixels::fromImage(second).mismatchesUp(first, Rect(0, 0, 314, 321), 8), 1000u)
        << "the new picture differs";
    EXPECT_EQ(again->getShareSprite()->getTexture()->getPixelsWide(), 314);

    // Eaten bite by bite where a child touches it.
    int finished = 0;
    again->eatFinishedCall = [&] { ++finished; };
    const Point centre = TestHost::worldAnchor(again->getShareSprite());
    for (int round = 0; round < 6 && !finished; ++round)
        for (float y = -150; y <= 150 && !finished; y += 30)
            for (float x = -150; x <= 150 && !finished; x += 30) {
                host.tap(centre + Point(x, y));
                host.step();
            }
    EXPECT_EQ(finished, 1);
    int bites = 0;
    for (const std::string& p : AudioRecording::effectPaths()) bites += p == "sound/sound1/eat.mp3";
    EXPECT_GT(bites, 0);
}

// No usable picture: the live cake stays, nothing is edible; an unreadable file is logged.
TEST_F(CupcakeNodeTest, WithoutAUsablePictureTheCakeStays) {
    std::filesystem::remove(sharePath());
    DovrinCupcakeNode* missing = make(Cupcake{{2}, 1, 1, true});
    EXPECT_FALSE(missing->showShare(true));
    EXPECT_EQ(missing->getShareSprite(), nullptr);
    EXPECT_TRUE(missing->getEatComponents().empty());

    std::filesystem::create_directories(host.writablePath());
    std::ofstream(sharePath(), std::ios::binary) << "not a png";
    DovrinCupcakeNode* corrupt = make(Cupcake{{2}, 1, 1, true});
    host.clearLog();
    EXPECT_FALSE(corrupt->showShare(true));
    EXPECT_TRUE(host.logContains("the saved cupcake picture cannot be read"));
    for (Sprite* part : corrupt->getCakeParts()) EXPECT_TRUE(part->isVisible());
    EXPECT_TRUE(corrupt->getEatComponents().empty());
    EXPECT_EQ(TextureCache::getInstance()->getTextureForKey("paint_dovrinCupcake"), nullptr);
}

}  // namespace
}  // namespace eng
