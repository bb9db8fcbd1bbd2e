/*
 * Turns an analysis into file text in two ways: written from scratch, or revised from a text that
 * has already been read. The fresh text is appended field by field in the order of the field
 * tables. The revision compares the new figures and titles with those the old text gave, and
 * gathers replacements by span and lines to append. Nothing is spliced until Revision::text()
 * runs, so every span stays an offset into the old text, whatever was changed before it.
 */
#include "analysis/analysis_file_writer.h"

#include <algorithm>
#include <vector>

#include "analysis/figure_fields.h"
#include "toolkit/figure_text.h"
#include "toolkit/float_chars.h"

namespace merivs {

namespace {

constexpr std::string_view kHeader =
    "# An analysis kept by merivs: the figures and titles as last confirmed.\n";

// Figures are the same when their bits are: 0 and -0 differ.
bool same_figure(float a, float b) {
    return float_chars::bits_of(a) == float_chars::bits_of(b);
}

// The figures of `field` from category `first` on, as the list has them.
std::string list_text(const AnalysisData& inputs, const CategoryField& field, int first) {
    std::string text;
    for (const Category c : inputs.categories()) {
        if (c.number < first) continue;
        // Relies on the categories coming in ascending order: from `first` = 3 with four
        // categories the result is "c3, c4", with no separator in front.
        if (c.number > first) text += ", ";
        text += figure_text((inputs.*field.table)[c.index()]);
    }
    return text;
}

// One value of the old text replaced.
struct Edit {
    // Offsets into the old text. An empty span inserts at its place, and an empty `text` deletes
    // the span.
    TextSpan span;
    std::string text;
};

// Collects changes to one text and builds the result once. It keeps a view of the text and a
// reference to the layout, so both must outlive it.
class Revision {
  public:
    Revision(std::string_view text, const FileLayout& layout) : text_(text), layout_(layout) {
        const auto first_end = text.find('\n');
        if (first_end != std::string_view::npos && first_end > 0 && text[first_end - 1] == '\r')
            line_end_ = "\r\n";
    }

    // The value of `name` becomes `value`: where the file gives it, or on a line added.
    void set(std::string_view name, const std::string& value) {
        const GivenName* given = layout_.find(name);
        if (!given) {
            add(name, value);
            return;
        }
        // A value that was empty right after its "=" gets a blank before it.
        const TextSpan span = given->value;
        // For example "equity=" becomes "equity= 5". A value that is itself empty gets no blank.
        const bool after_equals = span.begin == span.end && span.begin > 0 &&
                                  text_[span.begin - 1] == '=' && !value.empty();
        replace(span, after_equals ? " " + value : value);
    }
    void add(std::string_view name, const std::string& value) {
        added_ += name;
        added_ += " = ";
        added_ += value;
        added_ += line_end_;
    }
    // Edits may come in any order, since text() sorts them, but their spans must not overlap.
    void replace(TextSpan span, std::string text) { edits_.push_back({span, std::move(text)}); }
    const GivenName* given(std::string_view name) const { return layout_.find(name); }

    std::string text() {
        // Edits that begin at the same offset keep the order in which they were made.
        std::stable_sort(edits_.begin(), edits_.end(),
                         [](const Edit& a, const Edit& b) { return a.span.begin < b.span.begin; });
        std::string revised;
        std::size_t kept_from = 0;
        for (const Edit& edit : edits_) {
            // Copies the untouched text between two edits. An edit beginning before `kept_from`
            // would make this length wrap around, hence the rule against overlaps.
            revised += text_.substr(kept_from, edit.span.begin - kept_from);
            revised += edit.text;
            kept_from = edit.span.end;
        }
        revised += text_.substr(kept_from);
        if (added_.empty()) return revised;
        // Without this, a last line that lacks its line end would run into the first line added.
        if (!revised.empty() && revised.back() != '\n') revised += line_end_;
        return revised + added_;
    }

