#pragma once

namespace merivs {

struct App;

// What the main menu does once an action is over.
struct MenuOutcome {
    enum class Kind {
        kStay,          // the bar stays on its row
        kLeave,         // the program ends
        kLeaveUnsaved,  // the program ends with a change its analysis file lacks
        kMoveBar,       // the bar moves to `row`
    };
    Kind kind = Kind::kStay;
    int row = 0;

    static constexpr MenuOutcome stay() { return {}; }
    static constexpr MenuOutcome leave() { return {.kind = Kind::kLeave}; }
    static constexpr MenuOutcome leave_unsaved() { return {.kind = Kind::kLeaveUnsaved}; }
    static constexpr MenuOutcome move_bar_to(int row) {
        return {.kind = Kind::kMoveBar, .row = row};
    }
};

// Carries out the action of the menu entry the bar stands on. Every action
// but leaving shows screens of its own, so the main screen is drawn again
// after it.
MenuOutcome run_menu_entry(App& app);

// X and the "Exit" entry: the program ends, but where its analysis file
// lacks a change the user is asked first, and may stay.
MenuOutcome leave_program(App& app);

// ESC: back to the market screen from a row opened there; elsewhere nothing.
MenuOutcome back_to_market(App& app);

}  // namespace merivs
