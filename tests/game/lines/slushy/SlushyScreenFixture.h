// Shared set-up for the tests of the slushy line's screens: the generated content under the
// game's search paths, headless GL for real pixels, the recording audio, and the helpers the
// screens' tests share (the saved slushy picture's path, node centres, the leave dialog).
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "core/GameApplication.h"
#include "engine/files/FileUtils.h"
#include "engine/node/Node.h"
#include "engine/node/Scene.h"
#include "lines/slushy/JuiceBottleNode.h"
#include "scene/baseScene/DialogLayer.h"
#include "testing/AudioRecording.h"
#include "testing/Pixels.h"
#include "testing/TestHost.h"
#include "game/screens/GeneratedContent.h"

namespace eng {

class SlushyScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!screens_test::useGeneratedContent("res/dovrin_slushy/cup/cup1_2.png"))
            GTEST_SKIP() << "no generated content in " << screens_test::contentDir();
        ASSERT_TRUE(HeadlessGL::ensure(640, 960)) << "no headless GL context";
        host.setScrollInertia(false);
    }

    std::string sharePath() const { return host.writablePath() + JuiceBottleNode::kShareName; }

    static Point centre(const Node* n) {
        const Size s = n->getStoredContentSize();
        return n->convertToWorldSpace(Point(s.width / 2, s.height / 2));
    }

    Node* dialog() const { return host.runningScene()->getChildByTag(DialogLayer::kDialogTag); }
    // Waits for the dialog's box to grow, taps its button of that name and lets the box go.
    void answerDialog(const char* name) {
        ASSERT_NE(dialog(), nullptr);
        host.advance(0.6);
        Node* button = TestHost::findByName(dialog(), name);
        ASSERT_NE(button, nullptr);
        host.tap(centre(button));
        host.advance(0.5);
    }

    // True once the running scene's one layer is of type T.
    template <class T>
    bool runningLayerIs() const {
        Scene* s = host.runningScene();
        return s && s->getChildrenCount() == 1 && dynamic_cast<T*>(s->getChildren().at(0));
    }

    TestHost host;
};

}  // namespace eng
