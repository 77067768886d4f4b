// The cake pop's decorating screen on the test host with the generated content, played as a child
// plays it: candies, fruits and faces tapped in the bar fly onto the ball, sprinkles shaken onto it,
// Next saves the ball's picture and hands over to the final screen, Reset starts afresh.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "component/makeComponent/basicComponent/ComponentTouchMove.h"
#include "core/ESDataManager.h"
#include "core/ESScrollView.h"
#include "core/GameApplication.h"
#include "engine/events/EventDispatcher.h"
#include "engine/files/FileUtils.h"
#include "engine/node/Director.h"
#include "engine/node/Scene.h"
#include "engine/render/Image.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "framework/ActionHelper.h"
#include "framework/CMVisibleRect.h"
#include "framework/SceneManager.h"
#include "framework/SingleTon.h"
#include "lines/batter/CakePopNode.h"
#include "lines/batter/DovrinCakepopDecScene.h"
#include "lines/batter/DovrinCakepopShareScene.h"
#include "scene/make_utils/AddSprinkle.h"
#include "testing/AudioRecording.h"
#include "testing/Pixels.h"
#include "testing/TestHost.h"
#include "game/screens/GeneratedContent.h"

using namespace eng;

namespace {

using Dec = DovrinCakepopDecScene;
constexpr const char* kStarSound = "sound/sound1/all star.mp3";

std::string pictureOf(const Sprite* s) { return s && s->getTexture() ? s->getTexture()->getPath() : std::string(); }
bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}
int countEffect(const std::string& path) {
    int n = 0;
    for (const std::string& p : AudioRecording::effectPaths()) n += p == path ? 1 : 0;
    return n;
}

class CakepopDecSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!screens_test::useGeneratedContent("res/cake_pop/decoration/candices/candies1.png"))
            GTEST_SKIP() << "no generated content in " << screens_test::contentDir();
        host.setScrollInertia(false);
        auto* data = SingleTon<ESDataManager>::getInstance();
        auto record = data->getDovrincakepopFood();
        record.stickIndex = 5;
        record.chocolateIndex = 3;
        data->setDovrincakepopFood(record);
    }

    // The screen on the stage; with settle, the fly-in and the bar's scroll hint are over.
    void open(bool settle = true) {
        Scene* scene = Dec::scene();
        dec = dynamic_cast<Dec*>(scene->getChildren().at(0));
        ASSERT_NE(dec, nullptr);
        Director::getInstance()->runWithScene(scene);
        host.step();
        if (settle) host.advance(2.5);
    }

    static Point centre(const Node* n) {
        const Size s = n->getStoredContentSize();
        return n->convertToWorldSpace(Point(s.width / 2, s.height / 2));
    }
    ui::Widget* item(int number) const {
        for (ui::Widget* w : dec->_itemScrollView->getItems())
            if (w->getTag() == number) return w;
        return nullptr;
    }
    // Opens the category by its button and lets its scroll hint play out.
    void category(int index) {
        host.tap(centre(dec->_typeButtons.at(static_cast<size_t>(index))));
        host.advance(2.0);
    }
    // Taps the item, first dragging the bar until the item stands in its middle part.
    void tapItem(int number) {
        ui::Widget* w = item(number);
        ASSERT_NE(w, nullptr) << number;
        const Point list = centre(dec->_itemScrollView);
        const float dx = list.x - centre(w).x;
        if (std::fabs(dx) > 200.f) {
            host.drag(list, list + Point(dx, 0), 12);
            host.advance(0.3);
        }
        host.tap(centre(w));
    }
    // Everything flying from the bar to the ball.
    std::vector<Sprite*> flying() const {
        std::vector<Sprite*> out;
        for (Node* n : dec->getChildren())
            if (n->getLocalZOrder() == Dec::kFlyingZ)
                if (auto* s = dynamic_cast<Sprite*>(n)) out.push_back(s);
        return out;
    }
    // The candies and fruits on the ball.
    std::vector<Sprite*> decorations() const {
        std::vector<Sprite*> out;
        for (Node* n : dec->_cakePop->getBallLayer()->getChildren())
            if (auto* s = dynamic_cast<Sprite*>(n); s && s->getLocalZOrder() == 10 && !s->getComponentKeys().empty())
                out.push_back(s);
        return out;
    }
    bool controlsOn() const {
        bool on = dec->_itemScrollView->isEnabled() && dec->getNextButton()->isTouchEnabled() &&
                  dec->getResetButton()->isTouchEnabled();
        for (ui::Button* b : dec->_typeButtons) on = on && b->isTouchEnabled();
        return on;
    }
    bool controlsOff() const {
        bool off = !dec->_itemScrollView->isEnabled() && !dec->getNextButton()->isTouchEnabled() &&
                   !dec->getResetButton()->isTouchEnabled();
        for (ui::Button* b : dec->_typeButtons) off = off && !b->isTouchEnabled();
        return off;
    }
    // A point on the upper part of the ball, where sprinkles are shaken.
    Point ballTop() const { return dec->_cakePop->getPosition() + Point(0, 60); }

    // Frames are drawn only in the tests that read pixels or pictures back (drawing is slow).
    static bool drawing() { return HeadlessGL::ensure(640, 960); }

    std::string savedPath() const { return host.writablePath() + CakePopNode::kShareName; }

    TestHost host;
    Dec* dec = nullptr;
};

}  // namespace

