// The cut-fruit table read from "config/FruitCutConfig.csv", its look-ups, and the sprinkle
// pictures that exist.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <string>
#include <vector>

#include "core/ESDataManager.h"
#include "engine/files/FileUtils.h"
#include "framework/QorCSVParse.h"
#include "testing/TestHost.h"

using namespace eng;

namespace {

using Store = ESDataManager;

// Feeds CSV text and files to the data store and checks the cut-fruit rows that come out. The
// table is filled in two ways: a test parses text and hands it to initCutConfig, or it puts a file
// under the resource root and lets the store read it while being built. The store is a single
// instance made at first use, so root and file must be in place before the first store() call, and
// another file is read only after the instance is destroyed. Rows are copied into plain values and
// compared field by field.
Store* store() { return SingleTon<ESDataManager>::getInstance(); }

// A copy of the compared fields of one table entry, which lets expected rows be written as brace
// lists. It owns its name and points, so replacing the table later does not change it.
struct Row {
    int rowIndex;
    int cutCount;
    std::string name;
    std::vector<Point> points;
};

std::vector<Row> rowsOf(const std::vector<Store::_cutFood*>& table) {
    std::vector<Row> rows;
    for (const Store::_cutFood* f : table) rows.push_back({f->rowIndex, f->cutCount, f->fruitName, f->cutPoints});
    return rows;
}

// The size checks are ASSERTs so that no index runs past the shorter list. Inside a helper an
// ASSERT leaves only the helper, so the calling test goes on with its next case.
void expectRows(const std::vector<Row>& got, const std::vector<Row>& want, const std::string& label) {
    ASSERT_EQ(got.size(), want.size()) << label;
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(got[i].rowIndex, want[i].rowIndex) << label << " row " << i;
        EXPECT_EQ(got[i].cutCount, want[i].cutCount) << label << " row " << i;
        EXPECT_EQ(got[i].name, want[i].name) << label << " row " << i;
        ASSERT_EQ(got[i].points.size(), want[i].points.size()) << label << " row " << i;
        for (size_t k = 0; k < want[i].points.size(); ++k)
            EXPECT_EQ(got[i].points[k], want[i].points[k]) << label << " row " << i << " point " << k;
    }
}

class CutTableTest : public ::testing::Test {
protected:
    // A store built over a resource root without the table (so it starts empty).
    Store* emptyStore() {
        // The root is switched before store() because building the store reads the table. The log
        // is cleared afterwards because the missing file writes a line of its own.
        host.useTempResourceRoot();
        Store* s = store();
        host.clearLog();
        return s;
    }
    std::vector<Row> read(const std::string& text) {
        Store* s = store();
        // Mode 1 replaces the whole table, so each call returns just the rows of its own text
        // without a new store being made.
        s->initCutConfig(QorCSVParse::createWithString(text), 1);
        return rowsOf(s->getCutFruitVector());
    }
    TestHost host;
};

