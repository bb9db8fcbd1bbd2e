/*
 * Joins the two tables of a data set into reports with their values. The submissions are read
 * first, on the calling thread, and leave a map from accession number to the report's place and
 * the dates wanted. The numbers are then filtered against that map by one or more threads, each
 * collecting into a list of its own, and the lists are moved into the reports once the threads are
 * done. The map does not change while they run, so it needs no lock.
 */
#include "sources/financial_data_set.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <mutex>
#include <unordered_map>

#include "sources/tab_table.h"
#include "toolkit/input_error.h"

namespace merivs {

namespace {

constexpr auto kSubColumns = std::to_array<std::string_view>(
    {"adsh", "cik", "name", "sic", "form", "period", "fy", "fp", "filed", "prevrpt"});
// These index kSubColumns, so both must keep the same order. Where a column stands in the table is
// looked up by its name: if the header has form as cell 30, at[kForm] is 30.
enum SubColumn {
    kAdsh,
    kCik,
    kName,
    kSic,
    kForm,
    kPeriod,
    kFiscalYear,
    kFiscalPeriod,
    kFiled,
    kPreviousReport
};

constexpr auto kNumColumns =
    std::to_array<std::string_view>({"adsh", "tag", "version", "ddate", "qtrs", "uom", "value"});
enum NumColumn { kNumAdsh, kTag, kVersion, kDate, kQuarters, kUnit, kValue };

constexpr const char* kFewerCells = "fewer cells than its header names";

// A submission whose numbers are wanted, and the dates its figures are taken at.
struct Wanted {
    // An index into the reports, which stays good when the vector grows, as a pointer would not.
    std::size_t report = 0;
    // Both dates stay in the table's own yyyymmdd text, to be compared with ddate as they stand.
    std::string period;
    std::string year_before;
};

// The values one thread found: the report each is of, and the value.
using Found = std::vector<std::pair<std::size_t, FiledValue>>;

bool is_leap(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// Text that does not start with a number gives 0, which year_before turns down as a month.
int whole(std::string_view digits) {
    int number = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), number);
    return number;
}

}  // namespace

std::string year_before(std::string_view period) {
    // A period that is not 8 characters long, or whose month is not 1 to 12, gives an empty
    // string.
    if (period.size() != 8) return {};
    const int year = whole(period.substr(0, 4)) - 1;
    const int month = whole(period.substr(4, 2));
    constexpr auto kDays = std::to_array<int>({31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31});
    if (month < 1 || month > 12) return {};
    // The day in `period` is not used, and the leap test is on the earlier year: 20250228 steps
    // back to 2024 and gives 20240229, while 20230615 gives 20220630.
    const int day = month == 2 && is_leap(year) ? 29 : kDays[static_cast<std::size_t>(month - 1)];
    char text[16];
    std::snprintf(text, sizeof text, "%04d%02d%02d", year, month, day);
    return text;
}

