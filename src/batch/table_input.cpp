/*
 * Reads a table in two steps. TableInput opens the input as text, turns its header into a shared
 * layout and hands out blocks of whole rows. A TableRows then walks one block, splitting each row
 * at the layout's separator and reading it into a CsvRow. A Failure of the input is rethrown as
 * the error unreadable_input makes of it.
 */
#include "batch/table_input.h"

#include <algorithm>

#include "batch/batch_errors.h"
#include "batch/text_input.h"
#include "toolkit/failure.h"

namespace merivs {

namespace {

std::unique_ptr<ByteInput> opened(ByteInputs& files, const std::string& name) {
    try {
        return std::make_unique<TextInput>(files.open(name));
    } catch (const Failure& failure) {
        throw unreadable_input(failure);
    }
}

}  // namespace

// records_ reads from *source_, so source_ has to stay declared before it in the class.
TableInput::TableInput(ByteInputs& files, const std::string& name, std::optional<char> separator)
    : source_(opened(files, name)), records_(*source_) {
    std::string header;
    bool has_header = false;
    try {
        has_header = records_.header(header);
    } catch (const Failure& failure) {
        throw unreadable_input(failure);
    }
    if (!has_header) throw InputError(1, "no header row; a table starts with its column names");
    layout_ = std::make_shared<const CsvLayout>(read_csv_header(header, separator));
}

bool TableInput::next(std::string& rows, int& first_line, std::size_t target) {
    try {
        return records_.next(rows, first_line, target);
    } catch (const Failure& failure) {
        throw unreadable_input(failure);
    }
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
        try {
            next_line_ = line_ + split_record(rows_, pos_, layout.separator, cells, line_);
        } catch (const InputError& error) {
            // A bad row is passed, so that the rows after it can still be read.
            next_line_ = error.line() + skip_record(rows_, pos_);
            // Held until the NUL check below is done, as a NUL in the same row is reported
            // instead.
            misplaced_quote = error;
        }
        // True when the NUL lies in the row just passed; npos is never below pos_. The search
        // moves on before the throw, or later calls would report this NUL again, and nul_line
        // keeps the line that find_nul overwrites.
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
        if (!blank_row(cells)) {
            read_csv_row(layout, cells, line_, into);
            return true;
        }
    }
    return false;
}

}  // namespace merivs
