// The batter screen on the test host with the generated content and the recorded audio, and the
// hands of a child: each ingredient dragged where it goes, tilted or tapped, the sifter shaken and
// the batter stirred. Every helper waits until its tool has done its work and left the screen.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/ESDataManager.h"
#include "core/GameApplication.h"
#include "engine/files/FileUtils.h"
#include "engine/node/Director.h"
#include "engine/node/Scene.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "framework/CMVisibleRect.h"
#include "lines/batter/DovrinMakeScene.h"
#include "testing/AudioRecording.h"
#include "testing/TestHost.h"
#include "tools/BowlNode.h"
#include "tools/ButterNode.h"
#include "tools/EggNode.h"
#include "tools/LiquidNode.h"
#include "tools/MixSpoonNode.h"
#include "tools/SaltNode.h"
#include "tools/ScoopSpoon.h"
#include "game/screens/GeneratedContent.h"

namespace eng {

class DovrinMakeTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!screens_test::useGeneratedContent("res/cake_pop/step1_make/bowl.png"))
            GTEST_SKIP() << "no generated content in " << screens_test::contentDir();
    }

    // Puts the batter screen on the stage for the food and lets the bowl and the first tools arrive.
    void start(int food = ESDataManager::kFoodCakePop) {
        ESDataManager::getInstance()->setCurrentFood(static_cast<ESDataManager::FoodType>(food));
        Scene* s = DovrinMakeScene::scene();
        screen = dynamic_cast<DovrinMakeScene*>(s->getChildren().at(0));
        ASSERT_NE(screen, nullptr);
        Director::getInstance()->runWithScene(s);
        host.advance(2.0);
    }

    static Point design(float x, float y) { return CMVisibleRect::getPosition(x, y); }
    Point bowlAt(float dx, float dy) const { return screen->getBowl()->getPosition() + Point(dx, dy); }

    // The tools of that kind on the content layer, in the order they were added.
    template <class T>
    std::vector<T*> tools() const {
        std::vector<T*> found;
        for (Node* n : screen->getContentLayer()->getChildren())
            if (auto* t = dynamic_cast<T*>(n); t && n != screen->getBowl() && n != screen->getSifter()) found.push_back(t);
        return found;
    }
    template <class T>
    T* tool() const {
        auto all = tools<T>();
        return all.empty() ? nullptr : all.front();
    }
    // The small bowl (powder or sugar) whose picture has that name.
    BowlNode* smallBowl(const std::string& picture) const {
        for (BowlNode* b : tools<BowlNode>())
            if (shows(b->getBottom(), picture)) return b;
        return nullptr;
    }
    static bool shows(const Sprite* s, const std::string& name) {
        const std::string path = s && s->getTexture() ? s->getTexture()->getPath() : std::string();
        return path.size() >= name.size() && path.compare(path.size() - name.size(), name.size(), name) == 0;
    }

    // Drags the node from its anchor to the point and lets go.
    void dragTo(const Node* node, const Point& to) { host.drag(TestHost::worldAnchor(node), to, 10, TestHost::kFrame, 0.1); }
    bool waitGone(const RefPtr<Node>& node, double seconds = 12.0) {
        return host.runUntil([&] { return node->getParent() == nullptr; }, seconds);
    }
    bool logged(const std::string& step) const { return host.logContains("======step name " + step + "======"); }
    int stepLogs(const std::string& step) const { return host.countLog("======step name " + step + "======"); }
    static int effects(const std::string& path) {
        const auto all = AudioRecording::effectPaths();
        return static_cast<int>(std::count(all.begin(), all.end(), path));
    }
    Sprite* content(const std::string& name) const {
        return dynamic_cast<Sprite*>(screen->getBowl()->getChildByName(name));
    }

    // ---- the first step ----
    // Each starts the ingredient; `finish` waits until its tool has left.
    RefPtr<Node> pourMilk() {
        LiquidNode* bottle = tool<LiquidNode>();
        EXPECT_NE(bottle, nullptr);
        if (!bottle) return nullptr;
        RefPtr<Node> held(bottle);
        dragTo(bottle, bowlAt(144, 234));
        host.advance(0.4);
        host.tapNode(bottle);  // the tap ends the tilt wait
        host.advance(0.1);
        return held;
    }
    RefPtr<Node> tiltSmallBowl(const std::string& picture, const Point& pourPoint) {
        BowlNode* b = smallBowl(picture);
        EXPECT_NE(b, nullptr) << picture;
        if (!b) return nullptr;
        RefPtr<Node> held(b);
        dragTo(b, pourPoint);
        host.advance(0.4);
        host.tilt(-1.0, 0, 0);  // the device tilted left turns the bowl to its pouring angle
        host.advance(1.0);
        host.tilt(0, 0, 0);
        return held;
    }
    RefPtr<Node> pourPowder() { return tiltSmallBowl("baking_powder.png", design(440, 545)); }
    RefPtr<Node> shakeSalt() {
        SaltNode* salt = tool<SaltNode>();
        EXPECT_NE(salt, nullptr);
        if (!salt) return nullptr;
        RefPtr<Node> held(salt);
        dragTo(salt, bowlAt(130, 230));
        host.advance(0.1);
        return held;
    }

    // ---- the second step ----
    // The egg of that index on its plate (1 to 3).
    EggNode* egg(int index) const {
        const std::string picture = "egg_plate" + std::to_string(index) + ".png";
        for (Node* plate : screen->getContentLayer()->getChildren())
            for (Node* n : plate->getChildren())
                if (auto* e = dynamic_cast<EggNode*>(n); e && shows(e->getPicture(), picture)) return e;
        return nullptr;
    }
    void crackEgg(int index) {
        EggNode* e = egg(index);
        ASSERT_NE(e, nullptr) << index;
        dragTo(e, bowlAt(0, 200));
        host.advance(0.4);
        host.tapNode(e);
        host.step();
    }
    ButterNode* butter() const {
        for (Node* plate : screen->getContentLayer()->getChildren())
            for (Node* n : plate->getChildren())
                if (auto* b = dynamic_cast<ButterNode*>(n)) return b;
        return nullptr;
    }
    // Drags the butter above the bowl and taps it `taps` times.
    void tapButter(int taps) {
        ButterNode* b = butter();
        ASSERT_NE(b, nullptr);
        RefPtr<Node> held(b);
        dragTo(b, bowlAt(0, 200));
        host.advance(0.4);
        for (int i = 0; i < taps; ++i) {
            host.tapNode(b);
            host.advance(0.4);
        }
    }
    RefPtr<Node> pourSugar() { return tiltSmallBowl("sugar.png", design(486, 525)); }

    // All three ingredients of the first step at once, until the second step's tools are in.
    void playFirstStep() {
        auto milk = pourMilk();
        auto powder = pourPowder();
        auto salt = shakeSalt();
        ASSERT_TRUE(waitGone(milk) && waitGone(powder) && waitGone(salt));
        host.advance(0.1);
        ASSERT_TRUE(logged("stepAddIngredients2"));
        host.advance(1.0);
    }
    // Plays both first steps to the start of the flour.
    void playFirstTwoSteps() {
        playFirstStep();
        for (int i = 1; i <= 3; ++i) crackEgg(i);
        auto sugar = pourSugar();
        tapButter(5);
        ASSERT_TRUE(waitGone(sugar));
        ASSERT_TRUE(host.runUntil([&] { return logged("stepAddCornPowder"); }, 8.0));
    }

    // ---- the third step ----
    // Carries a spoon of flour into the sifter and waits until the sifter is armed.
    void spoonFlour() {
        host.advance(2.6);  // sifter, bag and spoon fly in one after another
        ScoopSpoon* spoon = tool<ScoopSpoon>();
        ASSERT_NE(spoon, nullptr);
        RefPtr<Node> held(spoon);
        dragTo(spoon, design(570, 330));
        ASSERT_TRUE(host.runUntil([&] { return spoon->getContentSprite()->getOpacity() == 255; }, 3.0)) << "scooped";
        host.advance(0.6);
        dragTo(spoon, design(428, 668));
        ASSERT_TRUE(waitGone(held, 6.0));
        host.advance(0.2);
    }

    // ---- the fourth step ----
    MixSpoonNode* stirrer(int tag) const {
        return dynamic_cast<MixSpoonNode*>(screen->getContentLayer()->getChildByTag(tag));
    }
    // Takes the stirrer into the bowl and stirs until `done` holds (or the moves run out).
    void stir(MixSpoonNode* s, const std::function<bool()>& done, int maxMoves = 3000) {
        const Point c = screen->getBowl()->getPosition();
        Point p = TestHost::worldAnchor(s);
        host.touchBegin(0, p);
        for (int i = 1; i <= 10; ++i) {
            host.step();
            host.touchMove(0, p + (c - p) * (i / 10.f));
        }
        for (int i = 0; i < maxMoves && !done(); ++i) {
            host.step();
            host.touchMove(0, Point(c.x + (i % 2 == 0 ? 90.f : -90.f), c.y + (i % 4 < 2 ? 20.f : -20.f)));
        }
        host.touchEnd(0, c);
        host.step();
    }

    TestHost host;
    DovrinMakeScene* screen = nullptr;
};

}  // namespace eng
