// A make-scene base on the stage of a test host, with the generated content as its resources and
// the recording audio.
#pragma once

#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/RecordingAudioBackend.h"
#include "engine/base/Ref.h"
#include "engine/files/FileUtils.h"
#include "engine/node/Director.h"
#include "engine/node/Scene.h"
#include "scene/baseScene/ESMakeBaseScene.h"
#include "testing/AudioRecording.h"
#include "testing/TestHost.h"

// A screen with steps that record their own runs.
class StepScene : public ESMakeBaseScene {
public:
    static StepScene* create() { return eng::createAndInit<StepScene>(); }

    // Registers a step that records its name (first insertion wins).
    void addStep(const std::string& name, const std::string& mark = "") {
        const std::string record = mark.empty() ? name : mark;
        _stepMap.insert({name, [this, record] { ran.push_back(record); }});
    }

    std::vector<std::string> ran;
};

class MakeBaseSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* env = std::getenv("DOVRIN_CONTENT_DIR");
        const std::string dir = env && *env ? env : DOVRIN_CONTENT_DIR;
        if (!eng::FileUtils::fileExistsOnDisk(dir + "/ui/tap/next_btn.png"))
            GTEST_SKIP() << "no generated content in " << dir;
        eng::FileUtils::getInstance()->setResourceRoot(dir);
        eng::FileUtils::getInstance()->setSearchPaths({"ui", "res", "ui/res", "res/npc", "sound/sound1/popcorn"});
        eng::AudioRecording::install(false);
        layer = StepScene::create();
        ASSERT_NE(layer, nullptr);
        scene = eng::Scene::create();
        scene->addChild(layer);
        eng::Director::getInstance()->runWithScene(scene);
        host.clearLog();
        eng::AudioRecording::clear();
    }

    // Centre of a node's box in world points.
    static eng::Point worldCentre(const eng::Node* node) {
        const eng::Size s = node->getStoredContentSize();
        return node->convertToWorldSpace(eng::Point(s.width / 2.f, s.height / 2.f));
    }

    std::vector<std::string> effects() const { return eng::AudioRecording::effectPaths(); }

    eng::TestHost host;
    eng::Scene* scene = nullptr;
    StepScene* layer = nullptr;
};
