// Shared set-up for the tests of the tools dragged onto a point and then tapped, shaken or scooped
// (butter, egg, salt shaker, scoop spoon): the component test set-up, solid pictures written into a
// temporary resource root, the events the tools report, and drags that release a tool at a chosen
// distance from its target.
#pragma once

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "engine/files/FileUtils.h"
#include "game/component/ComponentFixture.h"

namespace eng {

class DragToolTest : public ComponentTest {
protected:
    void SetUp() override {
        ComponentTest::SetUp();
        host.useTempResourceRoot();
        host.step();
    }

    // A solid picture of w x h points under the temporary resource root; answers its name.
    std::string picture(const std::string& name, int w, int h, const Color4B& c = Color4B(255, 0, 0, 255)) {
        return testing::writeSolidPicture(host, name, w, h, c);
    }

    // The generated content as the resource root, with the game's search paths; false when it has
    // not been generated.
    static bool useContent() {
        const char* env = std::getenv("DOVRIN_CONTENT_DIR");
        const std::string dir = env && *env ? env : DOVRIN_CONTENT_DIR;
        if (!FileUtils::fileExistsOnDisk(dir + "/res/cake_pop/step1_make/butter0.png")) return false;
        FileUtils::getInstance()->setResourceRoot(dir);
        FileUtils::getInstance()->setSearchPaths({"ui", "res", "ui/res", "res/npc", "sound/sound1/popcorn"});
        return true;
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

    // Drags the tool from where it stands to `to` (the finger starts on its origin, where its
    // picture is centred), holding long enough for the distance to be polled, and releases it.
    void dragTool(const Node* tool, const Point& to) {
        host.drag(TestHost::worldAnchor(tool), to, 10, TestHost::kFrame, 0.1);
    }
    // Drags the tool so that it is released `distance` points straight below the target.
    void releaseBelow(const Node* tool, const Point& target, float distance) {
        dragTool(tool, target - Point(0, distance));
    }

    static float distance(const Node* n, const Point& p) { return TestHost::worldAnchor(n).distance(p); }

    std::vector<std::string> events;
};

}  // namespace eng
