// Points the file system at the generated content with the game's search paths, and installs
// the recording audio backend. False (the caller skips) when the content is not built.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/GameApplication.h"
#include "engine/files/FileUtils.h"
#include "testing/AudioRecording.h"

namespace screens_test {

inline std::string contentDir() {
    const char* env = std::getenv("DOVRIN_CONTENT_DIR");
    return std::filesystem::absolute(env && *env ? env : DOVRIN_CONTENT_DIR).string();
}

// `probe` is a picture the test needs, relative to the content folder.
inline bool useGeneratedContent(const std::string& probe) {
    const std::string dir = contentDir();
    if (!eng::FileUtils::fileExistsOnDisk(dir + "/" + probe)) return false;
    eng::FileUtils::getInstance()->setResourceRoot(dir);
    eng::FileUtils::getInstance()->setSearchPaths(GameApplication::searchPaths());
    eng::AudioRecording::install(false);
    return true;
}

}  // namespace screens_test
