// The slushy cup node on real pixels, with pictures of its own under the game's names: built from
// the slushy record (cup, juice colour, straw, lid), the straw sliding in, the juice with its
// decorations saved and shown again, and drinking by holding a finger on the cup.
#include <cstdio>  // std::remove
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "core/ESDataManager.h"
#include "engine/render/ClippingNode.h"
#include "engine/render/Image.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "engine/ui/Button.h"
#include "framework/ActionHelper.h"
#include "framework/SingleTon.h"
#include "game/lines/slushy/SlushyNodeFixture.h"
#include "lines/slushy/JuiceBottleNode.h"
#include "tools/BowlNode.h"

namespace eng {
namespace {

const Point kAt(320, 480);  // where the cup stands
const Color4B kBlack(0, 0, 0, 255), kGrey(128, 128, 128, 255), kPurple(160, 0, 200, 255), kGreen(0, 255, 0, 255),
    kYellow(255, 255, 0, 255), kWhite(255, 255, 255, 255), kClear(0, 0, 0, 0);

// Each juice colour and each cup its own colour.
Color4B juiceColour(int n) { return Color4B(255, static_cast<uint8_t>(10 * n), 0, 255); }
Color4B cupColour(int n) { return Color4B(0, static_cast<uint8_t>(5 * n), 255, 255); }

std::string named(const char* pattern, int n) { return ActionHelper::formatPattern(pattern, n); }

class JuiceBottleNodeTest : public SlushyNodeTest {
protected:
    // A 200 x 300 cup with a 180 x 280 juice, a straw 420 high (its upper part 200), a lid whose
    // front is a purple band at the top of a 240 x 400 frame and whose back is grey.
    void SetUp() override {
        SlushyNodeTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        useOwnPictures();
        for (int n = 1; n <= 15; ++n) {
            ownPicture(named(JuiceBottleNode::kCupPattern, n), 200, 300, cupColour(n));
            ownPicture(named(JuiceBottleNode::kCupFrontPattern, n), 200, 300, kClear);
            testing::writePicture(host, named(JuiceBottleNode::kLidPattern, n), 240, 400,
                                  [](int, int y) { return y < 40 ? kPurple : kClear; });
            // Straws differ in width, so the width tells which one is shown.
            ownPicture(named(JuiceBottleNode::kStrawPattern, n), 8 + n, 420, kGreen);
            ownPicture(named(JuiceBottleNode::kStrawFrontPattern, n), 8 + n, 200, kYellow);
            ownPicture(named(JuiceBottleNode::kCreamPattern, n), 60, 40, kWhite);
        }
        for (int n = 0; n <= 14; ++n) ownPicture(named(JuiceBottleNode::kJuicePattern, n), 180, 280, juiceColour(n));
        ownPicture(JuiceBottleNode::kCupMask, 200, 300, kWhite);
        ownPicture(JuiceBottleNode::kLidBack, 240, 400, kGrey);
        ownPicture(JuiceBottleNode::kDrinkArea, 200, 300, kWhite);
        ownPicture("sprinkle.png", 20, 20, kWhite);
        ownPicture("candy.png", 20, 20, kPurple);
        copyContent(JuiceBottleNode::kDrinkSound);  // a loop plays only from a real file
        TextureCache::getInstance()->remove(JuiceBottleNode::kShareKey);
        std::remove(sharePath().c_str());
    }

    void copyContent(const std::string& name) {
        const char* env = std::getenv("DOVRIN_CONTENT_DIR");
        std::ifstream in(std::string(env && *env ? env : DOVRIN_CONTENT_DIR) + "/" + name, std::ios::binary);
        host.writeResource(name, std::string(std::istreambuf_iterator<char>(in), {}));
    }

    static void record(int cup, int juice, int straw) {
        auto* store = SingleTon<ESDataManager>::getInstance();
        ESDataManager::_soda soda = store->getSodaFood();
        soda.cupIndex = cup;
        soda.juiceColorIndex = juice;
        soda.strawIndex = straw;
        store->setSodaFood(soda);
    }

    JuiceBottleNode* addCup() {
        JuiceBottleNode* node = JuiceBottleNode::create();
        node->setPosition(kAt);
        scene->addChild(node);
        return node;
    }