TEST_F(CakepopDecSceneTest, OpensWithTheCandiesAndTheCakePopFlyingInFromTheLeft) {
    open(false);
    const std::vector<std::string> first = AudioRecording::effectPaths();
    ASSERT_GE(first.size(), 2u);
    EXPECT_EQ(first.front(), Dec::kPageVoice);
    EXPECT_EQ(first.back(), Dec::kToppingVoice) << "the candies open over the page voice";
    const Point rest = CMVisibleRect::getPosition(320, 620);
    EXPECT_LT(dec->_cakePop->getPositionX(), rest.x - 100) << "still on its way in from the left";
    EXPECT_EQ(dec->_cakePop->getParent(), dec);
    EXPECT_EQ(dec->_cakePop->getLocalZOrder(), Dec::kCakePopZ);
    host.advance(2.5);
    EXPECT_LT(dec->_cakePop->getPosition().distance(rest), 0.5f);
    EXPECT_TRUE(endsWith(pictureOf(dec->_cakePop->getStickSprite()), "stick5.png"));
    EXPECT_TRUE(endsWith(pictureOf(dec->_cakePop->getBallSprite()), "cake_pop3.png")) << "the recorded chocolate";

    ASSERT_EQ(dec->_typeButtons.size(), 4u);
    EXPECT_EQ(dec->_selectedTypeTag, 0);
    ASSERT_EQ(dec->_itemScrollView->getItems().size(), 15u);
    EXPECT_TRUE(dec->getNextButton()->isVisible()) << "Next is there from the start";
}

// Candy, fruit and face: the tapped item's picture flies onto the ball; until it lands no control
// takes a touch; then it is on the ball with the sparkle. Only candy and fruit open with the voice.
TEST_F(CakepopDecSceneTest, EachKindFliesOntoTheBallAndNothingElseIsTouchedMeanwhile) {
    struct Case {
        int category;
        int item;
        const char* picture;
        bool voice;
    };
    const Case cases[] = {
        {Dec::kCandy, 3, "res/cake_pop/decoration/candices/candies3.png", true},
        {Dec::kFruit, 7, "res/cake_pop/decoration/fruits/fruits7.png", true},
        {Dec::kFace, 4, "res/cake_pop/decoration/others/others4.png", false},
    };
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        if (c.category != Dec::kCandy) {
            AudioRecording::clear();
            category(c.category);
            EXPECT_EQ(countEffect(Dec::kToppingVoice), c.voice ? 1 : 0);
        }
        const size_t before = decorations().size();
        AudioRecording::clear();
        tapItem(c.item);
        std::vector<Sprite*> flights = flying();
        ASSERT_EQ(flights.size(), 1u);
        EXPECT_TRUE(endsWith(pictureOf(flights[0]), c.picture));
        EXPECT_NEAR(flights[0]->getScale(), 0.3f, 0.01f);
        EXPECT_GT(flights[0]->getPosition().distance(dec->_cakePop->getPosition()), 150.f) << "it starts at the bar";
        EXPECT_TRUE(controlsOff());

        host.advance(0.4);
        host.tap(centre(item(c.item)));  // mid-flight: the bar takes no tap
        host.tap(centre(dec->getNextButton()));
        host.tap(centre(dec->getResetButton()));
        EXPECT_EQ(flying().size(), 1u);
        EXPECT_EQ(countEffect(kStarSound), 0);
        host.advance(0.5);
        EXPECT_TRUE(flying().empty()) << "landed and gone";
        EXPECT_TRUE(controlsOn());
        EXPECT_EQ(countEffect(kStarSound), 1);
        EXPECT_EQ(SceneManager::getInstance()->requestCount(), 0) << "Next and Reset took no tap in flight";
        if (c.category == Dec::kFace) {
            EXPECT_TRUE(endsWith(pictureOf(dec->_cakePop->getFaceSprite()), c.picture));
            EXPECT_EQ(decorations().size(), before);
        } else {
            ASSERT_EQ(decorations().size(), before + 1);
            EXPECT_TRUE(endsWith(pictureOf(decorations().back()), c.picture));
            EXPECT_EQ(decorations().back()->getPosition(), Point(0, 0)) << "at the ball's centre";
        }
    }

    // A second face replaces the first: one face on the ball, showing the second.
    tapItem(9);
    host.advance(1.0);
    int faces = 0;
    for (Node* n : dec->_cakePop->getBallLayer()->getChildren())
        faces += endsWith(pictureOf(dynamic_cast<Sprite*>(n)), "others4.png") ||
                 endsWith(pictureOf(dynamic_cast<Sprite*>(n)), "others9.png");
    EXPECT_EQ(faces, 1);
    EXPECT_TRUE(endsWith(pictureOf(dec->_cakePop->getFaceSprite()), "others9.png"));

    // The fruit on top can be dragged about on the ball, but not off it.
    Sprite* candy = decorations().back();
    const Point from = candy->convertToWorldSpace(Point(candy->getStoredContentSize().width / 2,
                                                        candy->getStoredContentSize().height / 2));
    host.drag(from, from + Point(40, 30), 6);
    EXPECT_GT(candy->getPosition().distance(Point(0, 0)), 30.f);
    const Point moved = candy->getPosition();
    host.drag(from + Point(40, 30), from + Point(600, 30), 6);
    EXPECT_LT(candy->getPositionX(), dec->_cakePop->getContentSize().width / 2 + 0.5f) << "held on the ball";
    EXPECT_GE(candy->getPositionX(), moved.x);
}

