// A comma-separated table read from a resource file.
// Cells are separated by commas. A cell that starts with a double quote is quoted: inside it a
// doubled quote stands for one quote, and commas and line ends belong to the cell. Lines end with
// CR, CRLF or LF; a line that is empty once its line end is removed is skipped and is not a row.
#pragma once

#include <string>
#include <vector>

#include "engine/base/Ref.h"

class QorCSVParse : public eng::Ref {
public:
    // An autoreleased table, or null (after one log line) when the file cannot be read.
    static QorCSVParse* create(const std::string& path);
    // The same parsing applied to text in memory; never null.
    static QorCSVParse* createWithString(const std::string& text);

    int getRows() const { return static_cast<int>(_rows.size()); }
    // Cells in a row; 0 outside the table.
    int getCols(int row) const;
    // "" past a row's last cell or outside the table.
    const std::string& getData(int row, int col) const;

    bool init(const std::string& path);
    bool initWithString(const std::string& text);

private:
    void parse(const std::string& text);

    std::string _source;
    std::vector<std::vector<std::string>> _rows;
};
