// Serving a customer on a final screen, played on the test host like a child would: the customer
// walks in, the dessert is dragged onto it, it takes the dessert in its hand and walks off, three
// hearts fly out and are tapped into the coin box, and the next round brings the dessert back.
// Also the rounds that cannot be played (no model, no hand), the coin counter and the scene's own
// eating.
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/ESDataManager.h"
#include "core/GameApplication.h"
#include "core/TipsUIController.h"
#include "engine/armature/ArmatureData.h"
#include "engine/base/Ref.h"
#include "engine/files/FileUtils.h"
#include "engine/node/Director.h"
#include "engine/node/Scene.h"
#include "engine/render/Image.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "framework/CMVisibleRect.h"
#include "component/makeComponent/basicComponent/ComponentEat.h"
#include "game/screens/GeneratedContent.h"
#include "screens/Charactor.h"
#include "screens/ShareBaseScene.h"
#include "testing/AudioRecording.h"
#include "testing/Pixels.h"
#include "testing/TestHost.h"

using namespace eng;

namespace {

const Color4B kFoodColor(255, 0, 255, 255);

Sprite* solidPicture(int side, const Color4B& c) {
    Image picture;
    std::vector<uint8_t> rgba(static_cast<size_t>(side * side * 4));
    for (size_t i = 0; i < rgba.size(); i += 4) rgba[i] = c.r, rgba[i + 1] = c.g, rgba[i + 2] = c.b, rgba[i + 3] = 255;
    picture.setPixels(side, side, std::move(rgba), true);
    return Sprite::createWithTexture(Texture::createWithImage(picture));
}

// A final screen that serves its dessert (a 200 x 200 magenta picture at design (320, 460)) as soon
// as it is built, and starts the next round whenever one is over.
class ServingScreen : public ShareBaseScene {
public:
    static ServingScreen* create() { return createAndInit<ServingScreen>(); }
    bool init() override {
        if (!ShareBaseScene::init()) return false;
        initFood();
        return true;
    }
    virtual void initFood() {
        food = solidPicture(200, kFoodColor);
        addToContentLayer(food, 10, -1);
        food->setPosition(CMVisibleRect::getPosition(320.f, 460.f));
        setBackground("res/eat.png");
        _reserveCall = [this] {
            ++rounds;
            resetServe(food);
        };
        resetServe(food);
    }

    Sprite* food = nullptr;
    int rounds = 0;
};

class ServeTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!screens_test::useGeneratedContent("res/npc/npc0/npc0.ExportJson"))
            GTEST_SKIP() << "no generated content in " << screens_test::contentDir();
        ASSERT_TRUE(HeadlessGL::ensure(640, 960)) << "no headless GL context";
        host.setWindow(WindowPreset::Portrait640x960);
    }

    void start(uint64_t seed = 1) {
        host.seedAll(seed);
        Scene* scene = Scene::create();
        screen = ServingScreen::create();
        ASSERT_NE(screen, nullptr);
        scene->addChild(screen);
        Director::getInstance()->runWithScene(scene);
        host.step();
    }

    Point foodCentre() const { return TestHost::worldAnchor(screen->food); }
    Point customerCentre() const {
        const Rect box = screen->_customer->getBoundingBox();
        return screen->getContentLayer()->convertToWorldSpace(Point(box.getMidX(), box.getMidY()));
    }
    static std::string movement(const Charactor* c) { return c->getAnimation()->getCurrentMovementID(); }
    static int playedCount(const std::string& path) {
        int n = 0;
        for (const std::string& p : AudioRecording::effectPaths()) n += p == path;
        return n;
    }
    std::vector<Sprite*> hearts() const {
        std::vector<Sprite*> found;
        for (Node* n : screen->getUILayer()->getChildren())
            if (auto* s = dynamic_cast<Sprite*>(n); s && s->getTexture() &&
                                                    s->getTexture()->getPath().find("ui/serve/heart.png") != std::string::npos)
                found.push_back(s);
        return found;
    }
    // Walks in and stands at the food: 3.5 s and a frame.
    void waitForCustomer() { host.advance(3.6); }
    void serve() { host.drag(foodCentre(), customerCentre(), 12); }

    TestHost host;
    ServingScreen* screen = nullptr;
};

}  // namespace

