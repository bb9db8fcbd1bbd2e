// Any bytes as a table's figure cell, with each separator and decimal mark
// and as an amount or a rate: the spreadsheet reading either gives a finite
// figure within its role's range or throws InputError on the cell's line,
// and a cell of digits alone reads exactly as a typed figure does.
// Any other exception escapes and is a crash for libFuzzer.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "analysis/figure_limits.h"
#include "analysis/input_rules.h"
#include "batch/table_figure.h"
#include "fuzz_check.h"

namespace {

using merivs::fuzz::check;

constexpr char kSeparators[] = {',', ';', '\t'};
// None yet, or either.
constexpr char kDecimalMarks[] = {0, '.', ','};

std::optional<float> read(std::string_view cell, merivs::FigureRole role,
                          const merivs::TableDialect& dialect) {
    try {
        return merivs::table_figure("cell", role, cell, dialect, 5);
    } catch (const merivs::InputError& error) {
        check(error.line() == 5, "refused on the cell's line");
        return std::nullopt;
    }
}

std::optional<float> typed(std::string_view cell, merivs::FigureRole role) {
    try {
        return merivs::input_figure("cell", role, cell, "", 5);
    } catch (const merivs::InputError&) {
        return std::nullopt;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    merivs::TableDialect dialect;
    dialect.separator = kSeparators[data[0] % 3];
    dialect.decimal = dialect.separator == ',' ? '.' : kDecimalMarks[(data[0] >> 3) % 3];
    dialect.quick_point = dialect.decimal == 0 ? merivs::kNoQuickPoint : dialect.decimal;
    const merivs::FigureRole role =
        (data[0] & 4) != 0 ? merivs::FigureRole::kRate : merivs::FigureRole::kAmount;
    const std::string_view cell(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::optional<float> figure = read(cell, role, dialect);
    if (figure) {
        check(std::isfinite(*figure), "a figure is finite");
        check(role == merivs::FigureRole::kRate ? !merivs::rate_refused(*figure)
                                                : !merivs::amount_refused(*figure),
              "a figure is within its range");
    }
    const bool digits = !cell.empty() && std::all_of(cell.begin(), cell.end(),
                                                     [](char c) { return c >= '0' && c <= '9'; });
    if (digits) {
        const std::optional<float> plain = typed(cell, role);
        check(figure.has_value() == plain.has_value() && (!figure || *figure == *plain),
              "a cell of digits reads as a typed figure");
    }
    return 0;
}
