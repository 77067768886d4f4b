// A test host with the generated content under the game's own search paths and the recording audio.
#pragma once

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "core/GameApplication.h"
#include "engine/files/FileUtils.h"
#include "testing/AudioRecording.h"
#include "testing/TestHost.h"

class LaunchTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* env = std::getenv("DOVRIN_CONTENT_DIR");
        contentDir = env && *env ? env : DOVRIN_CONTENT_DIR;
        if (!eng::FileUtils::fileExistsOnDisk(contentDir + "/loading/loading_shake.ExportJson"))
            GTEST_SKIP() << "no generated content in " << contentDir;
        eng::FileUtils::getInstance()->setResourceRoot(contentDir);
        eng::FileUtils::getInstance()->setSearchPaths(GameApplication::searchPaths());
        eng::AudioRecording::install(false);
    }

    eng::TestHost host;
    std::string contentDir;
};
