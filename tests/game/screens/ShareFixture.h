// A final screen on the test host: a small screen built on ShareBaseScene whose dessert is a
// 200 x 200 magenta picture made edible through FoodNode, with the generated content for every
// other picture, the recording audio, real pixels and a temporary pictures folder for the album.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/GameApplication.h"
#include "engine/base/Ref.h"
#include "engine/events/EventDispatcher.h"
#include "engine/files/FileUtils.h"
#include "engine/node/Director.h"
#include "engine/node/Scene.h"
#include "engine/render/Image.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "framework/SceneManager.h"
#include "scene/baseScene/DialogLayer.h"
#include "screens/ShareBaseScene.h"
#include "screens/SharePhotoPanel.h"
#include "testing/AudioRecording.h"
#include "testing/Pixels.h"
#include "testing/TestHost.h"
#include "tools/FoodNode.h"

// Builds a small final screen with a one-coloured dessert and puts it on the host's stage for the
// tests derived from the fixture. Creating the scene runs the screen's init, which lays out the
// dessert and connects finishing, eating again and going back. Starting a screen prepares window,
// content paths and pictures folder first, then runs the scene for one step and clears the log and
// sounds. The tests reach the screen through a plain pointer that each start replaces, so pointers
// to its nodes must be fetched again after a restart.
inline const eng::Color4B kFoodColor(255, 0, 255, 255);

// The dessert stands at design point (320, 620), as on the cake pop's screen.
class TestShareScene : public ShareBaseScene {
public:
    static constexpr float kFoodSide = 200.f;

    static TestShareScene* create() { return eng::createAndInit<TestShareScene>(); }
    static eng::Scene* scene() {
        eng::Scene* scene = eng::Scene::create();
        // When the screen cannot be created, the scene is returned with no child.
        if (TestShareScene* layer = create()) scene->addChild(layer);
        return scene;
    }

    bool init() override {
        // The base goes first because the dessert and the hint are put into layers that must
        // already exist.
        if (!ShareBaseScene::init()) return false;
        initFood();
        return true;
    }

    // Virtual and called from init, not from a constructor, so a derived screen can bring a
    // different dessert.
    virtual void initFood() {
        food = eng::createAndInit<FoodNode>();
        addToContentLayer(food, 10, -1);
        food->setPosition(CMVisibleRect::getPosition(320.f, 620.f));
        eng::Image picture;
        const size_t side = static_cast<size_t>(kFoodSide);
        // Four bytes per pixel, so 200 x 200 x 4 = 160000. Alpha is 255 throughout, so a probe on
        // an uneaten part reads the plain dessert colour.
        std::vector<uint8_t> rgba(side * side * 4);
        for (size_t i = 0; i < rgba.size(); i += 4)
            rgba[i] = kFoodColor.r, rgba[i + 1] = kFoodColor.g, rgba[i + 2] = kFoodColor.b, rgba[i + 3] = 255;
        picture.setPixels(static_cast<int>(side), static_cast<int>(side), std::move(rgba), true);
        dessert = eng::Sprite::createWithTexture(eng::Texture::createWithImage(picture));
        food->addChild(dessert);
        food->registEat(dessert);
        setBackground("res/eat.png");
        // Counts every finish, even one that brings no new button. The reset is handed over as the
        // button's action and runs only when it is tapped.
        food->eatFinishedCall = [this] {
            ++finishes;
            showEatAgainButton([this] { food->resetEat(); });
        };
        _backCall = [this] {
            // Cleared before the scene change, so a second press of back during the fade finds no
            // action and makes no second request.
            _backCall = nullptr;
            backTarget = eng::Scene::create();
            SceneManager::getInstance()->replaceWithDefaultTransition(backTarget.get());
        };
        initEatHint(true);
    }

    FoodNode* food = nullptr;
    eng::Sprite* dessert = nullptr;
    int finishes = 0;
    // Holds its own reference, so tests can compare the incoming scene with it whatever the scene
    // manager does meanwhile.
    eng::RefPtr<eng::Scene> backTarget;
};

class ShareSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* env = std::getenv("DOVRIN_CONTENT_DIR");
        // The environment variable wins over the folder built in at compile time; a variable that
        // is set but empty counts as not set.
        const std::string dir = env && *env ? env : DOVRIN_CONTENT_DIR;
        // One known picture stands for the whole content. Without it the test is skipped, not
        // failed, and no screen is started.
        if (!eng::FileUtils::fileExistsOnDisk(dir + "/ui/tap/photo_btn.png"))
            GTEST_SKIP() << "no generated content in " << dir;
        contentDir = dir;
        ASSERT_TRUE(eng::HeadlessGL::ensure(640, 960)) << "no headless GL context";
        startScreen();
    }

    // The variable belongs to the whole process and would otherwise carry this test's folder into
    // the next one.
    void TearDown() override { ::unsetenv("XDG_PICTURES_DIR"); }

    // Puts a fresh screen on the stage (after an optional window change and reset).
    void startScreen(bool resetFirst = false, eng::WindowPreset window = eng::WindowPreset::Portrait640x960) {
        if (resetFirst) host.resetAll();
        host.setWindow(window);
        // The content paths must be set before the scene is created, since the screen loads its
        // pictures during init.
        eng::FileUtils::getInstance()->setResourceRoot(contentDir);
        eng::FileUtils::getInstance()->setSearchPaths(GameApplication::searchPaths());
        picturesDir = host.tempDir() + "pictures";
        std::filesystem::create_directories(picturesDir);
        ::setenv("XDG_PICTURES_DIR", picturesDir.c_str(), 1);
        eng::AudioRecording::install(false);
        eng::Scene* scene = TestShareScene::scene();
        screen = dynamic_cast<TestShareScene*>(scene->getChildren().at(0));
        ASSERT_NE(screen, nullptr);
        eng::Director::getInstance()->runWithScene(scene);
        // The first step brings the scene on stage; clearing afterwards removes what the entry
        // logged and played, such as the hint's voice.
        host.step();
        host.clearLog();
        eng::AudioRecording::clear();
    }

    // Takes the middle of the node's own area, so the anchor does not matter: a node of 100 x 60
    // gives local (50, 30) even when it is anchored at its top right corner.
    static eng::Point worldCentre(const eng::Node* node) {
        const eng::Size s = node->getStoredContentSize();
        return node->convertToWorldSpace(eng::Point(s.width / 2.f, s.height / 2.f));
    }
    void tapCentre(const eng::Node* node) { host.tap(worldCentre(node)); }

    std::vector<std::string> effects() const { return eng::AudioRecording::effectPaths(); }
    eng::EventDispatcher* dispatcher() const { return eng::Director::getInstance()->getEventDispatcher(); }

    // The photo panel in the screen's UI layer, or null.
    SharePhotoPanel* panel() const {
        for (eng::Node* n : screen->getUILayer()->getChildren())
            if (auto* p = dynamic_cast<SharePhotoPanel*>(n)) return p;
        return nullptr;
    }
    DialogLayer* dialog() const {
        // The dialog is a child of the running scene, not of the screen's UI layer where the photo
        // panel lives.
        return dynamic_cast<DialogLayer*>(host.runningScene()->getChildByTag(DialogLayer::kDialogTag));
    }
    std::string dialogText() const {
        DialogLayer* d = dialog();
        return d ? d->getMessageLabel()->getString() : "";
    }

    // Taps the photo button and steps until the panel is open.
    SharePhotoPanel* openPanel() {
        tapCentre(screen->_photoButton);
        host.step();
        return panel();
    }

    // No slash is added here, so the writable path has to end in one.
    std::string sharePath() const { return host.writablePath() + ShareBaseScene::kShareFile; }
    std::string albumFolder() const { return picturesDir + "/" + ShareBaseScene::kAlbumName; }

    static eng::Pixels loadPixels(const std::string& path) {
        eng::Image image;
        // A file that does not load gives empty pixels, which callers can test for.
        if (!image.load(path)) return {};
        return eng::Pixels::fromImage(image);
    }

    eng::TestHost host;
    TestShareScene* screen = nullptr;
    std::string contentDir;
    std::string picturesDir;
};
