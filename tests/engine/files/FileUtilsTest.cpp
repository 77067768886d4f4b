/*
 * Checks how file names are resolved to paths and how files are read, written and removed, using
 * real folders on disk. Most tests set the search paths, place files under root or writable, and
 * compare the path or bytes that come back. The resource root, search paths, writable folder and
 * remembered hits all live in one shared instance, so their order of change matters: a new root or
 * list drops the hits, and a reset means setting them up again. The last test checks names as
 * plain text and needs no folders.
 */
#include <sys/stat.h>

#include "engine/files/ServiceFixture.h"

using eng::FileUtils;
using svc::fs::path;

namespace {

class FileUtilsTest : public svc::ServiceTest {
protected:
    // The instance is fetched on each call and not stored, so calls made after resetForTesting()
    // go to whichever instance is then current.
    FileUtils* fu() { return FileUtils::getInstance(); }
    std::string at(const std::string& rel) { return (root / rel).string(); }
};

// The order decides which copy wins. The resource root is not listed, yet it is tried after all of
// these.
const std::vector<std::string> kGamePaths = {"ui", "res", "ui/res", "sound/sound1/popcorn"};

TEST_F(FileUtilsTest, SearchPathsInOrderThenRoot) {
    struct Case {
        std::vector<std::string> present;  // where a copy of "a/x.png" (or the bare sound) exists
        std::string name;
        std::string winner;                // "" = nothing matches
    };
    // In the third row "ui" has no a/x.png and "res" has one, so the copy under "ui/res" loses
    // although it exists. In the Click button row the name carries its own folders, which are kept
    // when it is joined to a search path, so the file in popcorn is not found by its last part
    // alone.
    const Case cases[] = {
        {{"res/a/x.png"}, "a/x.png", "res/a/x.png"},
        {{"res/a/x.png", "ui/a/x.png"}, "a/x.png", "ui/a/x.png"},
        {{"ui/res/a/x.png", "res/a/x.png"}, "a/x.png", "res/a/x.png"},
        {{"a/x.png", "ui/res/a/x.png"}, "a/x.png", "ui/res/a/x.png"},
        {{"a/x.png"}, "a/x.png", "a/x.png"},
        {{"sound/sound1/popcorn/Pouring soda.mp3"}, "Pouring soda.mp3", "sound/sound1/popcorn/Pouring soda.mp3"},
        {{"sound/sound1/popcorn/Click button.mp3"}, "sound/sound1/Click button.mp3", ""},
        {{"ui/a"}, "a", "ui/a"},
        {{}, "a/x.png", ""},
        {{"a/x.png"}, "", ""},
    };
    for (const Case& c : cases) {
        // Copies from the previous row would otherwise still match. The row with no copies
        // therefore runs against a root folder that has just been deleted.
        svc::fs::remove_all(root);
        for (const auto& p : c.present) svc::writeFile(root / p, p);
        // The reset drops hits remembered from the previous row, where the same name had another
        // winner. Root and search paths have to be set again after it.
        FileUtils::resetForTesting();
        fu()->setResourceRoot(root.string());
        fu()->setSearchPaths(kGamePaths);
        // Joining root with an empty name would give the root path with a slash, not the empty
        // string that stands for no match.
        const std::string expect = c.winner.empty() ? "" : at(c.winner);
        EXPECT_EQ(fu()->fullPathForFilename(c.name), expect) << c.name << " with " << c.present.size() << " copies";
        EXPECT_EQ(fu()->isFileExist(c.name), !c.winner.empty()) << c.name;
    }
}

TEST_F(FileUtilsTest, AbsolutePathsAreCheckedOnDiskOnly) {
    fu()->setSearchPaths(kGamePaths);
    svc::writeFile(writable / "share.png", "png");
    const std::string abs = (writable / "share.png").string();
    EXPECT_EQ(fu()->fullPathForFilename(abs), abs);
    EXPECT_TRUE(fu()->isFileExist(abs));
    // An absolute name never falls back to the search roots, even if a same-named file lives there.
    svc::writeFile(root / "ui" / "tmp/none.png", "x");
    // Gluing "ui" and this name together would find the file just written, so an empty result
    // proves the roots were not tried. The machine itself must have no /tmp/none.png.
    EXPECT_EQ(fu()->fullPathForFilename("/tmp/none.png"), "");
    EXPECT_FALSE(fu()->isFileExist((writable / "missing.png").string()));
    EXPECT_FALSE(fu()->isFileExist(writable.string()));  // a folder is not a file
}

TEST_F(FileUtilsTest, MissesAreNotCachedAndHitsFollowChanges) {
    fu()->setSearchPaths(kGamePaths);
    EXPECT_FALSE(fu()->isFileExist("share.png"));
    svc::writeFile(root / "res/share.png", "1");
    EXPECT_EQ(fu()->fullPathForFilename("share.png"), at("res/share.png"));  // appeared after a miss

    // A new list clears the cached hit.
    svc::writeFile(root / "ui/share.png", "2");
    // A fresh search would pick the new copy in "ui", which comes first. The old answer shows that
    // the hit was remembered.
    EXPECT_EQ(fu()->fullPathForFilename("share.png"), at("res/share.png"));
    fu()->setSearchPaths({"ui"});
    EXPECT_EQ(fu()->fullPathForFilename("share.png"), at("ui/share.png"));

    // A new root too.
    const path other = base / "other";
    svc::writeFile(other / "ui/share.png", "3");
    fu()->setResourceRoot(other.string());
    EXPECT_EQ(fu()->fullPathForFilename("share.png"), (other / "ui/share.png").string());

    // An absolute search path is taken as it is.
    fu()->setSearchPaths({(base / "abs").string(), "ui"});
    svc::writeFile(base / "abs/share.png", "4");
    // The absolute entry is not joined to the root. It is listed first, so it beats the copy in
    // other/ui, which still exists.
    EXPECT_EQ(fu()->fullPathForFilename("share.png"), (base / "abs/share.png").string());
    fu()->setSearchPaths({"ui"});

    // A cached hit that was deleted is searched again instead of being reported.
    svc::fs::remove(other / "ui/share.png");
    EXPECT_FALSE(fu()->isFileExist("share.png"));
}

TEST_F(FileUtilsTest, ReadsBytesThroughTheSearchPaths) {
    fu()->setSearchPaths(kGamePaths);
    // The length is given because the text contains a zero byte; without it the string would end
    // after "a". The line break and the 0xFF byte would show up any text conversion.
    const std::string bytes("a\0b\r\n\xff", 6);
    svc::writeFile(root / "res/config/t.bin", bytes);
    EXPECT_EQ(fu()->getStringFromFile("config/t.bin"), bytes);
    EXPECT_EQ(fu()->getDataFromFile("config/t.bin"), std::vector<uint8_t>(bytes.begin(), bytes.end()));
    // A missing file reads as empty, so the result alone cannot tell it from a file with no
    // content.
    EXPECT_EQ(fu()->getStringFromFile("config/none.bin"), "");
    EXPECT_TRUE(fu()->getDataFromFile("config/none.bin").empty());
}

TEST_F(FileUtilsTest, WritablePathEndsWithSlashAndIsCreated) {
    const path deep = base / "a/b/c";
    fu()->setWritablePath(deep.string());
    EXPECT_FALSE(svc::fs::exists(deep));
    // The folder is created by this call and not by setWritablePath(), as the check before it
    // shows.
    EXPECT_EQ(fu()->getWritablePath(), deep.string() + "/");
    EXPECT_TRUE(svc::fs::is_directory(deep));

    // The default follows XDG_DATA_HOME, then HOME.
    ::setenv("XDG_DATA_HOME", (base / "xdg").c_str(), 1);
    // The reset discards the folder set explicitly above, so that the default is worked out from
    // the environment.
    FileUtils::resetForTesting();
    EXPECT_EQ(fu()->getWritablePath(), (base / "xdg/dovrin/").string());
    EXPECT_TRUE(svc::fs::is_directory(base / "xdg/dovrin"));
    ::unsetenv("XDG_DATA_HOME");
    ::setenv("HOME", (base / "home").c_str(), 1);
    FileUtils::resetForTesting();
    EXPECT_EQ(fu()->getWritablePath(), (base / "home/.local/share/dovrin/").string());
}

TEST_F(FileUtilsTest, WritesAreAtomicAndLeaveNoTemporaryFile) {
    const std::string target = (writable / "share_juice.png").string();
    svc::writeFile(target, "old picture");
    ASSERT_TRUE(fu()->writeStringToFile("new", target));
    EXPECT_EQ(svc::readFile(target), "new");
    // Relative targets land in the writable folder; bytes are kept as they are.
    const std::vector<uint8_t> bin = {0, 1, 255, 0};
    // The "sub" folder does not exist yet; the write has to create it.
    ASSERT_TRUE(fu()->writeDataToFile(bin, "sub/x.bin"));
    EXPECT_EQ(svc::readFile(writable / "sub/x.bin"), std::string("\0\1\xff\0", 4));
    std::vector<std::string> names;
    for (const auto& e : svc::fs::recursive_directory_iterator(writable)) names.push_back(e.path().filename());
    // Directory iteration has no fixed order, so the names are sorted before comparing. The list
    // must match exactly: a leftover temporary file would be a fourth name.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"share_juice.png", "sub", "x.bin"}));

    // A target that cannot be written fails with one line and leaves the old file alone.
    svc::fs::create_directories(writable / "dir.png");
    logs.clear();
    EXPECT_FALSE(fu()->writeStringToFile("data", (writable / "dir.png").string()));
    EXPECT_EQ(logs.size(), 1u);
    EXPECT_TRUE(svc::fs::is_directory(writable / "dir.png"));
    // The three entries are share_juice.png, sub and dir.png. This listing is not recursive, so
    // x.bin is not counted, and a temporary file left by the failed write would make four.
    EXPECT_EQ(std::distance(svc::fs::directory_iterator(writable), svc::fs::directory_iterator()), 3);
}

TEST_F(FileUtilsTest, RemoveFileForgetsTheCachedHit) {
    fu()->setSearchPaths(kGamePaths);
    svc::writeFile(root / "res/share.png", "x");
    ASSERT_TRUE(fu()->isFileExist("share.png"));
    EXPECT_TRUE(fu()->removeFile(at("res/share.png")));
    // The hit was remembered under the relative name but the file was removed by its full path, so
    // the removal has to match the two.
    EXPECT_FALSE(fu()->isFileExist("share.png"));
    logs.clear();
    EXPECT_FALSE(fu()->removeFile(at("res/share.png")));  // already gone: quietly false
    EXPECT_TRUE(logs.empty());
}

TEST(FileUtilsNames, SafeRelativeNames) {
    struct Case {
        const char* name;
        bool safe;
    };
    // Two dots are refused only as a whole path part, so "a..b" and "..png" pass. "ui/.." is
    // refused although it would stay inside the root, and backslashes and drive letters are
    // refused on every platform.
    const Case cases[] = {
        {"ui/eat1.png", true},       {"a..b/c.png", true},     {"..png", true},     {"x/./y.png", true},
        {"", false},                 {"/etc/passwd", false},   {"..", false},       {"../x.png", false},
        {"ui/../../x.png", false},   {"ui/..", false},         {"ui\\..\\x", false}, {"C:/x.png", false},
    };
    for (const Case& c : cases) EXPECT_EQ(FileUtils::isSafeRelativeName(c.name), c.safe) << '"' << c.name << '"';
}

}  // namespace
