// Shared set-up for the tests of the cutting board, the ice crushers, the snow cone, the shaped
// button and the sticker panel: a test host with headless GL, the generated content under the
// game's search paths, the recording audio, a running scene, pictures of the test's own written as
// files, and a listener under everything that counts the touches falling through. Tests skip when
// the content has not been generated.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/files/FileUtils.h"
#include "engine/node/Director.h"
#include "engine/node/Node.h"
#include "engine/node/Scene.h"
#include "engine/render/LayerColor.h"
#include "testing/AudioRecording.h"
#include "testing/Pixels.h"
#include "testing/TestHost.h"

namespace eng {

using testing::near;
using testing::readFrame;
using testing::readImage;

class SpareToolsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(HeadlessGL::ensure(640, 960)) << "no headless GL context";
        const char* env = std::getenv("DOVRIN_CONTENT_DIR");
        const std::string dir = std::filesystem::absolute(env && *env ? env : DOVRIN_CONTENT_DIR).string();
        if (!FileUtils::fileExistsOnDisk(dir + "/res/snow_cone/3-6/ice.png")) GTEST_SKIP() << "no generated content";
        host.useTempResourceRoot();  // where the test's own pictures go
        FileUtils* files = FileUtils::getInstance();
        files->setResourceRoot(dir);
        files->setSearchPaths({"ui", "res", "ui/res", "res/npc", "sound/sound1/popcorn"});
        AudioRecording::install(false);
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
        host.step();
        host.clearLog();
        AudioRecording::clear();
    }

    // The centre of a node's box in world points.
    static Point centreOf(const Node* node) {
        const Size s = node->getStoredContentSize();
        return node->convertToWorldSpace(Point(s.width / 2, s.height / 2));
    }

    // Writes a w x h PNG of the test's own (pixel (x, y) from the top is fill(x, y)) and answers its
    // absolute path.
    std::string writeFixturePicture(const std::string& name, int w, int h,
                                    const std::function<Color4B(int x, int y)>& fill) {
        testing::writePicture(host, "pictures/" + name, w, h, fill);
        return host.tempDir() + "res/pictures/" + name;
    }

    // A white backdrop under everything, so that dimming and tints show on the frame.
    void addWhiteBackdrop() { scene->addChild(LayerColor::create(Color4B(255, 255, 255, 255)), -2000); }

    // A node under everything that claims every touch and counts what reaches it.
    void addFloor() {
        Node* floor = Node::create();
        scene->addChild(floor, -1000);
        auto* l = EventListenerTouchOneByOne::create();
        l->onTouchBegan = [this](Touch*, Event*) {
            ++floorTouches;
            return true;
        };
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, floor);
    }

    // The frame as the next step draws it.
    Pixels frame() {
        host.step();
        return readFrame();
    }

    static int countEffect(const std::string& path) {
        int n = 0;
        for (const std::string& p : AudioRecording::effectPaths()) n += p == path;
        return n;
    }
    static int countCalls(AudioCall call) { return static_cast<int>(AudioRecording::entriesOf(call).size()); }

    TestHost host;
    Scene* scene = nullptr;
    int floorTouches = 0;
};

}  // namespace eng
