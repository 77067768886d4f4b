/*
 * Feeds small CSV texts to the parser, either written to a file and loaded by path or passed
 * straight in as a string, and compares the cells it reads back. The table-driven test turns each
 * parsed object into nested vectors, so row count, row widths and cell texts are checked in one
 * comparison. The others probe single cells, path lookup and failed loads. Parsers come from the
 * autorelease pool, which teardown drains.
 */
#include <gtest/gtest.h>

#include "engine/base/Ref.h"
#include "engine/files/ServiceFixture.h"
#include "framework/QorCSVParse.h"

namespace {

using Rows = std::vector<std::vector<std::string>>;

// Asks for the column count row by row, so ragged rows keep their own width and an empty file
// gives an empty list.
Rows cellsOf(const QorCSVParse* t) {
    Rows rows;
    for (int r = 0; r < t->getRows(); ++r) {
        rows.emplace_back();
        for (int c = 0; c < t->getCols(r); ++c) rows.back().push_back(t->getData(r, c));
    }
    return rows;
}

class QorCSVParseTest : public svc::ServiceTest {
protected:
    void TearDown() override {
        eng::AutoreleasePool::instance().drain();
        ServiceTest::TearDown();
    }
};

TEST_F(QorCSVParseTest, LineEndsQuotesAndEmptyLines) {
    struct Case {
        const char* what;
        std::string text;
        Rows rows;
    };
    const Case cases[] = {
        {"CRLF", "id,name,cuts\r\n1,apple,3\r\n", {{"id", "name", "cuts"}, {"1", "apple", "3"}}},
        {"CR", "id,name\r1,apple\r2,kiwi", {{"id", "name"}, {"1", "apple"}, {"2", "kiwi"}}},
        {"LF", "a,b\n1,2\n", {{"a", "b"}, {"1", "2"}}},
        {"mixed and empty lines skipped", "\r\n\ra,b\r\n\r\n\n1,2\r\r\n", {{"a", "b"}, {"1", "2"}}},
        {"empty cells count", "a,,c\r\n,\r\n", {{"a", "", "c"}, {"", ""}}},
        {"quoted comma and doubled quote", "\"x,y\",\"say \"\"hi\"\"\",z\r\n", {{"x,y", "say \"hi\"", "z"}}},
        {"line ends inside quotes belong to the cell", "\"two\r\nlines\",b\r\n\"cr\ronly\"\r\n",
         {{"two\r\nlines", "b"}, {"cr\ronly"}}},
        {"empty quoted cell makes a row", "\"\"\r\n", {{""}}},
        {"quote inside an unquoted cell is text", "ab\"c,d\r\n", {{"ab\"c", "d"}}},
        {"unterminated quote runs to the end", "a,\"open\r\nrest", {{"a", "open\r\nrest"}}},
        {"byte-order mark dropped", "\xEF\xBB\xBF" "a,b\r\n", {{"a", "b"}}},
        {"UTF-8 kept", "香蕉,1\r\n", {{"香蕉", "1"}}},
        {"empty file", "", {}},
    };
    for (const Case& c : cases) {
        // Every case rewrites the same path, so create has to read the file afresh; a result
        // cached by path would fail from the second case on.
        svc::writeFile(root / "config/t.csv", c.text);
        QorCSVParse* t = QorCSVParse::create("config/t.csv");
        ASSERT_NE(t, nullptr) << c.what;
        EXPECT_EQ(cellsOf(t), c.rows) << c.what;
    }
}

TEST_F(QorCSVParseTest, OutOfRangeCellsReadEmpty) {
    QorCSVParse* t = QorCSVParse::createWithString("h0,h1\r\n1,banana,2,10,20\r\n2,kiwi\r\n");
    ASSERT_EQ(t->getRows(), 3);
    EXPECT_EQ(t->getData(1, 4), "20");
    EXPECT_EQ(t->getData(2, 2), "");   // past the row's last cell
    EXPECT_EQ(t->getData(2, 10), "");
    EXPECT_EQ(t->getData(3, 0), "");   // past the last row
    EXPECT_EQ(t->getData(-1, 0), "");
    EXPECT_EQ(t->getData(0, -1), "");
    EXPECT_EQ(t->getCols(1), 5);
    EXPECT_EQ(t->getCols(7), 0);
}

TEST_F(QorCSVParseTest, FoundThroughTheSearchPathsAndNoneWhenUnreadable) {
    // The file is written only under "res", the second search path, so the lookup has to go on
    // past "ui".
    eng::FileUtils::getInstance()->setSearchPaths({"ui", "res"});
    svc::writeFile(root / "res/config/FruitCutConfig.csv", "h\r\n1,apple\r\n");
    QorCSVParse* t = QorCSVParse::create("config/FruitCutConfig.csv");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getData(1, 1), "apple");
    EXPECT_EQ(t->getReferenceCount(), 1);  // handed to the autorelease pool

    logs.clear();
    EXPECT_EQ(QorCSVParse::create("config/None.csv"), nullptr);
    // A directory with a .csv name exists but has no text to read; like the missing file, it must
    // give null and one log line.
    svc::fs::create_directories(root / "res/config/Dir.csv");
    EXPECT_EQ(QorCSVParse::create("config/Dir.csv"), nullptr);
    EXPECT_EQ(logs.size(), 2u);
    EXPECT_EQ(countLogsContaining("config/None.csv"), 1u);
}

}  // namespace
