// Shared set-up for the component tests: a test host with a running scene, solid pictures made in
// memory, and a listener "below" everything that records the touches that fall through.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/node/Director.h"
#include "engine/node/Node.h"
#include "engine/node/Scene.h"
#include "engine/render/Image.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "testing/Pixels.h"
#include "testing/TestHost.h"

namespace eng {

inline Image solidImage(int w, int h, const Color4B& c) {
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < px.size(); i += 4) px[i] = c.r, px[i + 1] = c.g, px[i + 2] = c.b, px[i + 3] = c.a;
    Image img;
    img.setPixels(w, h, std::move(px), true);
    return img;
}

inline Sprite* solidSprite(int w, int h, const Color4B& c = Color4B(255, 0, 0, 255)) {
    return Sprite::createWithTexture(Texture::createWithImage(solidImage(w, h, c)));
}

class ComponentTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
    }

    EventDispatcher* dispatcher() const { return Director::getInstance()->getEventDispatcher(); }

    // A sprite of w x h points centred at p on the scene.
    Sprite* addSprite(const Point& p, int w = 100, int h = 100, Node* parent = nullptr) {
        Sprite* s = solidSprite(w, h);
        s->setPosition(p);
        (parent ? parent : static_cast<Node*>(scene))->addChild(s);
        return s;
    }

    // A node drawn under everything that claims every touch and counts what reaches it.
    void addFloor() {
        floorNode = Node::create();
        scene->addChild(floorNode, -1000);
        auto* l = EventListenerTouchOneByOne::create();
        l->onTouchBegan = [this](Touch*, Event*) {
            ++floorTouches;
            return true;
        };
        dispatcher()->addEventListenerWithSceneGraphPriority(l, floorNode);
    }

    TestHost host;
    Scene* scene = nullptr;
    Node* floorNode = nullptr;
    int floorTouches = 0;
};

}  // namespace eng
