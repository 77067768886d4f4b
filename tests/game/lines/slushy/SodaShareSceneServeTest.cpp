// The slushy's final screen serving customers on the test host: a customer walks in, the cup is
// dragged onto it, the customer takes a slushy of its own and walks off, the hearts are tapped into
// the coin box, and only then the next round starts; two rounds in a row. Also the round without
// the customers' armatures and the rule for the next round.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "core/ESDataManager.h"
#include "core/GameApplication.h"
#include "core/TipsUIController.h"
#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureData.h"
#include "engine/base/Ref.h"
#include "engine/files/FileUtils.h"
#include "engine/node/Director.h"
#include "engine/node/Scene.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "framework/CMVisibleRect.h"
#include "game/lines/slushy/SlushyScreenFixture.h"
#include "lines/slushy/JuiceBottleNode.h"
#include "lines/slushy/SodaShareScene.h"
#include "screens/Charactor.h"
#include "testing/AudioRecording.h"
#include "testing/Pixels.h"
#include "testing/TestHost.h"

namespace eng {
namespace {

Point design(float x, float y) { return CMVisibleRect::getPosition(x, y); }

class SodaShareSceneServeTest : public SlushyScreenTest {
protected:
    void open(uint64_t seed = 1) {
        // The decorated slushy as the decorating screen saves it.
        Pixels p;
        p.width = 280;
        p.height = 460;
        p.rgba.assign(static_cast<size_t>(p.width * p.height * 4), 255);
        ASSERT_TRUE(p.savePng(sharePath()));
        host.seedAll(seed);
        Scene* s = SodaShareScene::scene();
        share = dynamic_cast<SodaShareScene*>(s->getChildren().at(0));
        ASSERT_NE(share, nullptr);
        Director::getInstance()->runWithScene(s);
        host.step();
        host.advance(3.5);  // the tap-to-eat hint is over
        AudioRecording::clear();
        host.clearLog();
    }

    // The cup of the round: the cup in the content layer that is not the one on the table.
    JuiceBottleNode* servedCup() const {
        for (Node* n : share->getContentLayer()->getChildren())
            if (auto* cup = dynamic_cast<JuiceBottleNode*>(n); cup && cup != share->getCup()) return cup;
        return nullptr;
    }
    int countInContent(const std::string& picture) const {
        int found = 0;
        for (Node* n : share->getContentLayer()->getChildren())
            if (auto* s = dynamic_cast<Sprite*>(n);
                s && s->getTexture() && s->getTexture()->getPath().find(picture) != std::string::npos)
                ++found;
        return found;
    }
    std::vector<Sprite*> hearts() const {
        std::vector<Sprite*> found;
        for (Node* n : share->getUILayer()->getChildren())
            if (auto* s = dynamic_cast<Sprite*>(n);
                s && s->getTexture() && s->getTexture()->getPath().find("ui/serve/heart.png") != std::string::npos)
                found.push_back(s);
        return found;
    }
    static std::string movement(const Charactor* c) { return c->getAnimation()->getCurrentMovementID(); }
    static int played(const std::string& path) {
        int n = 0;
        for (const std::string& p : AudioRecording::effectPaths()) n += p == path;
        return n;
    }
    Point customerCentre() const {
        const Rect box = share->_drinkCustomer->getBoundingBox();
        return share->getContentLayer()->convertToWorldSpace(Point(box.getMidX(), box.getMidY()));
    }
    void tapHeartsIn() {
        for (const Point& target : {design(123.f, 292.f), design(320.f, 292.f), design(527.f, 292.f)}) {
            host.tap(target);
            host.advance(0.9);
        }
    }

