/*
 * Checks that settings written through Settings reach settings.json at once and come back after a
 * restart, which Settings::resetForTesting() stands in for. The store loads the file at first use,
 * so a test must put the file in place after a reset and before the first getter. A file that
 * can't be used is moved to settings.json.bad with one log line, and the getters then give their
 * defaults. The tests look at both sides: values through the getters, and files and captured log
 * lines through the fixture.
 */
#include "engine/files/ServiceFixture.h"

using eng::Settings;

namespace {

class SettingsTest : public svc::ServiceTest {
protected:
    // Fetched anew at each call, so no pointer is kept across a reset.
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

    // Run 0 rereads within the living store; run 1 drops the store, so what it returns can only
    // have come from disk.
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
    // The stored values are a number and a text, asked for as the opposite type.
    EXPECT_EQ(st()->getInt("name", 7), 7);
}

TEST_F(SettingsTest, ACorruptFileIsKeptAsideAndTheStoreStartsEmpty) {
    // 100,000 levels of arrays: parsed naively this used to crash the first save, every launch.
    const std::string deep = "{\"coinNumber\": 5, \"x\": " + std::string(100000, '[') + std::string(100000, ']') + "}";
    // Several texts hold a readable coinNumber of 5, yet the read below expects -1: one bad value
    // rejects the whole file and nothing is salvaged from it.
    const struct {
        const char* label;
        std::string text;
    } cases[] = {
        {"cut short", "{\"coinNumber\": 5,"},
        {"not an object", "[1, 2]"},
        {"empty", ""},
        {"binary", "\xff\xfe garbage"},
        {"null", "null"},
        {"a number too large", "{\"coinNumber\": 1e400}"},
        // The store keeps only booleans, numbers and strings: anything else would be written back.
        {"an array value", "{\"coinNumber\": 5, \"list\": [1]}"},
        {"an object value", "{\"coinNumber\": 5, \"sub\": {\"a\": true}}"},
        {"a null value", "{\"coinNumber\": 5, \"none\": null}"},
        {"deep nesting", deep},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Settings::resetForTesting();
        // The previous case left a kept copy, which could otherwise satisfy the check below by
        // itself.
        svc::fs::remove(writable / "settings.json.bad");
        svc::writeFile(file(), c.text);
        logs.clear();
        // This first read triggers the load, and with it the move and the log line.
        EXPECT_EQ(st()->getInt("coinNumber", -1), -1);
        EXPECT_EQ(countLogsContaining("settings.json"), 1u);
        EXPECT_EQ(logs.size(), 1u);
        // Compared inside EXPECT_TRUE so that a mismatch doesn't print the 200,000 brackets of the
        // deep case.
        EXPECT_TRUE(svc::readFile(writable / "settings.json.bad") == c.text) << "the kept copy is the file as it was";
        // The next write starts a fresh file and leaves the kept copy alone.
        st()->setInt("coinNumber", 3);
        EXPECT_TRUE(svc::readFile(writable / "settings.json.bad") == c.text);
        Settings::resetForTesting();
        EXPECT_EQ(st()->getInt("coinNumber"), 3);
        // Still one line: loading the freshly written file logs nothing.
        EXPECT_EQ(logs.size(), 1u);
    }
}

TEST_F(SettingsTest, AFileThatCannotBeReadIsKeptAsideAndWritesGoOn) {
    const struct {
        const char* label;
        void (*make)(const svc::fs::path&);
    } cases[] = {
        {"a folder", [](const svc::fs::path& f) { svc::fs::create_directories(f / "inner"); }},
        {"a link to itself", [](const svc::fs::path& f) { svc::fs::create_symlink(f.filename(), f); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Settings::resetForTesting();
        std::error_code ec;
        svc::fs::remove_all(file(), ec);
        // The folder case leaves a non-empty directory under this name, which plain remove would
        // refuse.
        svc::fs::remove_all(writable / "settings.json.bad", ec);
        c.make(file());
        logs.clear();
        EXPECT_TRUE(st()->getBool("cm_effect_on", true));
        ASSERT_EQ(logs.size(), 1u);
        EXPECT_NE(logs[0].find("settings.json"), std::string::npos) << logs[0];
        // symlink_status looks at the link itself. Its target is the relative name settings.json,
        // which is absent once the link has been moved, so following it would report nothing
        // there.
        EXPECT_TRUE(svc::fs::exists(svc::fs::symlink_status(writable / "settings.json.bad"))) << "kept aside";
        st()->setBool("cm_effect_on", false);
        Settings::resetForTesting();
        // The default is true, so false proves that the write reached the disk.
        EXPECT_FALSE(st()->getBool("cm_effect_on", true));
        EXPECT_EQ(logs.size(), 1u);
    }
}

TEST_F(SettingsTest, WritesLeaveOnlyTheSettingsFile) {
    for (int i = 0; i < 20; ++i) st()->setInt("step" + std::to_string(i), i);
    std::vector<std::string> names;
    for (const auto& e : svc::fs::directory_iterator(writable)) names.push_back(e.path().filename());
    // A temporary or backup file left behind by one of the 20 writes would show up as an extra
    // name.
    EXPECT_EQ(names, std::vector<std::string>{"settings.json"});
    EXPECT_TRUE(logs.empty());
}

}  // namespace
