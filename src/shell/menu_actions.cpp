#include "shell/menu_actions.h"

#include <algorithm>
#include <string>

#include "analysis/data_entry.h"
#include "reports/report_menu.h"
#include "shell/app.h"
#include "shell/colors.h"
#include "shell/main_screen.h"
#include "shell/menu.h"
#include "toolkit/viewer.h"

namespace merivs {

MenuResult dispatch_menu_row(App& app) {
    const int row = app.menu_row;
    const auto entry = std::find_if(menu::kEntries.begin(), menu::kEntries.end(),
                                    [row](const menu::Entry& e) { return e.row == row; });
    if (entry == menu::kEntries.end()) return MenuResult::kStay;
    switch (entry->action) {
        case menu::Action::kExit:
            return MenuResult::kExit;
        case menu::Action::kCycleColors:
            cycle_colors(app.console, app.colors, app.settings_path);
            break;
        case menu::Action::kViewFile:
            view_text_file(app.console, app.colors.pair(), app.colors.pair(),
                           std::string(entry->file_name));
            break;
        case menu::Action::kEnterData:
            if (enter_data(app.console, app.data, app.colors) == EntryOutcome::kConfirmed)
                app.menu_row = menu::kPrintReportRow;
            break;
        case menu::Action::kPrintReport:
            report_menu(app.console, app.data, app.titles, app.colors);
            break;
    }
    draw_main_screen(app.console, app.colors, app.menu_row, app.command_tail);
    return MenuResult::kStay;
}

}  // namespace merivs