    std::string sharePath() const { return host.writablePath() + JuiceBottleNode::kShareName; }
    static bool is(const Color4B& c, const Color4B& want) { return near(c, want, 8); }
};

TEST_F(JuiceBottleNodeTest, TheCupIsBuiltFromTheSlushyRecord) {
    struct Case {
        int cup, juice, straw;
    };
    for (const Case& c : {Case{3, 0, -1}, Case{12, 7, 5}, Case{15, 14, 15}}) {
        SCOPED_TRACE(::testing::Message() << "cup " << c.cup << ", juice " << c.juice << ", straw " << c.straw);
        record(c.cup, c.juice, c.straw);
        JuiceBottleNode* node = addCup();
        EXPECT_EQ(node->getContentSize(), Size(200, 300)) << "the cup's size";
        ASSERT_NE(node->getJuice(), nullptr);
        EXPECT_EQ(node->getJuice()->getParent(), node->getCup()->getMaskNode());
        EXPECT_EQ(node->getJuice()->getName(), JuiceBottleNode::kJuiceName);
        EXPECT_EQ(node->getJuice()->getPosition(), Point(0, 0));
        ASSERT_NE(node->getLid(), nullptr);
        EXPECT_EQ(node->getLid()->getLocalZOrder(), 10);
        EXPECT_EQ(node->getLidBack()->getLocalZOrder(), -1);
        EXPECT_EQ(node->getCream(), nullptr);
        EXPECT_TRUE(node->isFirstDrink());

        const Pixels f = frame();
        EXPECT_TRUE(is(f.probe(kAt + Point(-20, -30)), juiceColour(c.juice))) << "the juice inside";
        EXPECT_TRUE(is(f.probe(kAt + Point(-95, -30)), cupColour(c.cup))) << "the cup around it";
        EXPECT_TRUE(is(f.probe(kAt + Point(-110, -30)), kGrey)) << "the lid's back behind the cup";
        EXPECT_TRUE(is(f.probe(kAt + Point(-60, 180)), kPurple)) << "the lid on top";
        if (c.straw == -1) {
            EXPECT_EQ(node->getStraw(), nullptr);
            EXPECT_EQ(node->getCup()->getChildByName(JuiceBottleNode::kStrawName), nullptr);
            EXPECT_TRUE(is(f.probe(kAt + Point(35, 220)), kBlack)) << "nothing above the cup";
        } else {
            ASSERT_NE(node->getStraw(), nullptr);
            EXPECT_EQ(node->getStraw()->getContentSize().width, 8.f + c.straw);
            EXPECT_EQ(node->getStraw()->getPosition(), Point(35, 120));
            EXPECT_EQ(node->getStrawFront()->getPosition(), Point(35, 120 + 220 * 0.85f / 2));
            EXPECT_TRUE(is(f.probe(kAt + Point(35, 220)), kYellow)) << "its upper part sticks out";
            EXPECT_TRUE(is(f.probe(kAt + Point(35, 0)), juiceColour(c.juice))) << "the rest behind the juice";
        }
        node->removeFromParent();
    }
    EXPECT_EQ(SingleTon<ESDataManager>::getInstance()->getSodaFood().strawIndex, 15) << "never written";
}

TEST_F(JuiceBottleNodeTest, TheStrawSlidesInAndLidAndStrawComeAndGo) {
    record(2, 3, -1);
    JuiceBottleNode* node = addCup();
    node->updateStraw(-1, false);  // nothing to remove
    EXPECT_EQ(node->getStraw(), nullptr);

    for (int straw : {4, 9}) {
        SCOPED_TRACE(straw);
        AudioRecording::clear();
        node->updateStraw(straw, true);
        Sprite* s = node->getStraw();
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->getContentSize().width, 8.f + straw) << "a second straw swaps the pictures";
        EXPECT_EQ(s->getPosition(), Point(35, 280)) << "from 160 higher";
        EXPECT_EQ(s->getLocalZOrder(), 3) << "in front of the juice while it slides";
        EXPECT_FLOAT_EQ(s->getScale(), 0.85f);
        host.advance(0.6);
        EXPECT_EQ(s->getLocalZOrder(), 3);
        EXPECT_EQ(countEffect(JuiceBottleNode::kStrawSound), 0);
        host.advance(0.15);
        EXPECT_EQ(s->getLocalZOrder(), 1) << "behind it once in the cup";
        EXPECT_EQ(countEffect(JuiceBottleNode::kStrawSound), 1);
        host.advance(0.2);
        EXPECT_NEAR(s->getPositionY(), 120.f, 0.01f);
        EXPECT_NEAR(node->getStrawFront()->getPositionY(), 120.f + (420 - 200) * 0.85f / 2, 0.01f);
        EXPECT_EQ(node->getCup()->getChildByName(JuiceBottleNode::kStrawName), s) << "one straw";
    }

