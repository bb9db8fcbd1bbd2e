#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "analysis/analysis_data.h"
#include "analysis/figure_limits.h"
#include "analysis/input_rules.h"
#include "analysis/report_titles.h"

namespace merivs {

// Bytes [begin, end) of a file's text.
struct TextSpan {
    std::size_t begin = 0;
    std::size_t end = 0;
};

// Where a file gives one name: its value without the blanks around it, and
// for a list each figure's the same way, so that a save can rewrite a value
// and keep every other byte of the file.
struct GivenName {
    // Empty while the file does not give the name.
    std::string_view name;
    TextSpan value;
    std::array<TextSpan, static_cast<std::size_t>(kCountLimit)> figures{};
};

// The names a file gives, each at most once: the inputs, the titles and
// the category count.
struct FileLayout {
    std::array<GivenName, 13> names{};

    // Where the file gives `name`; null when it does not.
    const GivenName* find(std::string_view name) const;
};

// One analysis as read from a batch input: the record holds the inputs
// (category_count the number of categories, tables sized to it) and no
// results yet; the titles are UTF-8, as given.
struct AnalysisFile {
    AnalysisData data;
    ReportTitles titles;
};

// The most an analysis file may hold; an analysis takes a few hundred bytes.
inline constexpr std::size_t kAnalysisFileLimit = std::size_t{1} << 20;

// The name of the optional count with a fraction.
inline constexpr std::string_view kCategoryCountName = "category_count";

// Reads the text of one input file: UTF-8, `name = value` lines, `#`
// comment lines and blank lines. Figures go through the program's figure
// reader and data entry's range rules. Throws InputError.
AnalysisFile parse_analysis_file(std::string_view text);
// The same, noting in `layout` where in `text` each value stands.
AnalysisFile parse_analysis_file(std::string_view text, FileLayout& layout);

}  // namespace merivs
