#pragma once

#include <optional>
#include <string>

#include "analysis/analysis_data.h"
#include "analysis/kept_analysis.h"
#include "analysis/report_titles.h"
#include "shell/market_table.h"
#include "shell/menu.h"
#include "toolkit/user_colors.h"

namespace merivs {

class Console;

// Everything one run of the program holds, owned by the shell.
struct App {
    explicit App(Console& console_, std::string command_tail_ = {})
        : console(console_), command_tail(std::move(command_tail_)) {}

    Console& console;
    // The text typed after the program name; "M" frames the title area.
    std::string command_tail;
    AnalysisData data;
    ReportTitles titles;
    UserColors colors;
    int menu_row = menu::kFirstRow;
    std::string settings_path = "merivs.cfg";
    // The analysis file named on the command line, if one was: it starts
    // the run (with `titles`) and is written after every confirmed change.
    std::optional<KeptAnalysis> kept;
    // Whether the program waits for a key at its main menu, with no other
    // screen in front of it: only then may the record change from outside
    // the screens (the browser edition's Explore panel).
    bool waiting_at_main_menu = false;
    // The analyses of the tables named on the command line: the run starts
    // at the market screen instead of the main menu.
    std::optional<MarketTable> market;
    // While a row of the market is open at the main menu: `kept` is that
    // row's analysis, written to no file, and ESC goes back to the market.
    bool market_row_open = false;
};

}  // namespace merivs
