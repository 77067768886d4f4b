// Shared set-up for the widget tests: a test host with headless GL and a running scene, solid
// pictures served from memory by name, and a recorder of widget touch events.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/node/Director.h"
#include "engine/node/Scene.h"
#include "engine/render/Image.h"
#include "engine/ui/UI.h"
#include "testing/Pixels.h"
#include "testing/TestHost.h"

namespace eng {

using ui::TouchEventType;
using Events = std::vector<TouchEventType>;

inline const Color4B kRed{255, 0, 0, 255};
inline const Color4B kGreen{0, 255, 0, 255};
inline const Color4B kBlue{0, 0, 255, 255};
inline const Color4B kGray{128, 128, 128, 255};
inline const Color4B kBlack{0, 0, 0, 255};

// Pictures the tests use: name -> (colour, width, height).
struct TestPicture {
    Color4B color;
    int w, h;
};
inline const std::map<std::string, TestPicture>& testPictures() {
    static const std::map<std::string, TestPicture> p = {
        {"ui/normal.png", {kRed, 100, 60}},   {"ui/pressed.png", {kGreen, 100, 60}},
        {"ui/disabled.png", {kGray, 100, 60}}, {"ui/unit.png", {kBlue, 100, 100}},
        {"ui/tall.png", {kRed, 80, 40}},
    };
    return p;
}

class UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(HeadlessGL::ensure(640, 960)) << "no headless GL context";
        Image::setProvider([](const std::string& name, Image& out) {
            auto it = testPictures().find(name);
            if (it == testPictures().end()) return false;
            const TestPicture& t = it->second;
            std::vector<uint8_t> px(static_cast<size_t>(t.w) * t.h * 4);
            for (size_t i = 0; i < px.size(); i += 4)
                px[i] = t.color.r, px[i + 1] = t.color.g, px[i + 2] = t.color.b, px[i + 3] = t.color.a;
            out.setPixels(t.w, t.h, std::move(px), true);
            return true;
        });
        ui::ScrollView::setInertiaAllowed(false);  // exact positions unless a test wants inertia
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
    }
    void TearDown() override { Image::setProvider(nullptr); }

    // A button showing the test pictures, recording its events into `events`.
    ui::Button* makeButton(Events& events, bool withPressed = true, bool withDisabled = true) {
        ui::Button* b = ui::Button::create("ui/normal.png", withPressed ? "ui/pressed.png" : "",
                                           withDisabled ? "ui/disabled.png" : "");
        b->addTouchEventListener([&events](Ref*, TouchEventType t) { events.push_back(t); });
        return b;
    }

    Pixels frame() {
        host.step();
        return testing::readFrame();
    }

    static Point world(const Node* n) { return TestHost::worldAnchor(n); }

    TestHost host;
    Scene* scene = nullptr;
};

}  // namespace eng
