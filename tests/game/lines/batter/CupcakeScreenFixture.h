// The last two cupcake screens on the test host: the generated content, the recording audio and a
// headless GL context for real pixels, a cupcake record, and what both screens' tests look at
// (sounds, the running screen, the leave dialog, the saved picture).
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "core/ESDataManager.h"
#include "core/GameApplication.h"
#include "engine/files/FileUtils.h"
#include "engine/node/Scene.h"
#include "engine/render/Image.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "framework/SingleTon.h"
#include "lines/batter/DovrinCupcakeNode.h"
#include "scene/baseScene/DialogLayer.h"
#include "testing/AudioRecording.h"
#include "testing/Pixels.h"
#include "testing/TestHost.h"
#include "game/screens/GeneratedContent.h"

namespace cupcake_screens {

inline ESDataManager* store() { return SingleTon<ESDataManager>::getInstance(); }

inline bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}
// Whether the sprite shows the picture whose path ends in `name`.
inline bool shows(const eng::Sprite* s, const std::string& name) {
    return s && s->getTexture() && endsWith(s->getTexture()->getPath(), name);
}
inline int countEffect(const std::string& path) {
    int n = 0;
    for (const std::string& p : eng::AudioRecording::effectPaths()) n += p == path;
    return n;
}
// The scene's layer as a T, or null.
template <class T>
T* layerOf(eng::Scene* scene) {
    return scene && !scene->getChildren().empty() ? dynamic_cast<T*>(scene->getChildren().at(0)) : nullptr;
}
inline eng::Point centre(const eng::Node* n) {
    const eng::Size s = n->getStoredContentSize();
    return n->convertToWorldSpace(eng::Point(s.width / 2, s.height / 2));
}

class CupcakeScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!screens_test::useGeneratedContent("res/dovrin_cupcake/8/plate.png"))
            GTEST_SKIP() << "no generated content in " << screens_test::contentDir();
        ASSERT_TRUE(eng::HeadlessGL::ensure(640, 960)) << "no headless GL context";
        host.setScrollInertia(false);
        store()->setDovrincupcakeFood(record());
    }
    // The cupcake the test plays with.
    virtual ESDataManager::_dovrincupcake record() const { return {{3, 7, 11}, 5, 6, true}; }

    eng::Node* dialog() const { return host.runningScene()->getChildByTag(DialogLayer::kDialogTag); }
    // Waits until the dialog has grown, then taps its button of that name.
    void tapDialogButton(const char* name) {
        ASSERT_NE(dialog(), nullptr);
        host.advance(0.6);
        eng::Node* button = eng::testing::TestHost::findByName(dialog(), name);
        ASSERT_NE(button, nullptr);
        host.tap(centre(button));
        host.advance(0.5);
    }

    std::string sharePath() const { return host.writablePath() + DovrinCupcakeNode::kSharePicture; }
    // The saved cupcake picture as it is on disk now (empty when there is none).
    eng::Pixels savedPixels() const {
        eng::Image file;
        if (!file.load(sharePath())) return {};
        return eng::Pixels::fromImage(file);
    }

    eng::testing::TestHost host;
};

}  // namespace cupcake_screens
