// Shared set-up for the tests of the game's dialog, hints and item lists: a test host with
// headless GL, the generated content as resource root with the game's search paths, and a running
// scene. Tests skip when the content has not been generated.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "engine/events/EventDispatcher.h"
#include "engine/files/FileUtils.h"
#include "engine/node/Director.h"
#include "engine/node/Scene.h"
#include "engine/ui/ScrollView.h"
#include "testing/Pixels.h"
#include "testing/TestHost.h"

namespace eng {

inline std::string generatedContentDir() {
    const char* env = std::getenv("DOVRIN_CONTENT_DIR");
    return std::filesystem::absolute(env && *env ? env : DOVRIN_CONTENT_DIR).string();
}

class GameUiTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(HeadlessGL::ensure(640, 960)) << "no headless GL context";
        const std::string dir = generatedContentDir();
        if (!FileUtils::fileExistsOnDisk(dir + "/ui/popup/bg.png")) GTEST_SKIP() << "no generated content";
        useContent();
        ui::ScrollView::setInertiaAllowed(false);  // exact container positions after drags
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
        host.clearLog();
    }

    // The generated content under the game's own search paths.
    static void useContent() {
        FileUtils* files = FileUtils::getInstance();
        files->setResourceRoot(generatedContentDir());
        files->setSearchPaths({"ui", "res", "ui/res", "res/npc", "ui/editor_public", "ui/editor_export",
                               "ui/ex_Popsicle_png", "sound/sound1/popcorn"});
    }

    // Counts the posts of a custom event from now on.
    int* countEvent(const std::string& name) {
        int* counter = &_eventCounts[name];
        *counter = 0;
        Director::getInstance()->getEventDispatcher()->addCustomEventListener(name,
                                                                              [counter](EventCustom*) { ++*counter; });
        return counter;
    }

    static Point world(const Node* node) { return TestHost::worldAnchor(node); }

    Pixels frame() {
        host.step();
        return testing::readFrame();
    }

    TestHost host;
    Scene* scene = nullptr;

private:
    std::map<std::string, int> _eventCounts;
};

}  // namespace eng
