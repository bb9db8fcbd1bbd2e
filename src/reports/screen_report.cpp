/*
 * Draws page 1, then waits for keys in a loop until one of them ends it, redrawing after each
 * turn.
 */
#include "reports/screen_report.h"

#include <string>

#include "reports/report_pages.h"
#include "toolkit/console.h"
#include "toolkit/keys.h"

namespace merivs {

void report_to_screen(Console& console, const AnalysisData& data, const ReportTitles& titles) {
    int page = 1;
    draw_report_page(console, page, PageForm::kScreen, data, titles);
    for (;;) {
        const std::string key = console.wait_key();
        if (key == keys::kEscape) return;
        const bool turn = key == keys::kPageDown || key == keys::kPageUp;
        if (key == keys::kEnter) {
            if (page == 2) return;
        } else if (!turn) {
            continue;
        }
        // With two pages, PAGE DOWN and PAGE UP do the same: each shows the other page, so PAGE UP
        // on page 1 gives page 2.
        page = page == 1 ? 2 : 1;
        draw_report_page(console, page, PageForm::kScreen, data, titles);
    }
}

}  // namespace merivs