    node->updateStraw(-1, false);
    EXPECT_EQ(node->getStraw(), nullptr);
    EXPECT_EQ(node->getStrawFront(), nullptr);
    EXPECT_EQ(node->getCup()->getChildByName(JuiceBottleNode::kStrawFrontName), nullptr);

    node->showLid(false);
    Pixels f = frame();
    EXPECT_TRUE(is(f.probe(kAt + Point(-110, -30)), kBlack));
    EXPECT_TRUE(is(f.probe(kAt + Point(-60, 180)), kBlack));
    node->updateBottleLid(-1);
    EXPECT_EQ(node->getLid(), nullptr);
    node->updateBottleLid(-1);  // nothing left to remove
    node->showLid(true);        // nothing to show
    node->updateBottleLid(5);
    ASSERT_NE(node->getLid(), nullptr);
    EXPECT_TRUE(node->getLid()->isVisible());
    EXPECT_TRUE(is(frame().probe(kAt + Point(-60, 180)), kPurple));
}

TEST_F(JuiceBottleNodeTest, TheDecoratedJuiceIsSavedAndShownAgainInAFreshCup) {
    record(1, 2, 3);
    JuiceBottleNode* node = addCup();
    node->updateCream(2);
    node->addSprinkle("sprinkle.png", kAt + Point(0, 60));
    node->addSprinkle("candy.png", kAt + Point(150, 0));  // outside the cup: clipped away
    host.advance(0.4);
    EXPECT_FALSE(is(frame().probe(kAt + Point(150, 0)), kPurple)) << "outside the cup";

    std::vector<std::string> written;
    node->saveJuiceImage([&](RenderTexture*, const std::string& path) { written.push_back(path); });
    EXPECT_EQ(node->getJuice()->getPosition(), Point(0, 0)) << "the juice is back at once";
    host.step();
    ASSERT_EQ(written, std::vector<std::string>{sharePath()});
    Image saved;
    ASSERT_TRUE(saved.load(sharePath()));
    ASSERT_EQ(saved.getWidth(), 200);
    ASSERT_EQ(saved.getHeight(), 400);
    const Pixels pic = Pixels::fromImage(saved);
    EXPECT_TRUE(is(pic.atUp(100, 200 - 30), juiceColour(2))) << "the juice centred";
    EXPECT_TRUE(is(pic.atUp(100, 200 + 60), kWhite)) << "with its decorations";
    EXPECT_EQ(pic.atUp(5, 200).a, 0) << "no cup";
    EXPECT_EQ(pic.atUp(100, 395).a, 0) << "no straw";

    // A fresh cup shows the picture as its juice; its own cream is hidden.
    record(1, 9, 3);
    node->removeFromParent();
    JuiceBottleNode* shown = addCup();
    shown->updateCream(4);
    shown->showDrink();
    EXPECT_EQ(shown->getJuice()->getTexture(), TextureCache::getInstance()->find(JuiceBottleNode::kShareKey));
    EXPECT_EQ(shown->getJuice()->getContentSize(), Size(200, 400));
    EXPECT_FALSE(shown->getCream()->isVisible());
    Pixels f = frame();
    EXPECT_TRUE(is(f.probe(kAt + Point(0, 60)), kWhite));
    EXPECT_TRUE(is(f.probe(kAt + Point(-20, -30)), juiceColour(2))) << "the saved juice, not colour 9";

    // Saved again in the same run: the next cup shows the new picture.
    shown->addSprinkle("candy.png", kAt + Point(0, -60));
    host.advance(0.4);
    shown->saveJuiceImage(nullptr);
    host.step();
    JuiceBottleNode* again = addCup();
    again->showDrink();
    shown->removeFromParent();
    EXPECT_TRUE(is(frame().probe(kAt + Point(0, -60)), kPurple));
}

TEST_F(JuiceBottleNodeTest, WithoutAReadableSavedPictureTheJuiceStaysAsBuilt) {
    record(1, 5, -1);
    JuiceBottleNode* missing = addCup();
    missing->updateCream(1);
    Texture* own = missing->getJuice()->getTexture();
    missing->showDrink();
    EXPECT_EQ(missing->getJuice()->getTexture(), own);
    EXPECT_TRUE(missing->getCream()->isVisible()) << "the cream stays";

    std::ofstream(sharePath()) << "not a picture";
    JuiceBottleNode* broken = addCup();
    missing->removeFromParent();
    host.clearLog();
    broken->showDrink();
    EXPECT_TRUE(host.logContains(JuiceBottleNode::kShareName));
    EXPECT_EQ(TextureCache::getInstance()->find(JuiceBottleNode::kShareKey), nullptr);
    EXPECT_TRUE(is(frame().probe(kAt + Point(-20, -30)), juiceColour(5)));
}

// Holding the cup drinks it: the juice sinks while the finger is down and stops when it lifts.
// 70 % of the cup's height takes 10 s of holding, in any number of holds; then the finish call,
// once, and the rest in 1 s. resetDrink fills the cup again.
TEST_F(JuiceBottleNodeTest, HoldingTheCupDrinksItDownInStagesUntilItIsFilledAgain) {
    record(6, 4, 2);
    JuiceBottleNode* node = addCup();
    node->enableDrink(mark("start"), mark("finish"));
    ui::Button* area = node->getDrinkButton();
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->getOpacity(), 0);
    EXPECT_EQ(area->getPosition(), Point(0, 20));
    const Point top = kAt + Point(-20, 120);  // near the top of the juice
    EXPECT_TRUE(is(frame().probe(top), juiceColour(4))) << "the invisible touch area is not drawn";

