#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "analysis/figure_fields.h"
#include "analysis/figure_limits.h"
#include "toolkit/input_error.h"

namespace merivs {

// The rules one value of an analysis is read by, the same for a `name =
// value` line and for a table cell. Messages start with `name`; `where`
// names a list's category (" (category B)") and is empty otherwise.

// A figure through the program's figure reader, held to data entry's range
// rule for `role` (an amount or a rate). Throws InputError.
float input_figure(std::string_view name, FigureRole role, std::string_view typed,
                   std::string_view where, int line);

// Whether a figure read is beyond data entry's range rule for `role`.
inline bool figure_refused(FigureRole role, float figure) {
    return (role == FigureRole::kRate && rate_refused(figure)) ||
           (role == FigureRole::kAmount && amount_refused(figure));
}

// The same for `text` written otherwise first (a table's thousands
// groups taken out); messages quote `shown`, the text as given. Both are
// trimmed of blanks already.
float input_figure_shown_as(std::string_view name, FigureRole role, std::string_view text,
                            std::string_view shown, int line);

// A figure typed with a trailing % ("12%", "34.5 %") as a table's rate
// cell reads it: the text of the fraction it stands for ("12E-2"), or none
// for a text without the % or with an exponent, which is read as typed.
// `trimmed` is trimmed of blanks already.
std::optional<std::string> percent_figure_text(std::string_view trimmed);

// What a figure above 1 meant as a fraction is, and how to give the
// percentage it may have been meant as: for `what` "a growth rate" and 12,
// "a growth rate of 12 is 1 200 %; 0.12 or 12% is twelve per cent".
std::string percent_reading(std::string_view what, float value);

// A title in any script, kept as the UTF-8 it was given: at most 255
// characters, no control characters. Throws InputError (also for
// bytes that are not UTF-8). The reports show what code page 437 lacks as
// `?`.
void input_title(std::string& title, std::string_view name, std::string_view value, int line);

// A table's own cell, or its column's name, which the outputs carry
// through as it is: refused where it holds a control character a terminal
// would act on (C0, DEL or C1), any but the tab and the line breaks a
// quoted cell may hold. Throws InputError.
void input_own_text(std::string_view name, std::string_view value, int line);

// Text with blanks and tabs trimmed from both ends. A loop of its own, in
// line: every cell of a table comes here, and find_first_not_of would look
// each byte up in the set of blanks with memchr.
inline std::string_view trim_blanks(std::string_view text) {
    // Most texts have neither at either end: both are at most ' '.
    const auto above_blanks = [](char c) { return static_cast<unsigned char>(c) > ' '; };
    if (!text.empty() && above_blanks(text.front()) && above_blanks(text.back())) return text;
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    const char* first = text.data();
    const char* last = first + text.size();
    while (first != last && blank(*first)) ++first;
    while (last != first && blank(last[-1])) --last;
    return {first, static_cast<std::size_t>(last - first)};
}

}  // namespace merivs
