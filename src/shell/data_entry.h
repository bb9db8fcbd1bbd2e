#pragma once

#include <optional>

#include "analysis/analysis_data.h"

namespace merivs {

class Console;
struct UserColors;

enum class EntryOutcome {
    // The figures were accepted and the growth calculation has run.
    kConfirmed,
    // The user left with ESCAPE at the form.
    kLeft,
};

// The "Enter Data" action: the form, every figure at its place, the category
// listing and the confirmation, over again until the user confirms or leaves.
// `data` changes only on kConfirmed, and then to the new figures and their
// results together; a rejected entry, an overflow or ESCAPE leave it as it
// was. Returns with the user pair set; the caller redraws the main screen.
EntryOutcome enter_data(Console& console, AnalysisData& data, const UserColors& colors);

// The same for an analysis kept in a file: each reply starts from the figure
// `typed` holds (every reply empty while it holds none, a category beyond
// its count empty), and a confirmed entry leaves its figures in `typed` as
// they were typed, before the calculation's substitutes for zero divisors.
EntryOutcome enter_data(Console& console, AnalysisData& data, const UserColors& colors,
                        std::optional<AnalysisData>& typed);

// What the user chose at the entry form.
enum class FormChoice {
    kContinue,  // ENTER: the figures are asked for
    kLeave,     // ESCAPE
};

// Clears the screen, draws the entry form and waits for ENTER or ESCAPE.
FormChoice draw_entry_form(Console& console, const UserColors& colors);

}  // namespace merivs