    const auto juiceY = [&] { return node->getJuice()->getPositionY(); };
    // Five holds of 2 s each reach 70 % (the drink's very first frame counts 0 s).
    for (int press = 1; press <= 5; ++press) {
        SCOPED_TRACE(press);
        host.touchBegin(1, kAt);
        host.advance(press == 1 ? 2.0 + TestHost::kFrame : 2.0);
        EXPECT_TRUE(AudioRecording::isLooping(JuiceBottleNode::kDrinkSound) || press == 5);
        host.touchEnd(1, kAt);
        EXPECT_FALSE(AudioRecording::isLooping(JuiceBottleNode::kDrinkSound));
        EXPECT_NEAR(juiceY(), -42.f * press, 0.05f);
        host.advance(1.0);
        EXPECT_NEAR(juiceY(), -42.f * press, 0.05f) << "nothing drunk while released";
        EXPECT_EQ(count("finish"), press == 5 ? 1 : 0);
    }
    EXPECT_EQ(count("start"), 1) << "only the first hold starts the drink";
    EXPECT_TRUE(host.logContains("=========="));
    Pixels f = frame();
    EXPECT_TRUE(is(f.probe(top), cupColour(6))) << "the top of the cup is empty";
    EXPECT_TRUE(is(f.probe(kAt + Point(-20, -130)), juiceColour(4))) << "the bottom still full";

    // The last part: 1 s of holding, without the sipping sound once the finish has come.
    host.touchBegin(1, kAt);
    host.step();
    EXPECT_TRUE(AudioRecording::isLooping(JuiceBottleNode::kDrinkSound)) << "each hold sips";
    host.advance(1.1);
    host.touchEnd(1, kAt);
    EXPECT_NEAR(juiceY(), -300.f, 0.01f);
    EXPECT_EQ(count("finish"), 1);
    EXPECT_FALSE(is(frame().probe(kAt + Point(-20, -130)), juiceColour(4))) << "drunk down";

    node->resetDrink();
    EXPECT_TRUE(node->isFirstDrink());
    EXPECT_EQ(juiceY(), 0.f);
    EXPECT_TRUE(is(frame().probe(top), juiceColour(4))) << "full again";
    host.touchBegin(1, kAt);
    host.advance(10.05);
    EXPECT_EQ(count("start"), 2);
    EXPECT_EQ(count("finish"), 2) << "a full 10 s stage again";
    EXPECT_FALSE(AudioRecording::isLooping(JuiceBottleNode::kDrinkSound)) << "the sipping stops at the finish";
    host.touchEnd(1, kAt);

    // A reset in the middle of a paused drink: the next hold starts from full.
    node->resetDrink();
    host.touchBegin(1, kAt);
    host.advance(1.0);
    host.touchEnd(1, kAt);
    EXPECT_NEAR(juiceY(), -21.f, 0.6f);
    EXPECT_EQ(count("start"), 3);

    // Taken off the stage while held (a scene change): the sipping stops with it.
    host.touchBegin(1, kAt);
    host.step();
    ASSERT_TRUE(AudioRecording::isLooping(JuiceBottleNode::kDrinkSound));
    node->removeFromParent();
    EXPECT_FALSE(AudioRecording::isLooping(JuiceBottleNode::kDrinkSound));
    host.touchEnd(1, kAt);
}

}  // namespace
}  // namespace eng