  private:
    std::string_view text_;
    const FileLayout& layout_;
    std::string_view line_end_ = "\n";
    std::vector<Edit> edits_;
    std::string added_;
};

// The list `field` revised figure by figure from `had` categories to those of `inputs`.
void revise_list(Revision& revision, const CategoryField& field, const GivenName& given,
                 const AnalysisData& had, const AnalysisData& inputs) {
    // `given.figures` has to hold a span for each of the `had_count` categories.
    const int had_count = category_limit(had);
    const int count = category_limit(inputs);
    for (const Category c : inputs.categories()) {
        if (c.number > had_count) break;
        const float figure = (inputs.*field.table)[c.index()];
        // The spans count from 0, so category 1 has its span at 0; hence the 1 taken off.
        if (!same_figure(figure, (had.*field.table)[c.index()]))
            revision.replace(given.figures[c.index() - 1], figure_text(figure));
    }
    const auto end_of = [&given](int number) {
        return given.figures[static_cast<std::size_t>(number - 1)].end;
    };
    // From four figures to two, "1, 2, 3, 4" loses ", 3, 4": the cut starts at the end of the
    // second figure, so the separators go too. It needs a `count` of at least 1. The loop above
    // edits only figures before the cut, so the spans don't overlap.
    if (count < had_count) revision.replace({end_of(count), end_of(had_count)}, "");
    // From two figures to four, ", c3, c4" goes in right after the second figure, ahead of
    // whatever follows it on the line.
    if (count > had_count)
        revision.replace({end_of(had_count), end_of(had_count)},
                         ", " + list_text(inputs, field, had_count + 1));
}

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
        // Results are left out, since they are calculated from the inputs.
        if (!field.input()) continue;
        name(field.name);
        text.append(figure, write_figure_text(figure, inputs.*field.member));
        text += '\n';
    }
    // A count with a fraction is kept; a whole one is the lists' length.
    if (inputs.category_count() != static_cast<float>(category_limit(inputs))) {
        // A count of 3.5 differs from any whole limit and gets its line; a count of 3 with three
        // categories gets none.
        name("category_count");
        text.append(figure, write_figure_text(figure, inputs.category_count()));
        text += '\n';
    }
    for (const CategoryField& field : kCategoryFields) {
        if (!field.input()) continue;
        name(field.name);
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

// `file` and `layout` must come from this same `text`, as the spans are applied to it. Names the
// text lacks are appended in the order of the steps below: titles, scalars, count, then lists.
std::string revised_analysis_file_text(std::string_view text, const AnalysisFile& file,
                                       const FileLayout& layout, const AnalysisData& inputs,
                                       const ReportTitles& titles) {
    Revision revision(text, layout);
    for (const TitleField& title : kTitleFields)
        if (titles.*title.text != file.titles.*title.text)
            revision.set(title.key, titles.*title.text);
    for (const ScalarField& field : kScalarFields)
        if (field.input() && !same_figure(inputs.*field.member, file.data.*field.member))
            revision.set(field.name, figure_text(inputs.*field.member));
    // A count is given while the file gives one; else only where it has a fraction.
    const float count = inputs.category_count();
    // Where the file gives a count, going from 3 to 4 rewrites it along with the lists; where it
    // gives none, the longer lists alone carry that change.
    if (revision.given(kCategoryCountName) ? !same_figure(count, file.data.category_count())
                                           : count != static_cast<float>(category_limit(inputs)))
        revision.set(kCategoryCountName, figure_text(count));
    for (const CategoryField& field : kCategoryFields) {
        if (!field.input()) continue;
        if (const GivenName* given = revision.given(field.name)) {
            revise_list(revision, field, *given, file.data, inputs);
        } else {
            // A missing list has no figures to revise one by one, so it is written whole, from
            // category 1.
            revision.add(field.name, list_text(inputs, field, 1));
        }
    }
    return revision.text();
}

}  // namespace merivs
