/*
 * Settles a table's separator and decimal mark before its figures are read. The separator is the
 * one that makes the most header cells known; the mark comes from the option, from a comma
 * separator, or else from the figures, with rows fed to the finder in reading order until one
 * shows it.
 */
#include "batch/table_dialect.h"

#include <limits>
#include <utility>

#include "batch/csv_records.h"
#include "batch/table_figure.h"
#include "toolkit/input_error.h"

namespace merivs {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// How many of the header's cells `known` takes when it is split at
// `separator`; -1 when it cannot be split so.
int known_cells(std::string_view header, char separator, bool (*known)(std::string_view cell)) {
    // A copy, since splitting may change the header and each separator must be tried on the same
    // text.
    std::string text(header);
    try {
        int count = 0;
        for (std::string_view cell : header_cells(text, separator)) count += known(cell);
        return count;
    } catch (const InputError&) {
        return -1;
    }
}

}  // namespace

std::vector<std::string_view> header_cells(std::string& header, char separator) {
    // Left in place, the mark would become part of the first cell's name.
    if (header.starts_with(kByteOrderMark)) header.erase(0, kByteOrderMark.size());
    std::vector<std::string_view> cells;
    std::size_t pos = 0;
    split_record(header, pos, separator, cells, 1);
    return cells;
}

char detect_separator(std::string_view header, bool (*known)(std::string_view cell)) {
    char best = kTableSeparators[0];
    int most = -1;
    for (const char separator : kTableSeparators) {
        const int count = known_cells(header, separator, known);
        // Strictly more, so the earlier separator keeps a tie; a split that failed (-1) never
        // wins, and if all fail the comma stays.
        if (count > most) {
            most = count;
            best = separator;
        }
    }
    return best;
}

std::optional<TableDialect> settled_dialect(char separator, std::optional<char> decimal) {
    if (separator == ',' && decimal == ',')
        throw InputError(1,
                         "--decimal , does not go with \",\" as the separator: a comma there "
                         "separates the cells or groups thousands, and the decimal mark is the "
                         "point");
    if (separator != ',' && !decimal) return std::nullopt;
    TableDialect dialect;
    dialect.separator = separator;
    // The point is filled in only for a comma table; the others have returned by now without a
    // given mark.
    dialect.decimal = decimal.value_or('.');
    dialect.quick_point = dialect.decimal;
    return dialect;
}

DecimalFinder::DecimalFinder(char separator, std::vector<FigureColumn> columns, std::size_t cells)
    : columns_(std::move(columns)), cells_(cells) {
    found_.separator = separator;
    found_.decimal = 0;
    found_.quick_point = kNoQuickPoint;
}

bool DecimalFinder::look_at(const std::vector<std::string_view>& cells, int line) {
    // A row the reading refuses for its shape shows nothing.
    if (found() || cells.size() != cells_) return found();
    for (const FigureColumn& column : columns_) {
        const DecimalReadings readings = decimal_readings(cells[column.cell], column.role);
        // An amount of "1,234" is 1234 or 1.234 and shows nothing, while "1,5" fits only a decimal
        // comma, since a group needs three digits.
        if (readings != DecimalReadings::kPoint && readings != DecimalReadings::kComma) continue;
        found_.decimal = readings == DecimalReadings::kPoint ? '.' : ',';
        found_.shown_line = line;
        found_.shown_column = static_cast<int>(column.cell + 1);
        found_.shown_text = trim_blanks(cells[column.cell]);
        return true;
    }
    return false;
}

// `ambiguous_before` stays 0, so once the mark is found no line is refused as coming too early.
TableDialect DecimalFinder::dialect() const {
    TableDialect dialect = found_;
    if (found()) dialect.quick_point = dialect.decimal;
    return dialect;
}

TableDialect DecimalFinder::dialect_so_far() const {
    TableDialect dialect = found_;
    dialect.ambiguous_before = found() ? found_.shown_line : std::numeric_limits<int>::max();
    return dialect;
}

TableDialect DecimalFinder::dialect_after_found() const {
    TableDialect dialect = dialect_so_far();
    dialect.quick_point = dialect.decimal;
    return dialect;
}

}  // namespace merivs
