/*
 * Prints the report behind a panel that is presented before the first line goes out, so that it is
 * on the screen during the hand-over. A Failure on the way is turned into a notice panel and ends
 * the action.
 */
#include "reports/printer_report.h"

#include "reports/report_pages.h"
#include "toolkit/console.h"
#include "toolkit/failure.h"
#include "toolkit/notice_panel.h"
#include "toolkit/panel.h"
#include "toolkit/user_colors.h"

namespace merivs {

namespace {
constexpr const char* kFooter = "PRINTER REPORT";
}  // namespace

void report_to_printer(Console& console, const AnalysisData& data, const ReportTitles& titles,
                       const UserColors& colors) {
    console.clear_screen();
    draw_user_panel(console, colors, {.left_col = 3, .span = 35, .top_row = 2, .bottom_row = 9});
    console.set_color(kPanelFace);
    console.locate(8, 5);
    console.put_line(kFooter);
    console.locate(3, 5);
    console.put_line("Sending report to printer on LPT1.");
    console.locate(5, 5);
    console.put_line("Press any key to continue.");
    // The print job may take a while to hand over; the panel says why.
    console.present();

    // finish stands inside the try with the lines, so a job that fails only at its end is reported
    // too.
    try {
        print_report_lines(console.printer(), data, titles);
        console.printer().finish();
    } catch (const Failure& failure) {
        show_notice_panel(console, colors, failure.what(), kFooter);
        return;
    }

    // Reached only when the job went through; the wait answers the panel's "Press any key".
    console.set_color(colors.pair());
    console.wait_key();
}

}  // namespace merivs