TEST_F(CutTableTest, RowsAreReadCellByCell) {
    emptyStore();
    // The first line gives no row, whatever it says; other tests here use a bare "h" for it.
    const std::string H = "id,fruit,cuts,x1,y1,x2,y2,x3,y3,x4,y4\r\n";
    struct Case {
        const char* label;
        std::string text;
        std::vector<Row> want;
    };
    // Points are read as pairs after the cuts cell, and a 0,0 pair ends them unless it is the
    // first. So 10,20,0,0,30,40 keeps only (10, 20), while 0,0,9,9 keeps both pairs. A single zero
    // ends nothing: 0,120,0,80,5,0,0,0 gives three points.
    const std::vector<Case> cases = {
        {"header only", H, {}},
        {"a zero pair ends the points", H + "1,kiwi,2.9,10,20,0,0,30,40\r\n", {{1, 2, "kiwi", {{10, 20}}}}},
        {"four points", H + "1,lime,5,66,120,22,120,-22,120,-66,120\r\n",
         {{1, 5, "lime", {{66, 120}, {22, 120}, {-22, 120}, {-66, 120}}}}},
        {"one zero coordinate is not a zero pair", H + "1,plum,3,0,120,0,80,5,0,0,0\r\n",
         {{1, 3, "plum", {{0, 120}, {0, 80}, {5, 0}}}}},
        {"the first point is always taken", H + "1,fig,1,0,0,9,9\r\n", {{1, 1, "fig", {{0, 0}, {9, 9}}}}},
        {"blank lines are no rows", H + "\r\n1,a,2,1,1\r\n\r\n\r\n2,b,3,2,2\r\n\r\n",
         {{1, 2, "a", {{1, 1}}}, {2, 3, "b", {{2, 2}}}}},
        {"truncation toward zero and leading numbers", H + "1,pear,-2.7,-37,120.9,8px,3\r\n",
         {{1, -2, "pear", {{-37, 120}, {8, 3}}}}},
        {"empty and non-numeric cells read as 0", H + "1,peach,,abc,7,x,5,,\r\n",
         {{1, 0, "peach", {{0, 7}, {0, 5}}}}},
        {"a short row", H + "1,date\r\n", {{1, 0, "date", {{0, 0}}}}},
        {"odd numbers", H + "1,a,inf,1,1\r\n2,b,nan,1,1\r\n3,c,1e20,1,1\r\n4,d,1e3,99999999999,-99999999999\r\n",
         {{1, 0, "a", {{1, 1}}},
          {2, 0, "b", {{1, 1}}},
          {3, INT_MAX, "c", {{1, 1}}},
          {4, 1000, "d", {{float(INT_MAX), float(INT_MIN)}}}}},
        {"a quoted name", H + "1,\"big \"\"red\"\", apple\",3,1,1\r\n", {{1, 3, "big \"red\", apple", {{1, 1}}}}},
    };
    // Numbers are read from the front of a cell and cut toward zero: 2.9 gives 2, -2.7 gives -2,
    // 8px gives 8, and an empty cell or abc gives 0. Infinity and nan also give 0, while 1e20 and
    // 99999999999 stop at INT_MAX. Cells that a short row lacks read as 0, which is why "1,date"
    // still has the point (0, 0).
    for (const Case& c : cases) expectRows(read(c.text), c.want, c.label);
    // Even rows with 0 or negative cuts pass in silence here; the message about unsuitable rows
    // appears when the store reads the file itself.
    EXPECT_TRUE(host.logLines().empty());
}

TEST_F(CutTableTest, EveryLineEndReadsTheSame) {
    emptyStore();
    const std::vector<Row> want = {{1, 3, "apple", {{37, 120}, {-37, 120}}}, {2, 2, "kiwi", {{0, 120}}}};
    for (const char* end : {"\r", "\r\n", "\n"}) {
        const std::string e = end;
        // The doubled line end in the middle makes a blank line, so skipping blank lines is tried
        // with each kind of line end too.
        const std::string text = "id,fruit,cuts" + e + "1,apple,3,37,120,-37,120,0,0" + e + e + "2,kiwi,2,0,120" + e;
        expectRows(read(text), want, "line end " + std::to_string(e.size()) + (e == "\n" ? " LF" : " CR"));
    }
}

TEST_F(CutTableTest, OnlyModeOneReplacesTheTable) {
    Store* s = emptyStore();
    s->initCutConfig(QorCSVParse::createWithString("h\n1,apple,3,1,1\n"), 1);
    // Kept to compare addresses: the same pointer after the other modes shows that the entry was
    // left alone, while equal fields could also come from a rebuilt one.
    Store::_cutFood* kept = s->getCutFruitVector().at(0);
    for (int mode : {0, 2, -1}) {
        s->initCutConfig(QorCSVParse::createWithString("h\n1,kiwi,2,1,1\n2,lime,2,1,1\n"), mode);
        ASSERT_EQ(s->getCutFruitVector().size(), 1u) << mode;
        EXPECT_EQ(s->getCutFruitVector()[0], kept) << mode;
    }
    // A table with only a header is still a replacement in mode 1, so the old row goes and nothing
    // takes its place.
    s->initCutConfig(QorCSVParse::createWithString("h\n"), 1);
    EXPECT_TRUE(s->getCutFruitVector().empty());

    host.clearLog();
    s->initCutConfig(nullptr, 1);
    EXPECT_TRUE(host.logContains("Assert failed: initCutConfig: the table must not be null"));
}

