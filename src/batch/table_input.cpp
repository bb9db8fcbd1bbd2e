/*
 * Reads a table in two stages: TableInput opens it, settles how its figures are written and hands
 * out blocks of whole rows, and TableRows cuts one block into cells and reads them into an
 * analysis row by row. The decimal mark is settled from the separator and the caller's choice,
 * from a second reading of the table, or from the blocks as they pass. A block must be read with
 * the layout() that holds right after the next() that gave it, as a later next() may replace it.
 */
#include "batch/table_input.h"

#include <algorithm>

#include "batch/batch_errors.h"
#include "batch/text_input.h"
#include "toolkit/failure.h"

namespace merivs {

namespace {

// What a table is read ahead by for its decimal mark, most often in its first rows.
constexpr std::size_t kReadAheadBytes = 64 * 1024;

std::unique_ptr<ByteInput> opened(ByteInputs& files, const std::string& name) {
    try {
        return std::make_unique<TextInput>(files.open(name));
    } catch (const Failure& failure) {
        throw unreadable_input(failure);
    }
}

// The decimal mark a table's figures show, from a reading of its rows of
// its own that stops at the first figure showing it.
TableDialect read_ahead(ByteInputs& files, const std::string& name, const CsvLayout& layout) {
    const std::unique_ptr<ByteInput> source = opened(files, name);
    CsvRecords records(*source);
    DecimalFinder finder(layout.dialect.separator, figure_columns(layout), layout.columns);
    std::string rows;
    std::vector<std::string_view> cells;
    int line = 0;
    try {
        if (!records.header(rows)) return finder.dialect();
        // A bad row is left to the reading of the rows, which refuses it.
        while (records.next(rows, line, kReadAheadBytes)) {
            for (std::size_t pos = 0; pos < rows.size();) {
                try {
                    const int lines =
                        split_record(rows, pos, layout.dialect.separator, cells, line);
                    if (finder.look_at(cells, line)) return finder.dialect();
                    line += lines;
                } catch (const InputError& error) {
                    line = error.line() + skip_record(rows, pos);
                }
            }
        }
    } catch (const Failure& failure) {
        // Thrown from inside a handler, this is not caught by the InputError handler below, so a
        // failed reading is not taken for the end of the rows.
        throw unreadable_input(failure);
    } catch (const InputError&) {
        // A record too long or a quote left open: the rows before it are all there is.
    }
    return finder.dialect();
}

}  // namespace

// source_ must stay declared before records_, which reads through it, since members are set up in
// the order of their declaration.
TableInput::TableInput(ByteInputs& files, const std::string& name, std::optional<char> separator,
                       std::optional<char> decimal)
    : source_(opened(files, name)), records_(*source_) {
    std::string header;
    bool has_header = false;
    try {
        has_header = records_.header(header);
    } catch (const Failure& failure) {
        throw unreadable_input(failure);
    }
    if (!has_header) throw InputError(1, "no header row; a table starts with its column names");
    CsvLayout layout = read_csv_header(header, separator);
    if (std::optional<TableDialect> settled = settled_dialect(layout.dialect.separator, decimal)) {
        layout.dialect = std::move(*settled);
    } else if (source_->rereadable()) {
        layout.dialect = read_ahead(files, name, layout);
    } else {
        // This input cannot be read twice, so finder_ is kept and next() shows it each block;
        // until a figure settles the mark, rows are read with the finder's dialect so far.
        finder_.emplace(layout.dialect.separator, figure_columns(layout), layout.columns);
        layout.dialect = finder_->dialect_so_far();
    }
    layout_ = std::make_shared<const CsvLayout>(std::move(layout));
}

void TableInput::look_for_decimal(const std::string& rows, int first_line) {
    // Cut apart in a copy: the cells are unquoted in place.
    std::string copy = rows;
    std::vector<std::string_view> cells;
    int line = first_line;
    for (std::size_t pos = 0; pos < copy.size() && !finder_->found();) {
        try {
            const int lines = split_record(copy, pos, layout_->dialect.separator, cells, line);
            finder_->look_at(cells, line);
            line += lines;
        } catch (const InputError& error) {
            line = error.line() + skip_record(copy, pos);
        }
    }
    if (!finder_->found()) return;
    // The block that showed the mark and the rows after it get separate layouts, both new objects,
    // because shares handed out earlier may still hold the old one.
    CsvLayout layout = *layout_;
    layout.dialect = finder_->dialect_so_far();
    layout_ = std::make_shared<const CsvLayout>(layout);
    layout.dialect = finder_->dialect_after_found();
    layout_after_ = std::make_shared<const CsvLayout>(std::move(layout));
    finder_.reset();
}

bool TableInput::next(std::string& rows, int& first_line, std::size_t target) {
    // Moving leaves layout_after_ null, so the switch is made once, for the block after the one
    // that showed the mark.
    if (layout_after_) layout_ = std::move(layout_after_);
    try {
        if (!records_.next(rows, first_line, target)) return false;
    } catch (const Failure& failure) {
        throw unreadable_input(failure);
    }
    if (finder_) look_for_decimal(rows, first_line);
    return true;
}

TableRows::TableRows(std::string& rows, int first_line) : rows_(rows), next_line_(first_line) {
    find_nul(0, first_line);
}

void TableRows::find_nul(std::size_t from, int line) {
    nul_ = rows_.find('\0', from);
    if (nul_ != std::string::npos)
        nul_line_ = line + static_cast<int>(
                               std::count(rows_.begin() + static_cast<std::ptrdiff_t>(from),
                                          rows_.begin() + static_cast<std::ptrdiff_t>(nul_), '\n'));
}

bool TableRows::next(const CsvLayout& layout, std::vector<std::string_view>& cells, CsvRow& into) {
    while (pos_ < rows_.size()) {
        line_ = next_line_;
        std::optional<InputError> misplaced_quote;
        CellsBeyond beyond{.after = layout.columns};
        try {
            next_line_ =
                line_ + split_record(rows_, pos_, layout.dialect.separator, cells, line_, &beyond);
        } catch (const InputError& error) {
            // A bad row is passed, so that the rows after it can still be read.
            next_line_ = error.line() + skip_record(rows_, pos_);
            misplaced_quote = error;
        }
        // A NUL before pos_ lies in the record just passed and is reported ahead of a misplaced
        // quote there. Its line is copied first, because the search onward from pos_ may overwrite
        // nul_line_.
        if (nul_ < pos_) {
            const int nul_line = nul_line_;
            find_nul(pos_, next_line_);
            clear_csv_row(layout, into);
            throw InputError(nul_line, "a NUL byte; a table is text");
        }
        if (misplaced_quote) {
            clear_csv_row(layout, into);
            throw *misplaced_quote;
        }
        if (blank_row(cells) && !beyond.text) continue;
        // Cells past the header's columns are only counted: 5 held in `cells` and 2 beyond give
        // the check 7.
        if (beyond.count > 0) {
            clear_csv_row(layout, into);
            check_cell_count(layout, cells.size() + beyond.count, line_);
        }
        read_csv_row(layout, cells, line_, into);
        return true;
    }
    return false;
}

}  // namespace merivs
