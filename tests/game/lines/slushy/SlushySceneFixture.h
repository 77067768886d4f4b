// Shared set-up for the tests of the slushy line's side screens (stage chooser, fruit cutting, soda
// in a cup): the generated content on the search paths, the recording audio, a screen put on the
// stage, and the few looks a child's play needs (a picture's name, a node's middle, a dialog
// button, the screen a fade leads to).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/GameApplication.h"
#include "engine/files/FileUtils.h"
#include "engine/node/Director.h"
#include "engine/node/Scene.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "testing/AudioRecording.h"
#include "testing/TestHost.h"
#include "game/screens/GeneratedContent.h"

namespace eng {

template <class Screen>
class SlushySceneTest : public ::testing::Test {
protected:
    // A picture of the screen that must be in the generated content.
    virtual const char* probePicture() const = 0;

    void SetUp() override {
        if (!screens_test::useGeneratedContent(probePicture()))
            GTEST_SKIP() << "no generated content in " << screens_test::contentDir();
        host.setScrollInertia(false);
    }

    // A fresh process state, for each case of a table.
    void restart() {
        host.resetAll();
        SetUp();
    }

    // Puts a new screen on the stage.
    void open() {
        Scene* s = Screen::scene();
        screen = dynamic_cast<Screen*>(s->getChildren().at(0));
        ASSERT_NE(screen, nullptr);
        Director::getInstance()->runWithScene(s);
        host.step();
    }

    // Whether the sprite's picture path ends with the name.
    static bool shows(const Sprite* s, const std::string& name) {
        const std::string path = s && s->getTexture() ? s->getTexture()->getPath() : std::string();
        return path.size() >= name.size() && path.compare(path.size() - name.size(), name.size(), name) == 0;
    }
    static int countEffect(const std::string& path) {
        const auto all = AudioRecording::effectPaths();
        return static_cast<int>(std::count(all.begin(), all.end(), path));
    }
    // The world point at the middle of the node's stored size.
    static Point centre(const Node* n) {
        const Size s = n->getStoredContentSize();
        return n->convertToWorldSpace(Point(s.width / 2, s.height / 2));
    }
    // The screen a fade under way leads to (null when none).
    static Node* incomingLayer() {
        Scene* incoming = Director::getInstance()->getIncomingScene();
        return incoming && !incoming->getChildren().empty() ? incoming->getChildren().at(0) : nullptr;
    }
    // The back key's leave dialog, on the running scene.
    Node* leaveDialog() const { return host.runningScene()->getChildByTag(129); }
    // Lets the dialog grow, taps its button of that name and lets it close.
    void tapDialog(Node* dialog, const char* name) {
        ASSERT_NE(dialog, nullptr);
        host.advance(0.6);
        Node* button = TestHost::findByName(dialog, name);
        ASSERT_NE(button, nullptr);
        host.tapNode(button);
        host.advance(0.5);
    }

    TestHost host;
    Screen* screen = nullptr;
};

}  // namespace eng
