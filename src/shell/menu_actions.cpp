#include "shell/menu_actions.h"

#include <algorithm>
#include <string>

#include "reports/report_menu.h"
#include "shell/app.h"
#include "shell/colors.h"
#include "shell/data_entry.h"
#include "shell/menu.h"
#include "shell/save_panel.h"
#include "toolkit/viewer.h"

namespace merivs {

namespace {

// Data entry; with a kept analysis the replies start from its figures and
// a confirmed entry is saved at once.
EntryOutcome enter_figures(App& app) {
    if (!app.kept) return enter_data(app.console, app.data, app.colors);
    const EntryOutcome outcome = enter_data(app.console, app.data, app.colors, app.kept->typed);
    if (outcome == EntryOutcome::kConfirmed)
        save_analysis(app.console, app.colors, *app.kept, app.titles);
    return outcome;
}

}  // namespace

MenuOutcome run_menu_entry(App& app) {
    const int row = app.menu_row;
    const auto entry = std::find_if(menu::kEntries.begin(), menu::kEntries.end(),
                                    [row](const menu::Entry& e) { return e.row == row; });
    if (entry == menu::kEntries.end()) return MenuOutcome::stay();
    switch (entry->action) {
        case menu::Action::kExit:
            return MenuOutcome::leave();
        case menu::Action::kCycleColors:
            cycle_colors(app.console, app.colors, app.settings_path);
            return MenuOutcome::stay();
        case menu::Action::kViewFile:
            view_text_file(app.console, app.colors.pair(), app.colors.pair(),
                           std::string(entry->file_name));
            return MenuOutcome::stay();
        case menu::Action::kEnterData:
            // Confirmed figures are ready to report: the bar goes there.
            if (enter_figures(app) == EntryOutcome::kConfirmed)
                return MenuOutcome::move_bar_to(menu::kPrintReportRow);
            return MenuOutcome::stay();
        case menu::Action::kPrintReport:
            if (!app.kept) {
                report_menu(app.console, app.data, app.titles, app.colors);
                return MenuOutcome::stay();
            }
            ask_titles(app.console, app.titles, app.colors, TitleReplies::kCurrent);
            save_analysis(app.console, app.colors, *app.kept, app.titles);
            choose_report(app.console, app.data, app.titles, app.colors);
            return MenuOutcome::stay();
    }
    return MenuOutcome::stay();
}

}  // namespace merivs
