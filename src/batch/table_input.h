#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/analysis_file.h"
#include "batch/csv_input.h"
#include "batch/csv_records.h"
#include "toolkit/byte_streams.h"

namespace merivs {

// A table of analyses being read: opened, its header read, then handed out
// in shares of whole rows for the threads at work to read.
class TableInput {
  public:
    // Opens `name` and reads its header, whose cells are split at
    // `separator` or at the one it uses (read_csv_header). Its decimal mark
    // is `decimal` when given, else the one its figures show: over the
    // whole table, read ahead to the first figure that shows it, where it
    // can be read again; else from the rows as they come. Throws
    // InputError when it cannot be read or its header is missing or bad.
    TableInput(ByteInputs& files, const std::string& name, std::optional<char> separator,
               std::optional<char> decimal);

    // How the rows next gave last are read, or, before, the header's.
    // Shared with the shares of rows, which may outlive the table.
    const std::shared_ptr<const CsvLayout>& layout() const { return layout_; }
    // Whether it can be opened again for a second reading.
    bool rereadable() const { return source_->rereadable(); }

    // The next whole rows, about `target` bytes of them, and the line the
    // first starts on; false at the end. Throws InputError when it cannot
    // be read, after which it gives no more, or as CsvRecords::next.
    bool next(std::string& rows, int& first_line, std::size_t target);
    // Whether those rows were all the input had for now.
    bool paused() const { return records_.paused(); }
    // The line the rows after those start on.
    int next_line() const { return records_.next_line(); }

  private:
    // The rows just read looked at for the decimal mark, while a table read
    // as it comes has not shown it.
    void look_for_decimal(const std::string& rows, int first_line);

    std::unique_ptr<ByteInput> source_;
    CsvRecords records_;
    std::shared_ptr<const CsvLayout> layout_;
    // Looking for the decimal mark of a table read as it comes, and the
    // layout for the rows after those that showed it.
    std::optional<DecimalFinder> finder_;
    std::shared_ptr<const CsvLayout> layout_after_;
};

// The rows of one share, read one at a time into an analysis.
class TableRows {
  public:
    // `rows` as TableInput::next gave them; their cells are unquoted in place.
    TableRows(std::string& rows, int first_line);

    // Reads the next row that is not blank into `into` (reused from row to
    // row), its cells into `cells`; false at the end. Throws
    // InputError for a bad row or a NUL byte, naming its line; the
    // next call goes on with the row after it.
    bool next(const CsvLayout& layout, std::vector<std::string_view>& cells, CsvRow& into);

    // The line the row last read starts on.
    int line() const { return line_; }

  private:
    // The first NUL byte from `from` on, which is on `line` or after.
    void find_nul(std::size_t from, int line);

    std::string& rows_;
    std::size_t pos_ = 0;
    int line_ = 0;
    int next_line_ = 0;
    // Where a NUL byte is, looked for before the cells are unquoted in place.
    std::size_t nul_ = std::string::npos;
    int nul_line_ = 0;
};

}  // namespace merivs
