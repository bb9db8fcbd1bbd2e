#include "reports/disk_report.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <string>

#include "analysis/analysis_data.h"
#include "analysis/report_titles.h"
#include "reports/report_pages.h"
#include "reports/text_page.h"
#include "toolkit/console.h"
#include "toolkit/cp437.h"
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
// The file keeps columns 1..79 of each row, so its pages are drawn 79
// columns wide: a text that would reach column 80 wraps before it.
constexpr int kFileCols = 79;

using FilePages = std::array<TextPage, 2>;

FilePages draw_file_pages(const AnalysisData& data, const ReportTitles& titles) {
    FilePages pages{TextPage(kFileCols), TextPage(kFileCols)};
    for (int page = 1; page <= 2; ++page)
        draw_report_page(pages[static_cast<std::size_t>(page - 1)], page, PageForm::kDisk, data,
                         titles);
    return pages;
}

// The rows the longer page spans when every title line is there and none
// wraps, its category lines counted as the category count as typed: 13
// plus the count, rounded to the nearest whole number, halves to the even
// one.
int unwrapped_rows(const AnalysisData& data) {
    ReportTitles every_title;
    for (const TitleField& field : kTitleFields) every_title.*field.text = "-";
    int longest = 0;
    for (const TextPage& page : draw_file_pages(data, every_title))
        longest = std::max(longest, page.rows_used());
    const int without_categories = longest - report_category_count(data);
    // The default rounding mode takes halves to the even neighbour.
    return static_cast<int>(
        std::lrint(static_cast<float>(without_categories) + data.category_count()));
}

int file_rows(const AnalysisData& data, const FilePages& pages) {
    return std::max({unwrapped_rows(data), pages[0].rows_used(), pages[1].rows_used()});
}

// Opens the file, draws the pages, and writes them; throws Failure when the
// file cannot be opened or written.
void capture_report_file(Console& console, const std::string& file_name, const AnalysisData& data,
                         const ReportTitles& titles) {
    console.files().replace_with(
        file_name,
        [&] {
            // The screen is left showing page 2, as the report leaves it.
            draw_report_page(console, 2, PageForm::kDisk, data, titles);
            return report_file_bytes(data, titles);
        },
        FileStore::Tail::kCut);
}

// Whether the file `name` is `own`, or would stand for it.
bool leads_to(FileStore& files, const std::string& name, const OwnFile& own) {
    if (files.same_file(name, own.path)) return true;
    if (!own.found_by_name) return false;
    const std::size_t slash = name.rfind('/');
    if (keys::upper(name.substr(slash + 1)) != keys::upper(own.path)) return false;
    if (slash == std::string::npos) return true;
    return files.same_file(slash == 0 ? "/" : name.substr(0, slash), ".");
}

}  // namespace

int report_file_rows(const AnalysisData& data, const ReportTitles& titles) {
    return file_rows(data, draw_file_pages(data, titles));
}

std::string report_file_bytes(const AnalysisData& data, const ReportTitles& titles) {
    const FilePages pages = draw_file_pages(data, titles);
    const int rows = file_rows(data, pages);
    std::string file;
    file.reserve(2 * static_cast<std::size_t>(rows) * (2 + kFileCols));
    for (const TextPage& page : pages) {
        for (int row = 1; row <= rows; ++row) {
            file += "\r\n";
            file += page.row(row);
        }
    }
    return file;
}

void report_to_file(Console& console, const AnalysisData& data, const ReportTitles& titles,
                    const UserColors& colors, std::span<const OwnFile> own_files) {
    console.clear_screen();
    draw_user_panel(console, colors, {.left_col = 3, .span = 72, .top_row = 2, .bottom_row = 11});
    console.set_color(kPanelFace);
    console.locate(10, 5);
    console.put_line(kFooter);
    console.locate(3, 5);
    const std::string file_name = read_field(console, "Disk file name", {}, TextKind::kUtf8);
    const std::string shown_name = cp437::text_from_utf8(file_name);
    for (const OwnFile& own : own_files) {
        if (!leads_to(console.files(), file_name, own)) continue;
        show_notice_panel(console, colors,
                          shown_name + " is " + own.what + "; the report needs another name",
                          kFooter);
        return;
    }
    console.locate(5, 5);
    console.put_text("Sending report to disk file ");
    console.put_text(keys::upper(shown_name));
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
