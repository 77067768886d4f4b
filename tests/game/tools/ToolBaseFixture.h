// Shared set-up for the tool-base tests (tool node, food, bowl, bottle, decorating base, registry):
// a test host with a running scene, pictures written into a temporary resource root, the
// recording audio, and a list of the events the tools report.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "engine/audio/RecordingAudioBackend.h"
#include "engine/base/Ref.h"
#include "engine/events/Accelerometer.h"
#include "engine/files/FileUtils.h"
#include "engine/node/Director.h"
#include "engine/node/Node.h"
#include "engine/node/Scene.h"
#include "testing/AudioRecording.h"
#include "testing/Pixels.h"
#include "testing/TestHost.h"

namespace eng {

class ToolBaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        host.useTempResourceRoot();
        AudioRecording::install(false);
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
        host.step();
    }

    // The generated content as the resource root, with the game's search paths; false when it has
    // not been generated.
    static bool useContent() {
        const char* env = std::getenv("DOVRIN_CONTENT_DIR");
        const std::string dir = env && *env ? env : DOVRIN_CONTENT_DIR;
        if (!FileUtils::fileExistsOnDisk(dir + "/ui/eat1.png")) return false;
        FileUtils::getInstance()->setResourceRoot(dir);
        FileUtils::getInstance()->setSearchPaths({"ui", "res", "ui/res", "res/npc", "sound/sound1/popcorn"});
        return true;
    }

    std::vector<std::string> effects() const { return AudioRecording::effectPaths(); }

    // A solid picture of w x h points under the temporary resource root; answers its name.
    std::string picture(const std::string& name, int w, int h, const Color4B& c = Color4B(255, 0, 0, 255)) {
        return testing::writeSolidPicture(host, name, w, h, c);
    }

    // A callback that appends the mark to the event list.
    std::function<void()> mark(const std::string& what) {
        return [this, what] { events.push_back(what); };
    }
    int count(const std::string& what) const {
        int n = 0;
        for (const std::string& e : events) n += e == what;
        return n;
    }

    // Tilts the device by x (g) and lets one frame deliver the reading.
    void tiltTo(double x) {
        host.tilt(x, 0, -1);
        host.step();
    }

    static float rotation(const Node* n) { return n->getRotation(); }

    TestHost host;
    Scene* scene = nullptr;
    std::vector<std::string> events;
};

}  // namespace eng
