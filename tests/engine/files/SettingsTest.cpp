#include "engine/files/ServiceFixture.h"

using eng::Settings;

namespace {

class SettingsTest : public svc::ServiceTest {
protected:
    Settings* st() { return Settings::getInstance(); }
    svc::fs::path file() { return writable / "settings.json"; }
};

TEST_F(SettingsTest, ValuesSurviveANewRun) {
    EXPECT_TRUE(st()->getBool("FirstAnimation", true));
    EXPECT_EQ(st()->getInt("coinNumber"), 0);
    EXPECT_FALSE(svc::fs::exists(file()));  // reading alone writes nothing

    st()->setBool("FirstAnimation", false);
    st()->setBool("step1", true);
    st()->setInt("coinNumber", -42);
    st()->setFloat("volume", 0.25f);
    st()->setString("name", "Café ！");
    // Write-through: the file already holds everything, with no flush call.
    const auto onDisk = nlohmann::json::parse(svc::readFile(file()));
    EXPECT_EQ(onDisk["coinNumber"], -42);

    for (int run = 0; run < 2; ++run) {
        if (run == 0) st()->reload();
        else Settings::resetForTesting();  // a fresh process reads the file at first use
        EXPECT_FALSE(st()->getBool("FirstAnimation", true));
        EXPECT_TRUE(st()->getBool("step1"));
        EXPECT_FALSE(st()->getBool("step2"));
        EXPECT_EQ(st()->getInt("coinNumber"), -42);
        EXPECT_FLOAT_EQ(st()->getFloat("volume"), 0.25f);
        EXPECT_EQ(st()->getString("name"), "Café ！");
        EXPECT_EQ(st()->getString("absent", "dflt"), "dflt");
    }
    // A value of another type reads as the default rather than as garbage.
    EXPECT_EQ(st()->getString("coinNumber", "d"), "d");
    EXPECT_EQ(st()->getInt("name", 7), 7);
}

TEST_F(SettingsTest, ACorruptFileIsKeptAsideAndTheStoreStartsEmpty) {
    const std::string contents[] = {"{\"coinNumber\": 5,", "[1, 2]", "", "\xff\xfe garbage", "null"};
    for (const std::string& bad : contents) {
        Settings::resetForTesting();
        svc::fs::remove(writable / "settings.json.bad");
        svc::writeFile(file(), bad);
        logs.clear();
        EXPECT_EQ(st()->getInt("coinNumber", -1), -1) << bad;
        EXPECT_EQ(countLogsContaining("settings.json"), 1u) << bad;
        EXPECT_EQ(logs.size(), 1u);
        EXPECT_EQ(svc::readFile(writable / "settings.json.bad"), bad);
        // The next write starts a fresh file and leaves the kept copy alone.
        st()->setInt("coinNumber", 3);
        EXPECT_EQ(svc::readFile(writable / "settings.json.bad"), bad);
        Settings::resetForTesting();
        EXPECT_EQ(st()->getInt("coinNumber"), 3);
    }
}

TEST_F(SettingsTest, AnUnreadableFileNeitherCrashesNorBlocksWrites) {
    svc::fs::create_directories(file() / "inner");  // "settings.json" is a folder
    EXPECT_TRUE(st()->getBool("cm_effect_on", true));
    EXPECT_EQ(logs.size(), 1u);
    st()->setBool("cm_effect_on", false);
    Settings::resetForTesting();
    EXPECT_FALSE(st()->getBool("cm_effect_on", true));
}

TEST_F(SettingsTest, WritesLeaveOnlyTheSettingsFile) {
    for (int i = 0; i < 20; ++i) st()->setInt("step" + std::to_string(i), i);
    std::vector<std::string> names;
    for (const auto& e : svc::fs::directory_iterator(writable)) names.push_back(e.path().filename());
    EXPECT_EQ(names, std::vector<std::string>{"settings.json"});
    EXPECT_TRUE(logs.empty());
}

}  // namespace
