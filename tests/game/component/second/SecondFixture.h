// Shared set-up for the painting, carousel, page-view and combined-action tests: a test host with a
// running scene and a headless GL context, pictures written as PNG files into the test's resource
// root, a floor listener under everything, and a spy on named custom events.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/base/Types.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/node/Director.h"
#include "engine/node/Node.h"
#include "engine/node/Scene.h"
#include "engine/render/Image.h"
#include "testing/Pixels.h"
#include "testing/TestHost.h"

namespace eng {

class SecondTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(HeadlessGL::ensure(640, 960)) << "no headless GL context";
        root = host.useTempResourceRoot();
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
        host.step();
    }

    EventDispatcher* dispatcher() const { return Director::getInstance()->getEventDispatcher(); }

    // Writes a one-colour picture as "<name>" under the resource root and answers the name.
    std::string writeSolid(const std::string& name, int w, int h, const Color4B& c) {
        return testing::writeSolidPicture(host, name, w, h, c);
    }

    // A node drawn under everything that claims every touch and counts what reaches it.
    void addFloor() {
        Node* floor = Node::create();
        scene->addChild(floor, -1000);
        auto* l = EventListenerTouchOneByOne::create();
        l->onTouchBegan = [this](Touch*, Event*) {
            ++floorTouches;
            return true;
        };
        dispatcher()->addEventListenerWithSceneGraphPriority(l, floor);
    }

    // Counts every posting of the named custom event from now on.
    void spyEvent(const std::string& name) {
        dispatcher()->addCustomEventListener(name, [this, name](EventCustom*) {
            ++events[name];
            eventOrder.push_back(name);
        });
    }

    TestHost host;
    std::string root;
    Scene* scene = nullptr;
    int floorTouches = 0;
    std::map<std::string, int> events;
    std::vector<std::string> eventOrder;
};

}  // namespace eng
