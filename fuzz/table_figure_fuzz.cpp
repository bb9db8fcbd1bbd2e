// Any bytes as a table's figure cell, with each separator and as an amount
// or a rate: the spreadsheet reading either gives a finite figure within
// its role's range or throws InputError on the cell's line, and a cell
// with none of a spreadsheet's marks reads exactly as a typed figure does.
// Any other exception escapes and is a crash for libFuzzer.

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

std::optional<float> read(std::string_view cell, merivs::FigureRole role, char separator) {
    try {
        return merivs::table_figure("cell", role, cell, separator, 5);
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
    const char separator = kSeparators[data[0] % 3];
    const merivs::FigureRole role =
        (data[0] & 4) != 0 ? merivs::FigureRole::kRate : merivs::FigureRole::kAmount;
    const std::string_view cell(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::optional<float> figure = read(cell, role, separator);
    if (figure) {
        check(std::isfinite(*figure), "a figure is finite");
        check(role == merivs::FigureRole::kRate ? !merivs::rate_refused(*figure)
                                                : !merivs::amount_refused(*figure),
              "a figure is within its range");
    }
    bool marked = false;
    for (const char c : cell)
        marked = marked || c == ',' || c == '%' || c == '$' || c == '.' ||
                 static_cast<unsigned char>(c) >= 0x80;
    if (!marked) {
        const std::optional<float> plain = typed(cell, role);
        check(figure.has_value() == plain.has_value() &&
                  (!figure || *figure == *plain || (std::isnan(*figure) && std::isnan(*plain))),
              "a cell without marks reads as a typed figure");
    }
    return 0;
}