TEST_F(ServeTest, TheCustomerWalksInTakesTheDessertLeavesAndTheHeartsGoIntoTheCoinBox) {
    ESDataManager::getInstance()->setCoinNumber(4);
    start();
    Charactor* customer = screen->_customer;
    ASSERT_NE(customer, nullptr);
    const int n = customer->getTag();
    ASSERT_GE(n, 0);
    ASSERT_LE(n, 3);
    EXPECT_EQ(customer->getName(), "npc" + std::to_string(n));
    EXPECT_EQ(customer->getParent(), screen->getContentLayer());
    EXPECT_EQ(customer->getLocalZOrder(), 2);
    EXPECT_FLOAT_EQ(customer->getScale(), 0.9f);
    EXPECT_GT(customer->getPositionX(), 1000.f);  // off the screen to the right
    EXPECT_EQ(movement(customer), "walk");
    EXPECT_FALSE(screen->_isFirstServe);
    EXPECT_FLOAT_EQ(screen->food->getScale(), 0.7f);
    const Point home = CMVisibleRect::getPosition(320.f, 460.f);

    waitForCustomer();
    EXPECT_EQ(customer->getPosition(), CMVisibleRect::getPosition(526.f, 361.f));
    EXPECT_EQ(screen->food->getPosition(), home);
    EXPECT_EQ(movement(customer), "breath");
    EXPECT_EQ(playedCount("sound/npc/hello" + std::to_string(n) + ".mp3"), 1);
    EXPECT_NE(TipsUIController::getInstance()->getTipNode(TipsUIController::kTipMove), nullptr);

    // A child sees a person: the face of the customer's skin colour under the head bone, the shirt
    // under the body, on real pixels.
    const Color4B skins[] = {Color4B(255, 215, 181, 255), Color4B(241, 194, 125, 255), Color4B(198, 134, 66, 255),
                             Color4B(255, 224, 199, 255)};
    const Point face = customer->getBone("head")->convertToWorldSpace(Point(0.f, -10.f));
    const Pixels frame = eng::testing::readFrame();
    EXPECT_TRUE(eng::testing::near(frame.probe(face), skins[n], 40)) << "no face at the customer's head";

    // Served: the dessert dragged onto the customer.
    serve();
    host.step();
    EXPECT_EQ(movement(customer), "na");
    EXPECT_EQ(TipsUIController::getInstance()->getTipNode(TipsUIController::kTipMove), nullptr);
    host.advance(0.65);
    EXPECT_EQ(playedCount("sound/npc/cool" + std::to_string(n) + ".mp3"), 1);
    EXPECT_EQ(movement(customer), "take");
    Bone* hand = customer->getBone("MS");
    ASSERT_NE(screen->food->getParent(), nullptr);
    EXPECT_EQ(screen->food->getParent()->getParent(), hand);  // in the holder that is the hand's display
    EXPECT_FLOAT_EQ(hand->getScaleX(), 0.3f);
    EXPECT_FLOAT_EQ(screen->food->getScale(), 1.f);
    EXPECT_EQ(screen->food->getPosition(), Point(0.f, 0.f));
    EXPECT_TRUE(screen->_isWalkedOut);
    // The dessert is drawn in the hand.
    host.step();
    const Point inHand = screen->food->convertToWorldSpace(Point(150.f, 100.f));
    EXPECT_TRUE(eng::testing::near(eng::testing::readFrame().probe(inHand), kFoodColor, 8)) << "the dessert is not in the hand";

    // 1 s later the hearts fly out; the coins are stored at once.
    EXPECT_TRUE(hearts().empty());
    host.advance(1.0);
    EXPECT_EQ(playedCount("sound/sound1/Pick up coins.mp3"), 1);
    EXPECT_EQ(ESDataManager::getInstance()->getCoinNumber(), 7);
    EXPECT_EQ(screen->_coinNumber, 4);
    ASSERT_NE(screen->_coinBox, nullptr);
    EXPECT_EQ(screen->_coinBox->getParent(), screen->getUILayer());
    EXPECT_EQ(screen->_coinBox->getPosition(), CMVisibleRect::getPosition(320.f, 40.f, kBorderDesign, kBorderTop));
    host.advance(0.7);
    const std::vector<Sprite*> flown = hearts();
    ASSERT_EQ(flown.size(), 3u);
    const Point targets[] = {CMVisibleRect::getPosition(123.f, 292.f), CMVisibleRect::getPosition(320.f, 292.f),
                             CMVisibleRect::getPosition(527.f, 292.f)};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(flown[i]->getPosition(), targets[i]);
        EXPECT_FLOAT_EQ(flown[i]->getScale(), 0.95f);
    }

    // The customer has walked off to the left with the dessert.
    host.advance(3.0);
    EXPECT_FLOAT_EQ(customer->getPositionX(), CMVisibleRect::getPosition(526.f, 361.f).x - 900.f);

    // Each tapped heart goes into the box; the third ends the round, and the next one starts.
    AudioRecording::clear();
    for (size_t i = 0; i < 3; ++i) {
        host.tap(targets[i]);
        host.advance(0.2);
        host.tap(targets[i]);  // a second tap on the same heart does nothing more
        host.advance(0.7);
        EXPECT_EQ(playedCount("sound/sound1/Coin toss into piggy bank.mp3"), static_cast<int>(i) + 1);
        EXPECT_EQ(screen->_heartCount, i < 2 ? static_cast<int>(i) + 1 : 0);
    }
    EXPECT_TRUE(hearts().empty());
    EXPECT_EQ(screen->rounds, 1);
    EXPECT_FALSE(screen->_isWalkedOut);
    EXPECT_FALSE(screen->_isCoinDone);
    int praise = 0;
    for (const std::string& p : AudioRecording::effectPaths()) praise += p.find("voice over1/good/") != std::string::npos;
    EXPECT_EQ(praise, 1);

    // The next round: a new customer and the dessert back in its place, whole.
    ASSERT_NE(screen->_customer, nullptr);
    EXPECT_NE(screen->_customer, customer);
    EXPECT_EQ(screen->food->getParent(), screen->getContentLayer());
    EXPECT_TRUE(screen->food->isVisible());
    host.advance(0.9);
    EXPECT_EQ(screen->food->getPosition(), home);
    waitForCustomer();
    serve();
    host.advance(1.7);
    EXPECT_EQ(ESDataManager::getInstance()->getCoinNumber(), 10);
    EXPECT_EQ(hearts().size(), 3u);
    EXPECT_EQ(host.countLog("Assert failed"), 0);
}

