// Shared set-up for the armature tests: a test host with a running scene, small armature
// descriptions and pictures written into the test's own resource root.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureData.h"
#include "engine/node/Director.h"
#include "engine/node/Scene.h"
#include "engine/render/Image.h"
#include "testing/Pixels.h"
#include "testing/TestHost.h"

namespace armature_test {

using namespace eng;

// Two bones: "body" (picture body.png, 20 x 10) and "arm" under it. Movements:
//   "once":  10 frames, not looping, body x 0 -> 100;
//   "round": 6 frames, looping, body y 0 -> 60;
//   "eased": 10 frames, not looping, body x 0 -> 100 arriving with sine-out.
inline const char* kTwoBones = R"({"fps": 60, "armatures": [{
  "name": "puppet", "size": [200, 100], "anchor": [0.5, 0.5],
  "bones": [
    {"name": "body", "parent": "", "display": "pics/body.png", "x": 0, "y": 0, "z": 0},
    {"name": "arm", "parent": "body", "display": "pics/arm.png", "x": 30, "y": 5, "z": 1}],
  "movements": [
    {"name": "once", "frames": 10, "loop": false,
     "tracks": {"body": [{"f": 0, "x": 0}, {"f": 10, "x": 100}]}},
    {"name": "round", "frames": 6, "loop": true,
     "tracks": {"body": [{"f": 0, "y": 0}, {"f": 6, "y": 60}]}},
    {"name": "eased", "frames": 10, "loop": false,
     "tracks": {"body": [{"f": 0, "x": 0}, {"f": 10, "x": 100, "ease": "sineOut"}]}}]}]})";

struct MoveEvent {
    MovementEventType type;
    std::string movement;
    bool operator==(const MoveEvent& o) const { return type == o.type && movement == o.movement; }
};

inline std::ostream& operator<<(std::ostream& os, const MoveEvent& e) {
    static const char* names[] = {"Start", "Complete", "LoopComplete"};
    return os << names[static_cast<int>(e.type)] << ":" << e.movement;
}

class ArmatureTest : public ::testing::Test {
protected:
    void SetUp() override {
        host.useTempResourceRoot();
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
        writeSolid("pics/body.png", 20, 10, Color4B(255, 0, 0, 255));
        writeSolid("pics/arm.png", 8, 8, Color4B(0, 0, 255, 255));
        host.writeResource("puppet.ExportJson", kTwoBones);
    }

    void writeSolid(const std::string& name, int w, int h, Color4B c) { eng::testing::writeSolidPicture(host, name, w, h, c); }

    // A puppet from the fixture file, on stage, recording its movement events.
    Armature* makePuppet() {
        EXPECT_TRUE(ArmatureData::addFile("puppet.ExportJson"));
        Armature* a = Armature::create("puppet");
        EXPECT_NE(a, nullptr);
        if (!a) return nullptr;
        a->setPosition(320, 480);
        scene->addChild(a);
        record(a);
        return a;
    }

    void record(Armature* a) {
        a->getAnimation()->setMovementEventCallFunc(
            [this](Armature*, MovementEventType type, const std::string& id) { events.push_back({type, id}); });
    }

    int count(MovementEventType type) const {
        int n = 0;
        for (const MoveEvent& e : events) n += e.type == type;
        return n;
    }

    // The joint the movement poses (the bone's parent node).
    static Node* joint(Armature* a, const std::string& bone) { return a->getBone(bone)->getParent(); }

    TestHost host;
    Scene* scene = nullptr;
    std::vector<MoveEvent> events;
};

}  // namespace armature_test
