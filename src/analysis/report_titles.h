#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace merivs {

// The four free-text lines every report carries; asked anew each time a
// report is made, empty until then. An empty line is left out of the report.
struct ReportTitles {
    std::string company_name;
    std::string subtitle;
    std::string footnote1;
    std::string footnote2;
};

// The longest title: as long as the titles screen lets one be typed, so that
// a title read from a file is one the user could have given.
inline constexpr std::size_t kMaxTitleLength = 255;

// One title line: the name batch files and the data outputs give it, the
// label the titles screen asks it with, and where it is kept.
struct TitleField {
    std::string_view key;
    std::string_view prompt;
    std::string ReportTitles::*text;
};

// In the order they are asked and written.
inline constexpr auto kTitleFields = std::to_array<TitleField>({
    {"company_name", "Name of Company or Business . .", &ReportTitles::company_name},
    {"subtitle", "Report Subtitle or Date . . . .", &ReportTitles::subtitle},
    {"footnote1", "Footnote #1 . . . . . . . . . .", &ReportTitles::footnote1},
    {"footnote2", "Footnote #2 . . . . . . . . . .", &ReportTitles::footnote2},
});

}  // namespace merivs