TEST_F(ServeTest, ADessertLetGoAwayFromTheCustomerGlidesBack) {
    start();
    waitForCustomer();
    const Point home = foodCentre();
    host.drag(home, Point(150.f, 150.f), 12);
    host.advance(0.4);
    EXPECT_EQ(foodCentre(), home);
    EXPECT_EQ(movement(screen->_customer), "breath");
    EXPECT_FALSE(screen->_isWalkedOut);
    // It can still be served.
    serve();
    host.advance(0.7);
    EXPECT_EQ(movement(screen->_customer), "take");
    EXPECT_TRUE(screen->_isWalkedOut);
}

TEST_F(ServeTest, WithoutTheCustomersModelTheRoundIsSkippedWithOneLine) {
    std::vector<std::string> paths;
    for (const std::string& p : GameApplication::searchPaths())
        if (p != "res/npc") paths.push_back(p);
    FileUtils::getInstance()->setSearchPaths(paths);
    host.clearLog();
    start();
    EXPECT_EQ(host.countLog("Charactor: no armature description for \"npc"), 1);
    EXPECT_EQ(screen->_customer, nullptr);
    EXPECT_TRUE(screen->_isFirstServe);
    EXPECT_FLOAT_EQ(screen->food->getScale(), 1.f);
    host.advance(6.0);
    host.drag(foodCentre(), Point(500.f, 500.f), 12);
    host.advance(2.0);
    EXPECT_EQ(screen->food->getPosition(), CMVisibleRect::getPosition(320.f, 460.f));
    EXPECT_TRUE(hearts().empty());
    EXPECT_EQ(host.countLog("Charactor:"), 1);
    EXPECT_EQ(host.countLog("Assert failed"), 0);
}

TEST_F(ServeTest, ACustomerWithoutAHandTakesTheDessertOutOfSightWithOneLine) {
    // Customers that have a body and the movements, but no hand.
    std::string file = "{\"fps\": 60, \"armatures\": [";
    for (int n = 0; n <= 3; ++n) {
        file += std::string(n ? "," : "") + "{\"name\": \"npc" + std::to_string(n) +
                "\", \"size\": [130, 170], \"anchor\": [0.5, 0],"
                " \"bones\": [{\"name\": \"body\", \"parent\": \"\", \"display\": \"res/npc/npc0/body.png\","
                " \"x\": 0, \"y\": 85, \"z\": 0}], \"movements\": [";
        const char* moves[] = {"walk", "breath", "na", "take"};
        for (int m = 0; m < 4; ++m)
            file += std::string(m ? "," : "") + "{\"name\": \"" + moves[m] +
                    "\", \"frames\": 30, \"loop\": true, \"tracks\": {}}";
        file += "]}";
    }
    file += "]}";
    const std::string path = host.tempDir() + "handless.ExportJson";
    std::ofstream(path) << file;
    ASSERT_TRUE(ArmatureData::addFile(path)) << path;
    start();
    waitForCustomer();
    host.clearLog();
    serve();
    host.advance(0.7);
    EXPECT_EQ(host.countLog("has no bone \"MS\" or \"ms\""), 1);
    EXPECT_EQ(host.logLines().size(), 1u);
    EXPECT_FALSE(screen->food->isVisible());
    EXPECT_EQ(screen->food->getParent(), screen->getContentLayer());
    host.advance(1.0);
    EXPECT_EQ(hearts().size(), 3u);  // the reward comes all the same
}

