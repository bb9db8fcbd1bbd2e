#include "shell/program.h"

#include <string>
#include <utility>

#include "analysis/growth.h"
#include "shell/app.h"
#include "shell/colors.h"
#include "shell/failure_screen.h"
#include "shell/main_screen.h"
#include "shell/market_screen.h"
#include "shell/menu.h"
#include "shell/menu_actions.h"
#include "shell/menu_keys.h"
#include "toolkit/console.h"
#include "toolkit/failure.h"
#include "toolkit/highlight_bar.h"
#include "toolkit/program_exit.h"

namespace merivs {

namespace {

void redraw(App& app) {
    draw_main_screen(app.console, app.colors, app.menu_row, app.command_tail);
}

void set_bar(App& app, ColorPair bar) {
    highlight_run(app.console, menu::bar_run(app.menu_row), app.colors.pair(), bar);
}

// The old row must be repainted while app.menu_row still names it; changing the row first would
// leave two bars on the screen.
void move_bar(App& app, int row) {
    set_bar(app, kPanelFace);
    app.menu_row = row;
    set_bar(app, kHighlightBar);
}

// A kept analysis comes back as a confirmed entry leaves it: a report is one ENTER away.
void take_up_kept(App& app) {
    app.menu_row = menu::kFirstRow;
    if (app.kept && app.kept->typed) {
        AnalysisData computed = *app.kept->typed;
        if (compute_growth(computed) == GrowthOutcome::kComputed) {
            app.data = std::move(computed);
            app.menu_row = menu::kPrintReportRow;
        }
    }
}

void start_up(App& app) {
    init_analysis_data(app.data);
    load_colors(app.console, app.colors, app.settings_path);
    take_up_kept(app);
    if (!app.market) redraw(app);
}

// The menu until the user leaves; the exit status to leave with.
int main_loop(App& app) {
    for (;;) {
        app.waiting_at_main_menu = true;
        const std::string key = app.console.wait_key();
        app.waiting_at_main_menu = false;
        const MenuKey* binding = find_menu_key(key);
        if (binding == nullptr) continue;
        const MenuOutcome outcome = binding->command(app);
        if (outcome.kind == MenuOutcome::Kind::kLeave) return exit_status::kDone;
        if (outcome.kind == MenuOutcome::Kind::kLeaveUnsaved) return exit_status::kFailed;
        if (binding->takes_screen) {
            if (outcome.kind == MenuOutcome::Kind::kMoveBar) app.menu_row = outcome.row;
            redraw(app);
        } else if (outcome.kind == MenuOutcome::Kind::kMoveBar) {
            move_bar(app, outcome.row);
        }
    }
}

// One row of the market at the main menu, as an analysis file of its
// figures would be, until the user leaves it; what was changed stays with the row.
void open_market_row(App& app, std::size_t row) {
    MarketTable& table = *app.market;
    app.kept = KeptAnalysis{{}, table.inputs(row), table.titles(row), {}, std::nullopt};
    app.titles = screen_titles(app.kept->titles);
    app.market_row_open = true;
    take_up_kept(app);
    redraw(app);
    main_loop(app);
    table.replace(row, *app.kept->typed, app.kept->titles);
    app.market_row_open = false;
    app.kept.reset();
    init_analysis_data(app.data);
    app.titles = {};
}

int market_loop(App& app) {
    run_market_screen(app.console, app.colors, *app.market,
                      [&app](std::size_t row) { open_market_row(app, row); });
    return exit_status::kDone;
}

// The console has one mode, 80x25 colour text, so there is none to restore.
void exit_sequence(Console& console) {
    console.set_color(0, 0);
    console.clear_screen();
    console.present();
}
}  // namespace

int run_program(App& app) {
    try {
        start_up(app);
        const int status = app.market ? market_loop(app) : main_loop(app);
        exit_sequence(app.console);
        return status;
    } catch (const Failure& failure) {
        switch (failure.kind()) {
            case Failure::Kind::kNamed:
                show_failure_screen(app.console, failure.what());
                break;
            case Failure::Kind::kBreak:
                show_break_screen(app.console);
                break;
            case Failure::Kind::kTerminalClosed:
                throw;
        }
    }
    return exit_status::kFailed;
}

}  // namespace merivs
