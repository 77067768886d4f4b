// Shared set-up for the tests of the slushy line's tool nodes (ice tray, freezer, juice machine):
// the kitchen tools' set-up (headless GL, the generated content, the recording audio, a running
// scene), the slushy record's mould, and the events the nodes report. A test that needs pictures
// of known colours switches to pictures of its own written under the game's names.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/ESDataManager.h"
#include "engine/base/Ref.h"
#include "engine/events/Accelerometer.h"
#include "game/tools/SpareToolsFixture.h"

namespace eng {

class SlushyNodeTest : public SpareToolsTest {
protected:
    // From here on pictures come from the test's own temporary resource root, not the content.
    void useOwnPictures() { host.useTempResourceRoot(); }
    // A solid w x h picture under the given game name in the test's own resource root.
    void ownPicture(const std::string& name, int w, int h, const Color4B& c) {
        testing::writeSolidPicture(host, name, w, h, c);
    }

    static void setIceShape(int shape) {
        auto* store = SingleTon<ESDataManager>::getInstance();
        ESDataManager::_soda soda = store->getSodaFood();
        soda.iceShapeIndex = shape;
        store->setSodaFood(soda);
    }

    // The colour drawn at a world point in the next frame.
    Color4B colourAt(const Point& p) { return frame().probe(p); }

    // Tilts the device sideways by x (g) and lets one frame deliver the reading.
    void tiltTo(double x) {
        host.tilt(x, 0, -1);
        host.step();
    }

    std::function<void()> mark(const std::string& what) {
        return [this, what] { events.push_back(what); };
    }
    int count(const std::string& what) const {
        int n = 0;
        for (const std::string& e : events) n += e == what;
        return n;
    }

    std::vector<std::string> events;
};

}  // namespace eng
