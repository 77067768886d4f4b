// Shared set-up for the stirrer, oven, content spoon, dropper and blender tests: a test host with a
// running scene, the generated content under the game's search paths, the recorded audio, and a few
// helpers to read what a sprite shows.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/GameApplication.h"
#include "engine/files/FileUtils.h"
#include "engine/node/Director.h"
#include "engine/node/Node.h"
#include "engine/node/Scene.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "testing/AudioRecording.h"
#include "testing/TestHost.h"

namespace eng {

inline std::string mixBakeContentDir() {
    const char* env = std::getenv("DOVRIN_CONTENT_DIR");
    return std::filesystem::absolute(env && *env ? env : DOVRIN_CONTENT_DIR).string();
}

class MixBakeTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string dir = mixBakeContentDir();
        if (!FileUtils::fileExistsOnDisk(dir + "/res/cake_pop/step3_oven/oven.png"))
            GTEST_SKIP() << "no generated content in " << dir;
        FileUtils::getInstance()->setResourceRoot(dir);
        FileUtils::getInstance()->setSearchPaths(GameApplication::searchPaths());
        AudioRecording::install(false);
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
        host.step();
    }

    // The file the sprite shows ("" for none).
    static std::string pictureOf(const Sprite* s) {
        return s && s->getTexture() ? s->getTexture()->getPath() : std::string();
    }
    // The sprite shows the picture of that name (the resolved path ends with it).
    static bool shows(const Sprite* s, const std::string& name) {
        const std::string path = pictureOf(s);
        return path.size() >= name.size() && path.compare(path.size() - name.size(), name.size(), name) == 0;
    }
    static Point world(const Node* n) { return TestHost::worldAnchor(n); }
    // Within a hundredth of a point on both axes.
    static bool at(const Node* n, const Point& p) {
        const Point q = n->getPosition();
        return std::fabs(q.x - p.x) < 0.01f && std::fabs(q.y - p.y) < 0.01f;
    }
    static int countEffect(const std::string& path) {
        int n = 0;
        for (const std::string& p : AudioRecording::effectPaths()) n += p == path;
        return n;
    }

    TestHost host;
    Scene* scene = nullptr;
};

}  // namespace eng