    SodaShareScene* share = nullptr;
};

// One whole round as a child plays it, then a second one.
TEST_F(SodaShareSceneServeTest, TheCustomerWalksInTakesTheSlushyLeavesAndTheNextComesAfterTheHearts) {
    ESDataManager::getInstance()->setCoinNumber(0);
    open();
    RefPtr<Charactor> first;
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        if (round == 1) share->resetServe();
        RefPtr<Charactor> keptCustomer(share->_drinkCustomer);  // compared after it is replaced
        Charactor* customer = keptCustomer.get();
        ASSERT_NE(customer, nullptr);
        if (round == 1) first = customer;
        else {
            EXPECT_NE(customer, first.get());
            EXPECT_EQ(first->getParent(), nullptr) << "the customer of the last round is gone";
        }
        const int n = customer->getTag();
        ASSERT_GE(n, 1);
        ASSERT_LE(n, 4);
        EXPECT_EQ(customer->getName(), "npc" + std::to_string(n));
        EXPECT_EQ(customer->getParent(), share->getContentLayer());
        EXPECT_EQ(customer->getLocalZOrder(), 2);
        EXPECT_FLOAT_EQ(customer->getScale(), 0.9f);
        // From off the screen to the right (the second one has walked for a few frames).
        if (round == 1) {
            EXPECT_EQ(customer->getPosition(), design(1278.f, 333.f));
        }
        EXPECT_GT(customer->getPositionX(), 1150.f);
        EXPECT_EQ(movement(customer), "walk");
        EXPECT_EQ(countInContent("res/select/street.png"), 1) << "one street, whatever the round";
        JuiceBottleNode* cup = servedCup();
        ASSERT_NE(cup, nullptr);
        RefPtr<JuiceBottleNode> keptCup(cup);
        EXPECT_EQ(cup->getLocalZOrder(), SodaShareScene::kCupZ);
        EXPECT_FLOAT_EQ(cup->getScale(), 0.7f);
        EXPECT_EQ(cup->getJuice()->getTexture(), TextureCache::getInstance()->find(JuiceBottleNode::kShareKey));

        // Walked in: hello, waiting, and the hint from the cup to the customer.
        host.advance(3.6);
        EXPECT_EQ(customer->getPosition(), design(478.f, 333.f));
        EXPECT_EQ(cup->getPosition(), design(300.f, 460.f));
        EXPECT_EQ(movement(customer), "stand by");
        EXPECT_EQ(played("sound/npc/hello" + std::to_string(n) + ".mp3"), 1);
        EXPECT_NE(TipsUIController::getInstance()->getTipNode(TipsUIController::kTipMove), nullptr);

        // Served: the cup dragged onto the customer shrinks away under it.
        host.drag(TestHost::worldAnchor(cup), customerCentre(), 12);
        host.step();
        EXPECT_EQ(movement(customer), "na");
        EXPECT_EQ(TipsUIController::getInstance()->getTipNode(TipsUIController::kTipMove), nullptr);
        EXPECT_EQ(played(JuiceBottleNode::kDrinkSound), 0) << "the drag does not drink the cup on the table";
        EXPECT_EQ(share->getCup()->getJuice()->getPositionY(), 0.f);
        host.advance(0.65);
        EXPECT_EQ(played("sound/npc/cool" + std::to_string(n) + ".mp3"), 1);
        EXPECT_EQ(movement(customer), "food");
        EXPECT_TRUE(share->_isCustomerGone);
        // A slushy of its own, made from the saved picture, in the "milkshake" hand.
        Bone* hand = customer->getBone("milkshake");
        ASSERT_NE(hand, nullptr);
        EXPECT_FLOAT_EQ(hand->getScaleX(), 0.3f);
        Node* holder = hand->getDisplayRenderNode();
        ASSERT_NE(holder, nullptr);
        EXPECT_EQ(holder->getPosition(), Point(0.f, 10.f));
        ASSERT_EQ(holder->getChildrenCount(), 1u);
        auto* held = dynamic_cast<JuiceBottleNode*>(holder->getChildren().at(0));
        ASSERT_NE(held, nullptr);
        EXPECT_EQ(held->getJuice()->getTexture(), TextureCache::getInstance()->find(JuiceBottleNode::kShareKey));

        host.advance(0.1);
        EXPECT_FLOAT_EQ(cup->getScale(), 0.32f);
        EXPECT_EQ(cup->getPosition(), design(313.f, 604.f));
        EXPECT_FALSE(cup->isVisible());

        // 1 s after the cool the hearts fly out and the served cup is gone; the customer walks off.
        EXPECT_TRUE(hearts().empty());
        host.advance(0.9);
        EXPECT_EQ(keptCup->getParent(), nullptr);
        EXPECT_EQ(played("sound/sound1/Pick up coins.mp3"), 1);
        EXPECT_EQ(ESDataManager::getInstance()->getCoinNumber(), 3 * round);
        host.advance(3.5);
        EXPECT_FLOAT_EQ(customer->getPositionX(), design(478.f, 333.f).x - 900.f);
        EXPECT_EQ(hearts().size(), 3u);
        EXPECT_EQ(share->_drinkCustomer, customer) << "no new round before the hearts are in";

        // The third heart in the box starts the next round.
        AudioRecording::clear();
        tapHeartsIn();
        EXPECT_EQ(played("sound/sound1/Coin toss into piggy bank.mp3"), 3);
        EXPECT_TRUE(hearts().empty());
        EXPECT_FALSE(share->_isCustomerGone);
        EXPECT_FALSE(share->_isCoinCollected);
        EXPECT_NE(share->_drinkCustomer, customer);
    }
    EXPECT_EQ(share->getCup()->getParent(), share->getContentLayer()) << "the table cup stays";
    EXPECT_EQ(host.countLog("Assert failed"), 0);
    EXPECT_EQ(host.countLog("serving:"), 0);
}

// The next round needs both the customer gone and the hearts in.
TEST_F(SodaShareSceneServeTest, TheNextRoundStartsOnlyWithBothFlags) {
    open();
    struct Case {
        bool gone, collected, next;
    };
    for (const Case& c : {Case{false, false, false}, Case{true, false, false}, Case{false, true, false},
                          Case{true, true, true}}) {
        SCOPED_TRACE(::testing::Message() << c.gone << c.collected);
        share->resetServe();
        RefPtr<Charactor> before(share->_drinkCustomer);
        ASSERT_NE(before.get(), nullptr);
        share->_isCustomerGone = c.gone;
        share->_isCoinCollected = c.collected;
        share->checkResever();
        EXPECT_EQ(share->_drinkCustomer != before.get(), c.next);
        EXPECT_EQ(share->_isCustomerGone, c.next ? false : c.gone);
        EXPECT_EQ(share->_isCoinCollected, c.next ? false : c.collected);
        share->_isCustomerGone = share->_isCoinCollected = false;
    }
}

TEST_F(SodaShareSceneServeTest, WithoutTheCustomersModelTheRoundIsSkippedWithOneLine) {
    open();
    std::vector<std::string> paths;
    for (const std::string& p : GameApplication::searchPaths())
        if (p != "res/npc") paths.push_back(p);
    FileUtils::getInstance()->setSearchPaths(paths);
    share->resetServe();
    EXPECT_EQ(host.countLog("Charactor: no armature description for \"npc"), 1);
    EXPECT_EQ(share->_drinkCustomer, nullptr);
    EXPECT_EQ(servedCup(), nullptr);
    EXPECT_EQ(countInContent("res/select/street.png"), 0);
    host.advance(5.0);
    EXPECT_TRUE(hearts().empty());
    EXPECT_EQ(host.countLog("Assert failed"), 0);
}

TEST_F(SodaShareSceneServeTest, ACustomerWithoutTheHandWalksOffWithoutASlushyWithOneLine) {
    // Customers with a body and the movements of a round, but no "milkshake" hand.
    std::string file = "{\"fps\": 60, \"armatures\": [";
    for (int n = 1; n <= 4; ++n) {
        file += std::string(n > 1 ? "," : "") + "{\"name\": \"npc" + std::to_string(n) +
                "\", \"size\": [130, 170], \"anchor\": [0.5, 0],"
                " \"bones\": [{\"name\": \"body\", \"parent\": \"\", \"display\": \"res/npc/npc1/body.png\","
                " \"x\": 0, \"y\": 85, \"z\": 0}], \"movements\": [";
        const char* moves[] = {"walk", "stand by", "na", "food"};
        for (int m = 0; m < 4; ++m)
            file += std::string(m ? "," : "") + "{\"name\": \"" + moves[m] + "\", \"frames\": 30, \"loop\": true, \"tracks\": {}}";
        file += "]}";
    }
    file += "]}";
    const std::string path = host.tempDir() + "handless.ExportJson";
    std::ofstream(path) << file;
    ASSERT_TRUE(ArmatureData::addFile(path)) << path;
    open();
    share->resetServe();
    host.advance(3.6);
    JuiceBottleNode* cup = servedCup();
    ASSERT_NE(cup, nullptr);
    host.drag(TestHost::worldAnchor(cup), customerCentre(), 12);
    host.advance(0.7);
    EXPECT_EQ(host.countLog("has no bone \"milkshake\""), 1);
    EXPECT_EQ(host.logLines().size(), 1u);
    EXPECT_EQ(movement(share->_drinkCustomer), "food");
    EXPECT_TRUE(share->_isCustomerGone);
    host.advance(1.0);
    EXPECT_EQ(hearts().size(), 3u);  // the reward comes all the same
}

}  // namespace
}  // namespace eng
