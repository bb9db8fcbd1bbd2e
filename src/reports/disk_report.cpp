#include "reports/disk_report.h"

#include <algorithm>
#include <cmath>

#include "analysis/analysis_data.h"
#include "analysis/report_titles.h"
#include "reports/report_pages.h"
#include "toolkit/console.h"
#include "toolkit/devices.h"
#include "toolkit/failure.h"
#include "toolkit/keys.h"
#include "toolkit/notice_panel.h"
#include "toolkit/panel.h"
#include "toolkit/read_field.h"
#include "toolkit/user_colors.h"

namespace merivs {

namespace {

constexpr const char* kFooter = "DISK REPORT";
constexpr int kCopiedCols = 79;

// Row by row: CR LF, then the characters of columns 1..79.
void copy_page(Console& console, int rows, std::string& copy) {
    for (int row = 1; row <= rows; ++row) {
        copy += "\r\n";
        for (int col = 1; col <= kCopiedCols; ++col) {
            console.locate(row, col);
            copy.push_back(static_cast<char>(console.char_at(row, col)));
        }
    }
}

// Opens the file, draws and copies both pages, and writes the copy; throws
// Failure when the file cannot be opened or written.
void capture_report_file(Console& console, const std::string& file_name, const AnalysisData& data,
                         const ReportTitles& titles) {
    console.files().replace_with(
        file_name, [&] { return report_file_bytes(console, data, titles); }, FileStore::Tail::kCut);
}

}  // namespace

std::string report_file_bytes(Console& console, const AnalysisData& data,
                              const ReportTitles& titles) {
    std::string copy;
    for (int page = 1; page <= 2; ++page) {
        draw_report_page(console, page, PageForm::kDisk, data, titles);
        copy_page(console, report_file_rows(data), copy);
    }
    return copy;
}

int report_file_rows(const AnalysisData& data) {
    // Laid out with every title line, so that the rows do not hang on which are there.
    ReportTitles every_title;
    for (const TitleField& field : kTitleFields) every_title.*field.text = "-";
    int longest = 0;
    for (int page = 1; page <= 2; ++page)
        longest = std::max(longest, report_page_rows(page, PageForm::kDisk, data, every_title));
    const int without_categories = longest - report_category_count(data);
    // The default rounding mode takes halves to the even neighbour.
    return static_cast<int>(
        std::lrint(static_cast<float>(without_categories) + data.category_count()));
}

void report_to_file(Console& console, const AnalysisData& data, const ReportTitles& titles,
                    const UserColors& colors) {
    console.clear_screen();
    draw_user_panel(console, colors, {.left_col = 3, .span = 72, .top_row = 2, .bottom_row = 11});
    console.set_color(kPanelFace);
    console.locate(10, 5);
    console.put_line(kFooter);
    console.locate(3, 5);
    const std::string file_name = read_field(console, "Disk file name");
    console.locate(5, 5);
    console.put_text("Sending report to disk file ");
    console.put_text(keys::upper(file_name));
    console.put_line(".");
    console.locate(7, 5);
    console.put_line("Press any key to continue.");
    // Shown while the file is written; nothing waits for the user here.
    console.present();

    try {
        capture_report_file(console, file_name, data, titles);
    } catch (const Failure& failure) {
        show_notice_panel(console, colors, failure.what(), kFooter);
        return;
    }
    console.set_color(colors.pair());
}

}  // namespace merivs
