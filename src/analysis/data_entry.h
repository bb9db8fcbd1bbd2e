#pragma once

namespace merivs {

class Console;
struct AnalysisData;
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

// What the user chose at the entry form.
enum class FormChoice {
    kContinue,  // ENTER: the figures are asked for
    kLeave,     // ESCAPE
};

// Clears the screen, draws the entry form and waits for ENTER or ESCAPE.
FormChoice draw_entry_form(Console& console, const UserColors& colors);

}  // namespace merivs