// A sprinkle kind makes the ball a shaker; switching away turns it off (its sprinkles stay), and
// opening the sprinkles again brings a new shaker. Every sprinkle lands on the ball's opaque part.
TEST_F(CakepopDecSceneTest, SprinklesAreShakenOntoTheBallAndStayWhenAnotherCategoryOpens) {
    ASSERT_TRUE(drawing()) << "no headless GL context";
    open();
    AudioRecording::clear();
    category(Dec::kSprinkle);
    EXPECT_EQ(countEffect(Dec::kToppingVoice), 0) << "the sprinkles open without a voice";
    EXPECT_EQ(dec->_sprinkleDropper, nullptr);
    tapItem(2);
    AddSprinkle* first = dec->_sprinkleDropper;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getParent(), dec->_cakePop->getBallSprite());
    EXPECT_EQ(first->getArea(), Size(264, 356));
    EXPECT_TRUE(first->isEnable());
    EXPECT_TRUE(flying().empty()) << "sprinkles do not fly";
    ASSERT_FALSE(first->getSprinklePath().empty());
    for (const std::string& p : first->getSprinklePath())
        EXPECT_NE(p.find("sprinkles/sprinkles2_"), std::string::npos) << p;

    AudioRecording::clear();
    host.tap(ballTop());
    host.advance(1.2);
    EXPECT_EQ(countEffect(Dec::kShakeSound), 1);
    const size_t shaken = first->getChildrenCount();
    EXPECT_GT(shaken, 5u);
    // Each landed sprinkle lies within its column's opaque part of the measured ball.
    const std::vector<int>& top = first->getTopEdges();
    const std::vector<int>& bottom = first->getBottomEdges();
    for (Node* s : first->getChildren()) {
        const int x = static_cast<int>(s->getPositionX());
        ASSERT_GE(x, 0);
        ASSERT_LT(static_cast<size_t>(x), top.size());
        EXPECT_GT(top[static_cast<size_t>(x)], 0) << "a column with no ball at " << x;
        EXPECT_LE(s->getPositionY(), top[static_cast<size_t>(x)] + 0.5f);
        EXPECT_GE(s->getPositionY(), bottom[static_cast<size_t>(x)] - 0.5f);
    }

    category(Dec::kFruit);
    EXPECT_EQ(dec->_sprinkleDropper, nullptr);
    EXPECT_FALSE(first->isEnable());
    host.tap(ballTop());
    host.advance(1.2);
    EXPECT_EQ(first->getChildrenCount(), shaken) << "the old shaker takes no tap";

    category(Dec::kSprinkle);
    tapItem(5);
    AddSprinkle* second = dec->_sprinkleDropper;
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(first->getParent(), dec->_cakePop->getBallSprite()) << "the first stays with its sprinkles";
    host.tap(ballTop());
    host.advance(1.2);
    EXPECT_GT(second->getChildrenCount(), 0u);
    EXPECT_EQ(first->getChildrenCount(), shaken);
    // Another kind in the same open category changes the shaker's pictures, not the shaker.
    tapItem(6);
    EXPECT_EQ(dec->_sprinkleDropper, second);
    for (const std::string& p : second->getSprinklePath())
        EXPECT_NE(p.find("sprinkles/sprinkles6_"), std::string::npos) << p;
}

