#pragma once

#include <optional>
#include <string_view>

#include "analysis/figure_fields.h"
#include "analysis/input_rules.h"
#include "toolkit/figure_text.h"

namespace merivs {

// A cell trimmed of blanks read by all of table_figure's rules, a refusal
// worded: what its quick path leaves.
float read_table_figure(std::string_view name, FigureRole role, std::string_view shown,
                        char separator, int line);

// quick_figure for a table whose decimal mark is a comma; apart, so that a
// comma table's cells are read by the code in line.
std::optional<float> quick_comma_figure(std::string_view cell);

// A figure cell of a table, as spreadsheets export them: beside what a
// typed figure may be, thousands grouped in threes by whichever of "," "."
// or a blank is not the decimal mark, a currency sign ($ € £ ¥) before or
// after, and in a rate column a trailing %, which divides by 100 (34% is
// 0.34). With ";" or a tab as the separator a figure may have a decimal
// comma, "." then grouping thousands; where both readings fit, the decimal
// comma's is taken ("40.000" is 40000, "1,5" 1.5, "0.345" and "1.5" have
// decimal points since they cannot be groups).
// Held to the same rules as an analysis file's figures. Throws
// InputError naming the separator when the marks fit no reading.
// In line, since every figure cell comes here: most cells are plain
// figures, read at once, as they have none of a spreadsheet's marks. With
// a semicolon or tab those have a decimal comma, if any, which is how these
// rules read a cell of digits and one comma; one with a point may be
// grouped, and is left to them.
inline float table_figure(std::string_view name, FigureRole role, std::string_view cell,
                          char separator, int line) {
    const std::string_view shown = trim_blanks(cell);
    const std::optional<float> figure =
        separator == ',' ? quick_figure(shown) : quick_comma_figure(shown);
    if (figure && !figure_refused(role, *figure)) return *figure;
    return read_table_figure(name, role, shown, separator, line);
}

// How a separator is named in messages: "," ";" or tab.
std::string_view separator_name(char separator);

}  // namespace merivs