TEST_F(CutTableTest, TheGeneratedTableIsReadAtTheFirstUse) {
    FileUtils::getInstance()->setResourceRoot(DOVRIN_CONTENT_DIR);
    Store* s = store();
    const auto& table = s->getCutFruitVector();
    ASSERT_EQ(table.size(), 15u);
    // Positions count from 0 and row numbers from 1, so positions 0, 2 and 11 hold rows 1, 3 and
    // 12. Each has one cut point fewer than pieces, such as apple with 3 pieces and 2 points.
    expectRows(rowsOf({table[0], table[2], table[11]}),
               {{1, 3, "apple", {{37, 120}, {-37, 120}}},
                {3, 4, "banana", {{55, 80}, {0, 80}, {-55, 80}}},
                {12, 5, "pineapple", {{66, 120}, {22, 120}, {-22, 120}, {-66, 120}}}},
               "content");
    // Every row names one of the flavours, in flavour order.
    for (size_t i = 0; i < table.size(); ++i) EXPECT_EQ(table[i]->fruitName, s->getFruitFlavorNameByIndex(int(i)));

    EXPECT_EQ(s->getCutFoodByName("kiwi")->rowIndex, 7);
    // A name that is not found falls back to the first row without a log line, so a caller cannot
    // tell a miss from a real "apple".
    EXPECT_EQ(s->getCutFoodByName("Kiwi"), table[0]) << "names match case-sensitively";
    EXPECT_EQ(s->getCutFoodByName("mango"), table[0]);
    EXPECT_EQ(s->getCutFoodByIndex(14)->fruitName, "watermelon");
    EXPECT_TRUE(host.logLines().empty());
    host.clearLog();
    // Look-up by position has no such fallback: one past the last row and -1 both give null, with
    // a log line each.
    EXPECT_EQ(s->getCutFoodByIndex(15), nullptr);
    EXPECT_EQ(s->getCutFoodByIndex(-1), nullptr);
    EXPECT_EQ(host.countLog("Assert failed: getCutFoodByIndex: position out of range"), 2);
}

TEST_F(CutTableTest, TheTableIsReadOnceAndAMissingFileLeavesItEmpty) {
    host.useTempResourceRoot();
    host.writeResource("config/FruitCutConfig.csv", "h\r\n1,apple,3,1,1\r\n");
    Store* s = store();
    host.writeResource("config/FruitCutConfig.csv", "h\r\n1,apple,3,1,1\r\n2,kiwi,2,1,1\r\n");
    EXPECT_EQ(store(), s);
    EXPECT_EQ(s->getCutFruitVector().size(), 1u) << "later uses do not read the file again";

    // Destroying the instance is what makes the next store() read the file again, now with two
    // rows. The pointer s must not be used from here until it is set anew below.
    SingleTon<ESDataManager>::destroyInstance();
    EXPECT_EQ(store()->getCutFruitVector().size(), 2u);

    std::filesystem::remove(host.tempDir() + "res/config/FruitCutConfig.csv");
    SingleTon<ESDataManager>::destroyInstance();
    host.clearLog();
    s = store();
    EXPECT_TRUE(s->getCutFruitVector().empty());
    // Comparing the whole log shows that a missing file gives one line from the CSV reader and no
    // second one about missing fruit rows.
    EXPECT_EQ(host.logLines(), std::vector<std::string>{"QorCSVParse: cannot read config/FruitCutConfig.csv"});
    EXPECT_EQ(s->getSodaFood().fruitIds, (std::vector<int>{1, 2, 3, 4, 5, 8})) << "the store is built all the same";

    // An empty table has no first row to fall back on, so the look-up by name gives null here and
    // logs it.
    EXPECT_EQ(s->getCutFoodByName("apple"), nullptr);
    EXPECT_EQ(s->getCutFoodByIndex(0), nullptr);
    EXPECT_TRUE(host.logContains("Assert failed: getCutFoodByName: the cut-fruit table is empty"));
}

