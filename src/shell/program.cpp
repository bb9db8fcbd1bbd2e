#include "shell/program.h"

#include "shell/app.h"
#include "shell/colors.h"
#include "shell/failure_screen.h"
#include "shell/main_screen.h"
#include "shell/menu.h"
#include "shell/menu_actions.h"
#include "toolkit/console.h"
#include "toolkit/failure.h"
#include "toolkit/highlight_bar.h"
#include "toolkit/keys.h"

namespace merivs {

namespace {
enum class Move { kNone, kDown, kUp };

void redraw(App& app) {
    draw_main_screen(app.console, app.colors, app.menu_row, app.command_tail);
}

void set_bar(App& app, ColorPair bar) {
    highlight_run(app.console, menu::bar_run(app.menu_row), app.colors.pair(), bar);
}

// Wraps around the ends and steps over the divider row.
void settle_menu_row(App& app, Move move) {
    if (app.menu_row > menu::kLastRow) app.menu_row = menu::kFirstRow;
    if (app.menu_row < menu::kFirstRow) app.menu_row = menu::kLastRow;
    if (move == Move::kDown && app.menu_row == menu::kDividerRow) app.menu_row = menu::kLastRow;
    if (move == Move::kUp && app.menu_row == menu::kDividerRow)
        app.menu_row = menu::kDividerRow - 1;
    set_bar(app, kHighlightBar);
}

void move_bar(App& app, Move move) {
    set_bar(app, kPanelFace);
    app.menu_row += move == Move::kDown ? 1 : -1;
    settle_menu_row(app, move);
}

void start_up(App& app) {
    init_analysis_data(app.data);
    load_colors(app.console, app.colors, app.settings_path);
    app.menu_row = menu::kFirstRow;
    redraw(app);
}

void main_loop(App& app) {
    bool exit_requested = false;
    while (!exit_requested) {
        const std::string key = app.console.wait_key();
        if (key == keys::kUp) move_bar(app, Move::kUp);
        if (key == keys::kDown) move_bar(app, Move::kDown);
        if (key == keys::kEnter) exit_requested = dispatch_menu_row(app) == MenuResult::kExit;
        if (keys::upper(key) == "R") {
            prepare_color_reset(app.colors);
            cycle_colors(app.console, app.colors, app.settings_path);
            redraw(app);
        }
        if (keys::upper(key) == "X") exit_requested = true;
    }
}

void exit_sequence(Console& console) {
    console.set_color(0, 0);
    console.request_text_mode();
    console.clear_screen();
    console.present();
}
}  // namespace

int run_program(App& app) {
    try {
        start_up(app);
        main_loop(app);
        exit_sequence(app.console);
        return 0;
    } catch (const Failure& failure) {
        switch (failure.kind()) {
            case Failure::Kind::kNamed:
                show_failure_screen(app.console, failure.what(), failure.module());
                break;
            case Failure::Kind::kBreak:
                show_break_screen(app.console);
                break;
            case Failure::Kind::kTerminalClosed:
                throw;
        }
    }
    return 1;
}

}  // namespace merivs
