// Shared by the file, settings, audio and framework-service tests: a fresh temporary resource root
// and writable folder per test, captured log lines, and the services reset before and after.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/files/FileUtils.h"
#include "engine/files/Settings.h"

namespace svc {

namespace fs = std::filesystem;

// The parent folder is created first because an output stream won't make one. The stream is a
// temporary, so it closes at the end of the statement and the bytes can be read back as soon as
// this returns.
inline void writeFile(const fs::path& p, const std::string& bytes) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
}

// A path that can't be opened yields an empty string, the same result as an empty file.
inline std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A PCM WAV of silence lasting `seconds` (8 kHz, mono, 16 bit).
inline std::string silentWav(double seconds) {
    const uint32_t rate = 8000, byteRate = rate * 2;
    // A sample takes two bytes, so the count is rounded down to even: 0.5 s gives 8000 bytes,
    // while 0.0001 s gives 1.6, cut to 1 and then to 0.
    const uint32_t data = static_cast<uint32_t>(seconds * byteRate) & ~1u;
    auto u32 = [](uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
    auto u16 = [](uint16_t v) { return std::string{char(v), char(v >> 8)}; };
    // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8
    // for the data header make 36, plus the samples.
    return "RIFF" + u32(36 + data) + "WAVE" + "fmt " + u32(16) + u16(1) + u16(1) + u32(rate) + u32(byteRate) +
           u16(2) + u16(16) + "data" + u32(data) + std::string(data, '\0');
}

class ServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/dovrin-svc-XXXXXX";
        // mkdtemp fills in the X's in place, hence a writable array rather than a literal.
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        base = tmpl;
        root = base / "content";
        writable = base / "data";
        fs::create_directories(root);
        // Reset comes before the paths are set, so they go to the instances the test will use.
        resetServices();
        eng::FileUtils::getInstance()->setResourceRoot(root.string());
        eng::FileUtils::getInstance()->setWritablePath(writable.string());
        eng::setLogSink([this](const std::string& s) { logs.push_back(s); });
    }
    void TearDown() override {
        // The sink captures this fixture, so it must be gone before the fixture dies. Resetting
        // the services first still lets them log into live storage.
        resetServices();
        eng::resetLogSink();
        std::error_code ec;
        fs::remove_all(base, ec);
    }
    static void resetServices() {
        eng::AudioEngine::resetForTesting();
        eng::Settings::resetForTesting();
        eng::FileUtils::resetForTesting();
        eng::Random::reset();
    }
    size_t countLogs(const std::string& line) const {
        size_t n = 0;
        for (const auto& l : logs) n += l == line;
        return n;
    }
    size_t countLogsContaining(const std::string& part) const {
        size_t n = 0;
        for (const auto& l : logs) n += l.find(part) != std::string::npos;
        return n;
    }

    fs::path base, root, writable;
    std::vector<std::string> logs;
};

}  // namespace svc
