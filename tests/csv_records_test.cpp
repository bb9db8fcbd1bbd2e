// Cutting a record into cells, word by word: every stop byte is found at
// whatever offset it falls within an eight-byte word.

#include "batch/csv_records.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "toolkit/input_error.h"

namespace merivs {
namespace {

struct Split {
    bool ok = false;
    std::vector<std::string> cells;
    std::size_t pos = 0;
    int lines = 0;
    std::string error;
};

Split split(std::string text) {
    Split result;
    std::vector<std::string_view> cells;
    try {
        result.lines = split_record(text, result.pos, cells, 7);
        result.ok = true;
    } catch (const InputError& error) {
        EXPECT_EQ(error.line(), 7);  // the line the record starts on
        result.error = error.what();
    }
    for (std::string_view cell : cells) result.cells.emplace_back(cell);
    return result;
}

TEST(CsvRecords, PlainCellsEndAtTheirStopWhereverItFalls) {
    for (std::size_t length = 0; length <= 19; ++length) {
        const std::string cell(length, 'a');
        SCOPED_TRACE(length);
        const Split comma = split(cell + ",b\nnext\n");
        EXPECT_EQ(comma.cells, (std::vector<std::string>{cell, "b"}));
        EXPECT_EQ(comma.pos, length + 3);
        EXPECT_EQ(comma.lines, 1);
        const Split crlf = split("x," + cell + "\r\nnext");
        EXPECT_EQ(crlf.cells, (std::vector<std::string>{"x", cell}));
        EXPECT_EQ(crlf.pos, length + 4);
        const Split last = split(cell + "," + cell);
        EXPECT_EQ(last.cells, (std::vector<std::string>{cell, cell}));
        EXPECT_EQ(last.lines, 0);
        const Split quote = split(cell + "z\"," + cell);
        EXPECT_FALSE(quote.ok);
        EXPECT_EQ(quote.error, "a quote inside a cell that does not start with one");
    }
}

TEST(CsvRecords, QuotedCellsKeepTheirLinesAndDoubledQuotesWhereverTheyFall) {
    for (std::size_t length = 0; length <= 19; ++length) {
        const std::string run(length, 'q');
        SCOPED_TRACE(length);
        const Split quoted = split("\"" + run + "\n" + run + "\"\"" + run + "\r\n\",x\nnext");
        EXPECT_TRUE(quoted.ok);
        EXPECT_EQ(quoted.cells,
                  (std::vector<std::string>{run + "\n" + run + "\"" + run + "\r\n", "x"}));
        EXPECT_EQ(quoted.lines, 3);
        const Split open = split("\"" + run + "\n" + run);
        EXPECT_FALSE(open.ok);
        EXPECT_EQ(open.error, "a quoted cell is not closed");
        EXPECT_EQ(open.pos, 0u);
    }
}

}  // namespace
}  // namespace merivs
