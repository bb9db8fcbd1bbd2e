#include "shell/menu_actions.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "reports/disk_report.h"
#include "reports/report_menu.h"
#include "shell/app.h"
#include "shell/colors.h"
#include "shell/data_entry.h"
#include "shell/leave_panel.h"
#include "shell/menu.h"
#include "shell/save_panel.h"
#include "toolkit/console.h"
#include "toolkit/viewer.h"

namespace merivs {

namespace {

// Data entry; with a kept analysis the replies start from its figures and
// a confirmed entry is saved at once.
EntryOutcome enter_figures(App& app) {
    if (!app.kept) return enter_data(app.console, app.data, app.colors);
    const EntryOutcome outcome = enter_data(app.console, app.data, app.colors, app.kept->typed);
    if (outcome == EntryOutcome::kConfirmed && !app.market_row_open) save_analysis(app);
    return outcome;
}

// The files a disk report must not replace: the colours', the analysis
// file or the market's tables, and each information page the menu shows,
// with any file that would stand for a page.
std::vector<OwnFile> own_files(App& app) {
    constexpr std::string_view kPage = "an information page";
    std::vector<OwnFile> files{{app.settings_path, "the settings file"}};
    if (app.kept && !app.market_row_open) files.push_back({app.kept->path, "the analysis file"});
    if (app.market)
        for (const std::string& table : app.market->sources())
            files.push_back({table, "a table the market screen shows"});
    for (const menu::Entry& entry : menu::kEntries) {
        if (entry.action != menu::Action::kViewFile) continue;
        files.push_back({std::string(entry.file_name), std::string(kPage), true});
        if (const std::optional<FoundFile> page = app.console.files().find(entry.file_name))
            files.push_back({page->path, std::string(kPage)});
    }
    return files;
}

}  // namespace

MenuOutcome run_menu_entry(App& app) {
    const int row = app.menu_row;
    const auto entry = std::find_if(menu::kEntries.begin(), menu::kEntries.end(),
                                    [row](const menu::Entry& e) { return e.row == row; });
    if (entry == menu::kEntries.end()) return MenuOutcome::stay();
    switch (entry->action) {
        case menu::Action::kExit:
            return leave_program(app);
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
        case menu::Action::kPrintReport: {
            const std::vector<OwnFile> own = own_files(app);
            if (!app.kept) {
                report_menu(app.console, app.data, app.titles, app.colors, own);
                return MenuOutcome::stay();
            }
            // The file's titles are edited as it has them; the screens show them.
            ask_titles(app.console, app.kept->titles, app.colors, TitleReplies::kCurrent);
            app.titles = screen_titles(app.kept->titles);
            if (!app.market_row_open) save_analysis(app);
            choose_report(app.console, app.data, app.titles, app.colors, own);
            return MenuOutcome::stay();
        }
    }
    return MenuOutcome::stay();
}

MenuOutcome leave_program(App& app) {
    if (!app.kept || app.market_row_open || !has_unsaved_change(*app.kept))
        return MenuOutcome::leave();
    if (leave_unsaved(app.console, app.colors, app.kept->path)) return MenuOutcome::leave_unsaved();
    return MenuOutcome::stay();
}

MenuOutcome back_to_market(App& app) {
    return app.market_row_open ? MenuOutcome::leave() : MenuOutcome::stay();
}

}  // namespace merivs
