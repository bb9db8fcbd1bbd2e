#include "batch/table_input.h"

#include <algorithm>

#include "batch/batch_errors.h"
#include "toolkit/failure.h"

namespace merivs {

namespace {

std::unique_ptr<ByteInput> opened(ByteInputs& files, const std::string& name) {
    try {
        return files.open(name);
    } catch (const Failure& failure) {
        throw unreadable_input(failure);
    }
}

}  // namespace

TableInput::TableInput(ByteInputs& files, const std::string& name)
    : source_(opened(files, name)), records_(*source_) {
    std::string header;
    bool has_header = false;
    try {
        has_header = records_.header(header);
    } catch (const Failure& failure) {
        throw unreadable_input(failure);
    }
    if (!has_header) throw InputError(1, "no header row; a table starts with its column names");
    std::size_t pos = 0;
    std::vector<std::string_view> cells;
    split_record(header, pos, cells, 1);
    layout_ = std::make_shared<const CsvLayout>(read_csv_header(cells));
}

bool TableInput::next(std::string& rows, int& first_line, std::size_t target) {
    try {
        return records_.next(rows, first_line, target);
    } catch (const Failure& failure) {
        throw unreadable_input(failure);
    }
}

TableRows::TableRows(std::string& rows, int first_line)
    : rows_(rows), next_line_(first_line), nul_(rows.find('\0')) {
    if (nul_ != std::string::npos)
        nul_line_ =
            first_line + static_cast<int>(std::count(
                             rows.begin(), rows.begin() + static_cast<std::ptrdiff_t>(nul_), '\n'));
}

bool TableRows::next(const CsvLayout& layout, std::vector<std::string_view>& cells,
                     AnalysisFile& into) {
    while (pos_ < rows_.size()) {
        line_ = next_line_;
        next_line_ = line_ + split_record(rows_, pos_, cells, line_);
        if (nul_ < pos_) throw InputError(nul_line_, "a NUL byte; a table is text");
        if (!cells.empty()) {
            read_csv_row(layout, cells, line_, into);
            return true;
        }
    }
    return false;
}

}  // namespace merivs
