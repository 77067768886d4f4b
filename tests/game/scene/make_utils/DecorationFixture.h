// The decorating tests' fixture: the small decorating screen of TestDecScene.h on the test host
// with the generated content.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/ESDataManager.h"
#include "core/ESScrollView.h"
#include "core/GameApplication.h"
#include "engine/base/Ref.h"
#include "engine/files/FileUtils.h"
#include "engine/node/Director.h"
#include "engine/node/Scene.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Widget.h"
#include "framework/CMVisibleRect.h"
#include "scene/make_utils/AddSprinkle.h"
#include "scene/make_utils/DecorationBaseLayer.h"
#include "testing/AudioRecording.h"
#include "testing/Pixels.h"
#include "testing/TestHost.h"
#include "game/scene/make_utils/TestDecScene.h"

namespace eng {

// The generated content as the resource root with the game's search paths; false when it is
// missing.
inline bool useGameContent() {
    const char* env = std::getenv("DOVRIN_CONTENT_DIR");
    const std::string dir = env && *env ? env : DOVRIN_CONTENT_DIR;
    if (!FileUtils::fileExistsOnDisk(dir + "/ui/dec/bg.png")) return false;
    FileUtils::getInstance()->setResourceRoot(dir);
    FileUtils::getInstance()->setSearchPaths(GameApplication::searchPaths());
    return true;
}

class DecorationTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!useGameContent()) GTEST_SKIP() << "no generated content";
        AudioRecording::install(false);
    }

    // The screen on a fresh running scene, its scroll hint played out.
    TestDecScene* open(WindowPreset preset = WindowPreset::Portrait640x960, bool settle = true) {
        host.setWindow(preset);
        Scene* scene = Scene::create();
        TestDecScene* layer = TestDecScene::create();
        scene->addChild(layer);
        if (host.runningScene())
            Director::getInstance()->replaceScene(scene);
        else
            Director::getInstance()->runWithScene(scene);
        host.step();
        if (settle) host.advance(2.5);
        AudioRecording::clear();
        return layer;
    }

    static Point centre(const Node* n) {
        const Size s = n->getStoredContentSize();
        return n->convertToWorldSpace(Point(s.width / 2, s.height / 2));
    }
    // The item of that number in the open bar.
    static ui::Widget* item(DecorationBaseLayer* layer, int number) {
        for (ui::Widget* w : layer->_itemScrollView->getItems())
            if (w->getTag() == number) return w;
        return nullptr;
    }
    // The children of the layer that are item bars.
    static int bars(DecorationBaseLayer* layer) {
        int n = 0;
        for (Node* child : layer->getChildren()) n += child->getLocalZOrder() == DecorationBaseLayer::kBarZ;
        return n;
    }
    Node* dialog() const { return host.runningScene()->getChildByTag(129); }
    std::vector<std::string> effects() const { return AudioRecording::effectPaths(); }

    TestHost host;
};

}  // namespace eng
