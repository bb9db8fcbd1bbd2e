/*
 * Writes the inputs and titles of an analysis as name = value lines, walking the same field tables
 * the reader builds its names from. Fields that are not inputs are skipped, so computed results
 * stay out of the text.
 */
#include "analysis/analysis_file_writer.h"

#include "analysis/figure_fields.h"
#include "toolkit/figure_text.h"

namespace merivs {

namespace {
// The leading "#" makes the reader skip this line.
constexpr std::string_view kHeader =
    "# An analysis kept by merivs: the figures and titles as last confirmed.\n";
}  // namespace

std::string analysis_file_text(const AnalysisData& inputs, const ReportTitles& titles) {
    std::string text(kHeader);
    const auto name = [&text](std::string_view field) {
        text += field;
        text += " = ";
    };
    for (const TitleField& title : kTitleFields) {
        name(title.key);
        text += titles.*title.text;
        text += '\n';
    }
    char figure[kFigureTextSize];
    for (const ScalarField& field : kScalarFields) {
        if (!field.input()) continue;
        name(field.name);
        text.append(figure, write_figure_text(figure, inputs.*field.member));
        text += '\n';
    }
    // A count with a fraction is kept; a whole one is the lists' length.
    if (inputs.category_count() != static_cast<float>(category_limit(inputs))) {
        // Without this line a count of 2.5 would come back as 2, the length of its lists.
        name("category_count");
        text.append(figure, write_figure_text(figure, inputs.category_count()));
        text += '\n';
    }
    for (const CategoryField& field : kCategoryFields) {
        if (!field.input()) continue;
        name(field.name);
        // Empty before the first figure, so no comma trails the list; the reader would take one as
        // a further, empty item.
        const char* separator = "";
        for (const Category c : inputs.categories()) {
            text += separator;
            text.append(figure, write_figure_text(figure, (inputs.*field.table)[c.index()]));
            separator = ", ";
        }
        text += '\n';
    }
    return text;
}

}  // namespace merivs
