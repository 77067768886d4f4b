/*
 * Turns comma-separated text into rows of cells. Both ways of loading, from a file and from
 * memory, end in parse, which walks the bytes once and fills the table that the getters read. Rows
 * keep their own lengths, and the getters check the bounds.
 */
#include "framework/QorCSVParse.h"

#include <fstream>
#include <iterator>

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"

namespace {

// getData answers by reference, so a miss needs a string that outlives the call.
const std::string kEmpty;

}  // namespace

QorCSVParse* QorCSVParse::create(const std::string& path) { return eng::createAndInit<QorCSVParse>(path); }

QorCSVParse* QorCSVParse::createWithString(const std::string& text) {
    auto* t = new QorCSVParse();
    t->initWithString(text);
    t->autorelease();
    return t;
}

bool QorCSVParse::init(const std::string& path) {
    eng::FileUtils* fu = eng::FileUtils::getInstance();
    const std::string full = fu->fullPathForFilename(path);
    if (full.empty()) {
        eng::log("QorCSVParse: cannot read %s", path.c_str());
        return false;
    }
    std::ifstream in(full, std::ios::binary);
    std::string text;
    if (in) text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // Stream-buffer iterators set no end-of-file flag on the stream, so an empty file passes here
    // and gives a table without rows.
    if (!in || in.bad()) {
        eng::log("QorCSVParse: cannot read %s", path.c_str());
        return false;
    }
    _source = path;
    parse(text);
    return true;
}

bool QorCSVParse::initWithString(const std::string& text) {
    _source = "(text)";
    parse(text);
    return true;
}

int QorCSVParse::getCols(int row) const {
    if (row < 0 || row >= getRows()) return 0;
    return static_cast<int>(_rows[static_cast<size_t>(row)].size());
}

const std::string& QorCSVParse::getData(int row, int col) const {
    if (row < 0 || row >= getRows() || col < 0) return kEmpty;
    const auto& cells = _rows[static_cast<size_t>(row)];
    return static_cast<size_t>(col) < cells.size() ? cells[static_cast<size_t>(col)] : kEmpty;
}

void QorCSVParse::parse(const std::string& text) {
    // A second parse replaces the whole table, which ends references that getData gave out before.
    _rows.clear();
    size_t i = 0;
    const size_t n = text.size();
    // Left in, the mark would join the first cell and hide a quote that opens it.
    if (n >= 3 && text.compare(0, 3, "\xEF\xBB\xBF") == 0) i = 3;  // a UTF-8 byte-order mark

    std::vector<std::string> row;
    std::string cell;
    bool lineHasContent = false;  // anything at all before the line end, commas included
    bool unterminated = false;

    auto endLine = [&] {
        // A line holding one comma has content and gives two empty cells; a line holding only ""
        // gives one.
        if (lineHasContent) {
            row.push_back(std::move(cell));
            _rows.push_back(std::move(row));
        }
        row.clear();
        cell.clear();
        lineHasContent = false;
    };

    bool atCellStart = true;
    while (i < n) {
        const char c = text[i];
        // A quote opens a quoted cell only as its first character. After a space or a letter it is
        // kept as plain text.
        if (atCellStart && c == '"') {
            lineHasContent = true;
            atCellStart = false;
            ++i;
            for (;;) {
                if (i >= n) {
                    unterminated = true;
                    break;
                }
                if (text[i] == '"') {
                    // The pair is tested before the closing quote, so "a""b" reads as a"b.
                    if (i + 1 < n && text[i + 1] == '"') {
                        cell += '"';
                        i += 2;
                        continue;
                    }
                    ++i;  // the closing quote; anything up to the next comma is kept as written
                    break;
                }
                cell += text[i++];
            }
            continue;
        }
        if (c == ',') {
            lineHasContent = true;
            row.push_back(std::move(cell));
            cell.clear();
            atCellStart = true;
            ++i;
        } else if (c == '\r' || c == '\n') {
            // CRLF is taken as one line end.
            i += (c == '\r' && i + 1 < n && text[i + 1] == '\n') ? 2 : 1;
            endLine();
            atCellStart = true;
        } else {
            lineHasContent = true;
            atCellStart = false;
            cell += c;
            ++i;
        }
    }
    // Ends a last line that has no line end; after a final line end it adds nothing. An
    // unterminated quoted cell keeps the text read so far.
    endLine();
    if (unterminated) eng::log("QorCSVParse: %s ends inside a quoted cell", _source.c_str());
}