// Next: the finish voice, no more input, the ball's picture written (with its candy, without the
// stick); the scene changes once, after 1.1 s and the write, to the final screen.
TEST_F(CakepopDecSceneTest, NextSavesTheDecoratedBallOnceAndThenHandsOverToTheFinalScreen) {
    ASSERT_TRUE(drawing()) << "no headless GL context";
    std::remove(savedPath().c_str());
    open();
    tapItem(1);
    host.advance(1.0);
    ASSERT_EQ(decorations().size(), 1u);
    const Size ball = dec->_cakePop->getContentSize();

    AudioRecording::clear();
    host.tap(centre(dec->getNextButton()));
    host.tap(centre(dec->getNextButton()));
    EXPECT_EQ(countEffect(Dec::kFinishVoice), 1);
    EXPECT_EQ(Director::getInstance()->getEventDispatcher()->listenerCount(), 0u) << "no touch and no key";
    host.step();
    ASSERT_TRUE(FileUtils::fileExistsOnDisk(savedPath()));
    host.advance(1.0);
    EXPECT_EQ(SceneManager::getInstance()->requestCount(), 0) << "not before 1.1 s";
    host.advance(0.2);
    EXPECT_EQ(SceneManager::getInstance()->requestCount(), 1);
    host.advance(3.0);
    EXPECT_EQ(SceneManager::getInstance()->requestCount(), 1) << "one change";
    ASSERT_FALSE(host.runningScene()->getChildren().empty());
    EXPECT_NE(dynamic_cast<DovrinCakepopShareScene*>(host.runningScene()->getChildren().at(0)), nullptr);

    // The picture read back: the ball with the candy at its centre, transparent margins, no stick.
    Image saved;
    ASSERT_TRUE(saved.load(savedPath()));
    EXPECT_EQ(saved.getWidth(), static_cast<int>(ball.width + 80));
    EXPECT_EQ(saved.getHeight(), static_cast<int>(ball.height + 110));
    const Pixels pic = Pixels::fromImage(saved);
    Image candy;
    ASSERT_TRUE(candy.load(FileUtils::getInstance()->fullPathForFilename("res/cake_pop/decoration/candices/candies1.png")));
    const Pixels candyPixels = Pixels::fromImage(candy);
    const Color4B candyCentre = candyPixels.atUp(candy.getWidth() / 2, candy.getHeight() / 2);
    ASSERT_GT(candyCentre.a, 200);
    EXPECT_TRUE(eng::testing::near(pic.atUp(saved.getWidth() / 2, saved.getHeight() / 2), candyCentre, 10))
        << "the candy at the ball's centre";
    EXPECT_EQ(pic.atUp(5, 5).a, 0);
    EXPECT_EQ(pic.countUp(Rect(0, 0, static_cast<float>(saved.getWidth()), 50.f),
                          [](const Color4B& c) { return c.a > 0; }),
              0u)
        << "no stick below the ball";
}

// Reset: a fresh screen with the bare cake pop of the record; an earlier picture is left alone.
TEST_F(CakepopDecSceneTest, ResetStartsAfreshWithTheBareCakePop) {
    {
        std::ofstream(savedPath()) << "earlier";
    }
    open();
    tapItem(2);
    host.advance(1.0);
    category(Dec::kFace);
    tapItem(3);
    host.advance(1.0);
    ASSERT_EQ(decorations().size(), 1u);

    host.tap(centre(dec->getResetButton()));
    EXPECT_EQ(SceneManager::getInstance()->requestCount(), 1);
    host.advance(2.5);
    auto* fresh = dynamic_cast<Dec*>(host.runningScene()->getChildren().at(0));
    ASSERT_NE(fresh, nullptr);
    ASSERT_NE(fresh, dec);
    dec = fresh;
    host.advance(1.0);
    EXPECT_TRUE(decorations().empty());
    EXPECT_EQ(dec->_cakePop->getFaceSprite(), nullptr);
    EXPECT_EQ(dec->_selectedTypeTag, 0);
    EXPECT_TRUE(endsWith(pictureOf(dec->_cakePop->getBallSprite()), "cake_pop3.png"));
    std::ifstream in(savedPath());
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "earlier");
}