TEST_F(ServeTest, TheCoinCounterShowsThreeDigitsOrNothing) {
    start();
    // Nothing gives the screen digit sprites: the total is not shown, with one line.
    host.clearLog();
    AudioRecording::clear();
    screen->showCoinScore(12, true);
    EXPECT_EQ(host.countLog("the coin counter has no digit sprites"), 1);
    EXPECT_TRUE(AudioRecording::effectPaths().empty());

    std::vector<Sprite*> digits;
    for (int i = 0; i < 3; ++i) {
        digits.push_back(Sprite::create("ui/serve/0.png"));
        screen->addToUILayer(digits.back(), 7, -1);
    }
    screen->_coinDigits = digits;
    struct Case {
        int number;
        const char* shown;
    };
    for (const Case& c : {Case{7, "007"}, Case{127, "127"}, Case{1234, "999"}, Case{-3, "000"}}) {
        SCOPED_TRACE(c.number);
        AudioRecording::clear();
        screen->showCoinScore(c.number, c.number != 7);
        for (size_t i = 0; i < 3; ++i) {
            const std::string want = std::string("ui/serve/") + c.shown[i] + ".png";
            const std::string& path = digits[i]->getTexture()->getPath();
            EXPECT_EQ(path.substr(path.size() - want.size()), want);
        }
        EXPECT_EQ(playedCount("sound/sound1/popcorn/Pick up coins.mp3"), c.number != 7 ? 1 : 0);
    }
}

TEST_F(ServeTest, ServeAgainRunsItsCallbackOnceAndSpinsAway) {
    start();
    int again = 0;
    screen->showServeAgain([&] { ++again; });
    host.step();
    const Point at = CMVisibleRect::getCenterOfScene() + Point(0.f, 100.f);
    host.advance(1.3);  // after its bob
    host.tap(at);
    host.tap(at);
    EXPECT_EQ(again, 1);
    host.advance(0.3);
    for (Node* n : screen->getUILayer()->getChildren())
        if (auto* b = dynamic_cast<ui::Button*>(n)) {
            EXPECT_NE(b->getNormalPicture(), "ui/serve/serveagain.png");
        }
}

// The scene's own eating: every picture eaten up says "nice work"; once all are, the eat-again
// button makes them all whole.
TEST_F(ServeTest, PicturesEatenThroughTheSceneComeBackWithTheEatAgainButton) {
    start();
    Sprite* left = solidPicture(120, Color4B(0, 200, 0, 255));
    Sprite* right = solidPicture(120, Color4B(0, 0, 220, 255));
    left->setPosition(160.f, 780.f);
    right->setPosition(480.f, 780.f);
    screen->addToContentLayer(left, 20, -1);
    screen->addToContentLayer(right, 20, -1);
    screen->registEat(left);
    screen->registEat(right);
    EXPECT_EQ(screen->_eatLeft, 2);
    host.step();
    auto eatUp = [&](Sprite* picture) {
        const Point c = TestHost::worldAnchor(picture);
        for (float dy = -45.f; dy <= 45.f; dy += 45.f)
            for (float dx = -45.f; dx <= 45.f; dx += 45.f) {
                host.tap(c + Point(dx, dy));
                host.step();
            }
    };
    AudioRecording::clear();
    eatUp(left);
    EXPECT_EQ(playedCount("sound/voice over1/Soda/nice work.mp3"), 1);
    EXPECT_GE(playedCount("sound/sound1/eat.mp3"), 3);
    EXPECT_EQ(screen->getEatAgainButton(), nullptr);
    EXPECT_EQ(screen->_eatLeft, 1);
    eatUp(right);
    EXPECT_EQ(playedCount("sound/voice over1/Soda/nice work.mp3"), 2);
    ui::Button* button = screen->getEatAgainButton();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(screen->_eatLeft, 2);
    host.advance(1.3);
    host.tap(TestHost::worldAnchor(button));
    host.step();
    for (ComponentEat* eat : screen->_eatComps) EXPECT_FALSE(eat->getIsFinishEat());
    EXPECT_TRUE(eng::testing::near(eng::testing::readFrame().probe(TestHost::worldAnchor(left)), Color4B(0, 200, 0, 255), 8));
}