std::vector<FiledReport> read_financial_data_set(ByteInput& sub, ByteInput& num,
                                                 std::span<const std::string> forms,
                                                 unsigned threads) {
    std::vector<FiledReport> reports;
    std::unordered_map<std::string, Wanted> wanted;
    {
        TabTable table(sub, "sub.txt");
        const std::vector<std::size_t> at = table.columns(kSubColumns);
        // Lines are split only as far as the furthest column needed: if that has index 8, into 9
        // cells.
        const std::size_t count = *std::max_element(at.begin(), at.end()) + 1;
        // With 1 thread read_all calls this on the calling thread, block after block, so the
        // vector and the map fill in table order without a lock. The cells are views into the
        // block, so what is kept must be copied.
        table.read_all(1, [&](std::string_view lines, unsigned) {
            std::vector<std::string_view> cells;
            std::size_t pos = 0;
            for (int line = 1; pos < lines.size(); ++line) {
                const std::string_view text = next_line(lines, pos);
                if (text.empty()) continue;
                split_cells(text, count, cells);
                // `line` counts from 1 within the block, empty lines included; read_all turns it
                // into a line of the table.
                if (cells.size() < count) throw InputError(line, kFewerCells);
                const auto cell = [&](SubColumn column) { return cells[at[column]]; };
                if (cell(kFiscalPeriod) != "FY" || cell(kPreviousReport) == "1") continue;
                if (std::find(forms.begin(), forms.end(), cell(kForm)) == forms.end()) continue;
                FiledReport report;
                report.accession = cell(kAdsh);
                report.cik = cell(kCik);
                report.name = cell(kName);
                report.sic = cell(kSic);
                report.form = cell(kForm);
                report.fiscal_year = cell(kFiscalYear);
                report.period = iso_date(cell(kPeriod));
                report.filed = iso_date(cell(kFiled));
                // The size is taken before the push_back below, so it is the index this report is
                // about to get.
                wanted[report.accession] = {reports.size(), std::string(cell(kPeriod)),
                                            year_before(cell(kPeriod))};
                reports.push_back(std::move(report));
            }
        });
    }
    // With no report wanted, num.txt is not read, not even its header.
    if (reports.empty()) return reports;

    TabTable table(num, "num.txt");
    const std::vector<std::size_t> at = table.columns(kNumColumns);
    // Older data sets have no segments column: every value there is of the whole entity.
    const std::size_t coreg = table.column("coreg");
    const std::size_t segments = table.column("segments");
    std::size_t count = *std::max_element(at.begin(), at.end()) + 1;
    // Where these optional columns exist the count must cover them, or indexing the cells by them
    // below would go out of range.
    if (coreg != std::string::npos) count = std::max(count, coreg + 1);
    if (segments != std::string::npos) count = std::max(count, segments + 1);
    const std::size_t tag_cells = at[kTag] + 1;
    // At least one list is needed: read_all passes thread 0 even when `threads` is 0.
    const unsigned workers = std::max(1u, threads);
    std::vector<Found> found(workers);
    table.read_all(workers, [&](std::string_view lines, unsigned thread) {
        std::vector<std::string_view> cells;
        Found& mine = found[thread];
        std::size_t pos = 0;
        for (int line = 1; pos < lines.size(); ++line) {
            const std::string_view text = next_line(lines, pos);
            if (text.empty()) continue;
            // Most lines are of tags the mapping does not read: only their tag is looked at.
            split_cells(text, tag_cells, cells);
            // A line too short to hold a tag is passed over. Missing cells are an error only once
            // the tag is known to be one the mapping reads.
            if (cells.size() < tag_cells) continue;
            const std::optional<TagUse> use = tag_use(cells[at[kTag]]);
            if (!use) continue;
            split_cells(text, count, cells);
            if (cells.size() < count) throw InputError(line, kFewerCells);
            // Looked up after the tag test, because the key is a string built for each lookup.
            const auto submission = wanted.find(std::string(cells[at[kNumAdsh]]));
            if (submission == wanted.end()) continue;
            if (cells[at[kVersion]] == cells[at[kNumAdsh]]) continue;
            if (coreg != std::string::npos && !cells[coreg].empty()) continue;
            if (segments != std::string::npos && !cells[segments].empty()) continue;
            const std::string_view value = cells[at[kValue]];
            if (value.empty()) continue;
            const FiledFigureRule& rule = filed_figure_rule(use->figure);
            const std::string_view date = cells[at[kDate]];
            const std::string_view quarters = cells[at[kQuarters]];
            const Wanted& report = submission->second;
            // For a period of 20231231, a flow needs 4 quarters and 20231231, a year-end balance 0
            // quarters and 20231231, and a comparative balance 0 quarters and 20221231.
            const bool spans = rule.period == FilingPeriod::kYear
                                   ? quarters == "4" && date == report.period
                               : rule.period == FilingPeriod::kYearEnd
                                   ? quarters == "0" && date == report.period
                                   : quarters == "0" && date == report.year_before;
            if (!spans) continue;
            FiledValue filed;
            filed.figure = use->figure;
            filed.rank = use->rank;
            filed.unit = cells[at[kUnit]];
            filed.value = value;
            filed.date = iso_date(date);
            filed.quarters = whole(quarters);
            mine.emplace_back(report.report, std::move(filed));
        }
    });
    // The threads are joined by now, so the lists are complete. With several threads, the order of
    // a report's values depends on which thread took which block; each value carries its figure
    // and rank.
    for (Found& values : found)
        for (auto& [report, value] : values) reports[report].values.push_back(std::move(value));
    return reports;
}

}  // namespace merivs
