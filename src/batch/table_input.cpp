#include "batch/table_input.h"

#include <algorithm>

namespace merivs {

TableInput::TableInput(ByteInputs& files, const std::string& name)
    : source_(files.open(name)), records_(*source_) {
    std::string header;
    if (!records_.header(header))
        throw AnalysisFileError(1, "no header row; a table starts with its column names");
    std::size_t pos = 0;
    int lines = 0;
    const char* error = nullptr;
    std::vector<std::string_view> cells;
    if (!split_record(header, pos, cells, lines, error)) throw AnalysisFileError(1, error);
    layout_ = std::make_shared<const CsvLayout>(read_csv_header(cells));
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
        int lines = 0;
        const char* misplaced_quote = nullptr;
        const bool split = split_record(rows_, pos_, cells, lines, misplaced_quote);
        if (nul_ < pos_) throw AnalysisFileError(nul_line_, "a NUL byte; a table is text");
        if (!split) throw AnalysisFileError(line_, misplaced_quote);
        next_line_ = line_ + lines;
        if (!cells.empty()) {
            read_csv_row(layout, cells, line_, into);
            return true;
        }
    }
    return false;
}

}  // namespace merivs
