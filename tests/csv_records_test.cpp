// Cutting a record into cells, block by block: every stop byte is found at
// whatever offset it falls within a sixteen-byte block.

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
    int error_line = 0;  // the line the fault is on; the record starts on 7
};

Split split(std::string text, char separator = ',') {
    Split result;
    std::vector<std::string_view> cells;
    try {
        result.lines = split_record(text, result.pos, separator, cells, 7);
        result.ok = true;
    } catch (const InputError& error) {
        result.error_line = error.line();
        result.error = error.what();
    }
    for (std::string_view cell : cells) result.cells.emplace_back(cell);
    return result;
}

TEST(CsvRecords, PlainCellsEndAtTheirStopWhereverItFalls) {
    for (const char separator : {',', ';', '\t'}) {
        const std::string sep(1, separator);
        // The other two separators are text in a cell.
        const std::string others = separator == ',' ? ";\t" : separator == ';' ? ",\t" : ",;";
        for (std::size_t length = 0; length <= 19; ++length) {
            const std::string cell(length, 'a');
            SCOPED_TRACE(std::to_string(length) + " " + sep);
            const Split comma = split(cell + sep + "b" + others + "\nnext\n", separator);
            EXPECT_EQ(comma.cells, (std::vector<std::string>{cell, "b" + others}));
            EXPECT_EQ(comma.pos, length + 5);
            EXPECT_EQ(comma.lines, 1);
            const Split crlf = split("x" + sep + cell + "\r\nnext", separator);
            EXPECT_EQ(crlf.cells, (std::vector<std::string>{"x", cell}));
            EXPECT_EQ(crlf.pos, length + 4);
            const Split last = split(cell + sep + cell, separator);
            EXPECT_EQ(last.cells, (std::vector<std::string>{cell, cell}));
            EXPECT_EQ(last.lines, 0);
            const Split quote = split(cell + "z\"" + sep + cell, separator);
            EXPECT_FALSE(quote.ok);
            EXPECT_EQ(quote.error, "a quote inside a cell that does not start with one");
            EXPECT_EQ(quote.error_line, 7);
            const Split after_quote = split("\"" + cell + "\"" + sep + "x", separator);
            EXPECT_EQ(after_quote.cells, (std::vector<std::string>{cell, "x"}));
        }
    }
}

TEST(CsvRecords, ARecordOfManyCellsSplitsFromAnyStart) {
    // Stops in every block of a long record, wherever the record starts,
    // with plain cells after a quoted one that spans a block's end.
    for (std::size_t start = 0; start < 20; ++start) {
        SCOPED_TRACE(start);
        std::string text = std::string(start, 'p') + "\n";
        std::vector<std::string> expected;
        for (std::size_t i = 0; i < 25; ++i) {
            if (i > 0) text += ',';
            if (i == 6) {
                text += "\"a,\"\"" + std::string(start, 'b') + "\"";
                expected.push_back("a,\"" + std::string(start, 'b'));
                continue;
            }
            expected.emplace_back((i * 7 + start) % 20, static_cast<char>('c' + i));
            text += expected.back();
        }
        text += "\r\nnext";
        std::string record = text;
        std::size_t pos = start + 1;
        std::vector<std::string_view> cells;
        EXPECT_EQ(split_record(record, pos, ',', cells, 1), 1);
        EXPECT_EQ(std::vector<std::string>(cells.begin(), cells.end()), expected);
        EXPECT_EQ(record.substr(pos), "next");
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
        EXPECT_EQ(open.error_line, 8);  // the line break before the fault counted
        EXPECT_EQ(open.pos, 2 * length + 2);
    }
}

TEST(CsvRecords, AMisplacedQuoteIsFoundWhereTheRecordCanBeSkippedFrom) {
    // The fault's place, then the next record's start and the line feeds
    // skipped, counting a line break in a quoted cell after the fault.
    const struct {
        std::string record;
        std::size_t fault;
    } cases[] = {
        {"a,b\"c\"\"d\",\"x\ny\"\nnext", 3},
        {"\"q\"\"\"z,\"x\ny\"\nnext", 5},
        {"\"a,\nb\"z\r\nnext", 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.record);
        std::string text = c.record;
        std::size_t pos = 0;
        std::vector<std::string_view> cells;
        int fault_line = 0;
        try {
            split_record(text, pos, ',', cells, 1);
            ADD_FAILURE() << "split";
        } catch (const InputError& error) {
            fault_line = error.line();
        }
        EXPECT_EQ(pos, c.fault);
        const int next_line = fault_line + skip_record(text, pos);
        EXPECT_EQ(text.substr(pos), "next");
        EXPECT_EQ(next_line, 3);
    }
}

}  // namespace
}  // namespace merivs