TEST_F(CutTableTest, AnEmptyOrGarbageTableFileIsLoggedOnceAndKeptAsRead) {
    host.useTempResourceRoot();
    const std::string file = "config/FruitCutConfig.csv";
    const std::string none = "ESDataManager: config/FruitCutConfig.csv has no fruit rows";
    // Builds the single summary line for a file: unsuitable rows, rows in all, and the first
    // unsuitable row, counted from 1 without the header. In "some bad rows" the second row lacks a
    // name, the third has 9 pieces and the fourth 0, hence 3 of 4, first 2.
    auto bad = [](int n, int of, int first) {
        return "ESDataManager: config/FruitCutConfig.csv: " + std::to_string(n) + " of " + std::to_string(of) +
               " rows are not fruit rows (each needs a name and 1 to 5 pieces, with a cut point for each cut); "
               "the first is row " +
               std::to_string(first);
    };
    // The text holds zero bytes, so it is turned into a string by its size, less the closing zero;
    // building it from the pointer alone would stop at the first of them.
    const char binary[] = "\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\x02\xd0,\xff\n\x01";
    const struct {
        const char* label;
        std::string text;
        // Unsuitable rows are counted here as well, since they are logged but stay in the table.
        size_t rows;
        std::vector<std::string> log;
    } cases[] = {
        {"an empty file", "", 0, {none}},
        {"a header only", "id,fruit,cuts,x1,y1\r\n", 0, {none}},
        {"words", "this is not a table\nat all\njust words\n", 2, {bad(2, 2, 1)}},
        {"binary", std::string(binary, sizeof binary - 1), 4, {bad(4, 4, 1)}},
        {"some bad rows", "h\r\n1,apple,3,37,120,-37,120\r\n2,,2,1,1\r\n3,kiwi,9,1,1\r\n4,lime,0,1,1\r\n", 4,
         {bad(3, 4, 2)}},
        {"too few cut points", "h\r\n1,apple,3,37,120\r\n", 1, {bad(1, 1, 1)}},
        {"a sound table", "h\r\n1,apple,3,37,120,-37,120\r\n2,kiwi,1,0,0\r\n3,lime,5,1,1,2,2,3,3,4,4\r\n", 3, {}},
    };
    // A fruit in 3 pieces needs 2 cuts, so a single point is too few. In the sound table kiwi has
    // 1 piece and needs no cut, and lime has the upper limit of 5 pieces with 4 points.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        host.writeResource(file, c.text);
        SingleTon<ESDataManager>::destroyInstance();
        host.clearLog();
        EXPECT_EQ(store()->getCutFruitVector().size(), c.rows);
        EXPECT_EQ(host.logLines(), c.log);
    }
}

TEST_F(CutTableTest, SprinklePathsKeepOnlyExistingPictures) {
    host.useTempResourceRoot();
    const std::string dir = "res/cake_pop/decoration/sprinkles/";
    host.writeResource(dir + "sprinkles2_1.png", "x");
    host.writeResource(dir + "sprinkles2_2.png", "x");
    host.writeResource(dir + "sprinkles5_1.png", "x");
    // Picture 2 of this kind is left out, so the look-up has to go on past a gap and not stop at
    // the first absent number.
    host.writeResource(dir + "sprinkles5_3.png", "x");
    host.writeResource(dir + "sprinkles12_1.png", "x");  // not kind 1
    Store* s = store();
    EXPECT_EQ(s->getSprinklePath(2), (std::vector<std::string>{dir + "sprinkles2_1.png", dir + "sprinkles2_2.png"}));
    EXPECT_EQ(s->getSprinklePath(5), (std::vector<std::string>{dir + "sprinkles5_1.png", dir + "sprinkles5_3.png"}));
    // "sprinkles12_1.png" begins like a kind 1 name, so this list is empty only if the whole kind
    // number is matched.
    EXPECT_TRUE(s->getSprinklePath(1).empty());
    EXPECT_TRUE(s->getSprinklePath(0).empty());

    // A picture that appears later is found then.
    host.writeResource(dir + "sprinkles1_2.png", "x");
    EXPECT_EQ(s->getSprinklePath(1), std::vector<std::string>{dir + "sprinkles1_2.png"});
}

TEST_F(CutTableTest, SprinklePathsOfTheGeneratedContent) {
    FileUtils::getInstance()->setResourceRoot(DOVRIN_CONTENT_DIR);
    const std::string dir = "res/cake_pop/decoration/sprinkles/";
    for (int kind = 1; kind <= 15; ++kind) {
        const auto paths = store()->getSprinklePath(kind);
        ASSERT_EQ(paths.size(), 3u) << kind;
        EXPECT_EQ(paths[2], dir + "sprinkles" + std::to_string(kind) + "_3.png");
    }
    EXPECT_TRUE(store()->getSprinklePath(16).empty());
}

}  // namespace
