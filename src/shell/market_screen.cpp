/*
 * Runs the market list as a loop: paint the whole screen, wait for a key, run the command bound to
 * it, and go on until a command returns false. Commands change the state and leave it to the next
 * pass to show the list again. The view holds the order and the filter and turns a place in the
 * list into a row of the table; the bar and the top of the window are places, while figures and
 * texts are fetched by row. The bar is set in move_to alone, which keeps it inside both the list
 * and the window.
 */
#include "shell/market_screen.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "analysis/figure_fields.h"
#include "reports/growth_distribution.h"
#include "reports/svg_document.h"
#include "shell/market_columns.h"
#include "shell/market_layout.h"
#include "shell/market_summary.h"
#include "shell/market_table.h"
#include "shell/market_view.h"
#include "toolkit/console.h"
#include "toolkit/cp437.h"
#include "toolkit/highlight_bar.h"
#include "toolkit/keys.h"
#include "toolkit/line_editor.h"
#include "toolkit/panel.h"
#include "toolkit/user_colors.h"

namespace merivs {

namespace {

constexpr unsigned char kAscendingMark = 24;
constexpr unsigned char kDescendingMark = 25;

// Already code page 437, so it goes to put_cut unconverted. The blank after each pair of arrows
// also ends the hex escape: without it the "c" of "column" would be read as a further digit.
constexpr std::string_view kKeyLine =
    "\x18\x19 move  \x1b\x1a column  S sort  / find  F filter  H summary  ENTER open  X exit";

// The columns of one list row, each at its place.
constexpr std::array<int, market::kColumns.size()> column_starts() {
    // Starting at 3, "Company" takes 17 cells and a blank, so "Growth" starts at 21 and "Textbk"
    // at 29.
    std::array<int, market::kColumns.size()> starts{};
    int col = market::kTextCol;
    for (std::size_t i = 0; i < market::kColumns.size(); ++i) {
        starts[i] = col;
        col += market::kColumns[i].width + 1;
    }
    // The loop adds a blank after the last column too, which is taken off here: 68 cells of
    // columns and 7 blanks between them make 75, and 79 - 1 equals 3 + 75. A width changed on its
    // own reaches the throw, which stops the build because the array below is constexpr.
    if (col - 1 != market::kTextCol + market::kTextWidth)
        throw "the columns fill the panel's interior";
    return starts;
}
constexpr auto kColumnStarts = column_starts();

// Holds the console, colours, table and callback by reference, so all four must outlive it.
// Between commands top_ <= bar_ < top_ + kListRows holds, and draw relies on it to place the bar
// on the screen.
class MarketScreen {
  public:
    MarketScreen(Console& console, const UserColors& colors, MarketTable& table,
                 const OpenMarketRow& open_row)
        : console_(console), colors_(colors), table_(table), view_(table), open_row_(open_row) {}

    void run();

  private:
    struct Key {
        // Refers to a string held elsewhere, which must live as long as the table of keys.
        const std::string& key;  // a letter in capitals stands for both cases
        // False when the screen is to be left.
        bool (MarketScreen::*command)();
    };

    void draw();
    void draw_title();
    void draw_headings();
    void draw_row(int screen_row, std::size_t row);
    void draw_footer();
    // The row's cell in a column, as shown: cut to the column's width.
    std::string cell_text(std::size_t row, const market::Column& column) const;
    // A reply typed on the key line, within it, UTF-8; empty when none was given.
    std::string ask(std::string_view prompt);
    void move_to(std::size_t place);

    bool up() { return step(-1); }
    bool down() { return step(+1); }
    bool page_up() { return step(-market::kListRows); }
    bool page_down() { return step(market::kListRows); }
    bool home();
    bool end();
    bool step(long by);
    bool column_left();
    bool column_right();
    bool sort();
    bool find();
    bool filter();
    bool summary();
    bool open();
    bool leave() { return false; }

    static const std::array<Key, 15> kKeys;

    Console& console_;
    const UserColors& colors_;
    MarketTable& table_;
    MarketView view_;
    const OpenMarketRow& open_row_;
    std::size_t bar_ = 0;  // the place of the bar among the rows listed
    std::size_t top_ = 0;  // the place shown on the first list row
    // The column whose heading is lit, and the one that S and F act on.
    std::size_t column_ = market::kGrowthColumn;
    // Shown in the footer in place of the bar's row until the next bound key; UTF-8, as it may
    // quote what was typed.
    std::string notice_;
    // Kept so that an empty reply to the search prompt looks for the same text again.
    std::string last_search_;
};

const std::string kSortKey = "S";
const std::string kFindKey = "/";
const std::string kFilterKey = "F";
const std::string kSummaryKey = "H";
const std::string kLeaveKey = "X";

const std::array<MarketScreen::Key, 15> MarketScreen::kKeys{{
    {keys::kUp, &MarketScreen::up},
    {keys::kDown, &MarketScreen::down},
    {keys::kPageUp, &MarketScreen::page_up},
    {keys::kPageDown, &MarketScreen::page_down},
    {keys::kHome, &MarketScreen::home},
    {keys::kEnd, &MarketScreen::end},
    {keys::kLeft, &MarketScreen::column_left},
    {keys::kRight, &MarketScreen::column_right},
    {kSortKey, &MarketScreen::sort},
    {kFindKey, &MarketScreen::find},
    {kFilterKey, &MarketScreen::filter},
    {kSummaryKey, &MarketScreen::summary},
    {keys::kEnter, &MarketScreen::open},
    {kLeaveKey, &MarketScreen::leave},
    {keys::kEscape, &MarketScreen::leave},
}};

// An unbound key only repaints, so a notice stays up until a key that does something is pressed.
void MarketScreen::run() {
    for (;;) {
        draw();
        const std::string key = console_.wait_key();
        // Plain keys are raised to capitals, so "s" and "S" both match kSortKey; an extended key
        // is compared as it came.
        const std::string text = keys::is_extended(key) ? key : keys::upper(key);
        const auto binding = std::find_if(kKeys.begin(), kKeys.end(),
                                          [&](const Key& bound) { return bound.key == text; });
        if (binding == kKeys.end()) continue;
        // Cleared before the command runs, not after, so that a notice the command sets survives
        // to the next draw.
        notice_.clear();
        if (!(this->*binding->command)()) return;
    }
}

void MarketScreen::draw() {
    console_.set_color(colors_.pair());
    console_.clear_screen();
    draw_title();
    draw_user_panel(console_, colors_, market::kPanel);
    console_.set_color(kPanelFace);
    draw_headings();
    // The rows from top_ to the end of the list, at most the 16 that fit: with 20 listed and top_
    // at 10, ten are drawn. The inner min keeps the unsigned subtraction from wrapping should top_
    // lie beyond the list.
    const std::size_t shown =
        std::min<std::size_t>(view_.count() - std::min(top_, view_.count()), market::kListRows);
    for (std::size_t i = 0; i < shown; ++i)
        draw_row(market::kFirstListRow + static_cast<int>(i), view_.row_at(top_ + i));
    draw_footer();
    if (view_.count() != 0)
        highlight_run(console_,
                      {.left_col = market::kTextCol,
                       .row = market::kFirstListRow + static_cast<int>(bar_ - top_),
                       .span = market::kTextWidth - 1},
                      kPanelFace, kHighlightBar);
    // The panel's colours end here. The user pair set now is also the one left behind when the
    // next key leaves the screen.
    console_.set_color(colors_.pair());
    market::put_cut(console_, market::kKeyRow, 1, kKeyLine, 80);
}

// Needs at least one source, as front() is taken unchecked. Three sources under a filter give a
// title like "a.csv and 2 more: 10 of 50 rows with Growth > 0.1", the condition quoted as it was
// typed. The median is added only if the view has one.
void MarketScreen::draw_title() {
    const std::vector<std::string>& sources = table_.sources();
    std::string title = sources.front();
    if (sources.size() > 1) title += " and " + std::to_string(sources.size() - 1) + " more";
    title += ": ";
    if (view_.filter_column()) {
        const market::Column& column = market::kColumns[*view_.filter_column()];
        title += std::to_string(view_.count()) + " of " + std::to_string(table_.size()) +
                 " rows with " + std::string(column.heading) + " " + view_.condition().typed;
    } else {
        title += std::to_string(table_.size()) + (table_.size() == 1 ? " row" : " rows");
    }
    if (const std::optional<double> median = view_.median_growth())
        title += ", median " + std::string(market::kGrowthWords) + " " + chart_figure(*median);
    market::put_cut(console_, market::kTitleRow, 1, cp437::text_from_utf8(title), 80);
}

void MarketScreen::draw_headings() {
    for (std::size_t i = 0; i < market::kColumns.size(); ++i) {
        const market::Column& column = market::kColumns[i];
        std::string heading(column.heading);
        // The mark takes one more cell, so a heading must be shorter than its column: the resize
        // below would drop the mark without a sign. "Growth" with its mark just fills 7.
        if (view_.sorted_column() == i)
            heading += static_cast<char>(view_.descending() ? kDescendingMark : kAscendingMark);
        heading.resize(static_cast<std::size_t>(column.width), ' ');
        // Moves the trailing blanks to the front to line the heading up with its figures: "Tax  "
        // in 5 cells becomes "  Tax".
        if (column.kind == market::ColumnKind::kFigure)
            std::rotate(
                heading.begin(),
                heading.begin() + static_cast<std::ptrdiff_t>(heading.find_last_not_of(' ') + 1),
                heading.end());
        console_.set_color(i == column_ ? kHighlightBar : kPanelFace);
        market::put_cut(console_, market::kHeadingRow, kColumnStarts[i], heading, column.width);
    }
    console_.set_color(kPanelFace);
}

// Names and errors come back at full length, and put_cut shortens them when they are drawn. A
// figure is padded on the left so that the right edges line up; one the row lacks gives an empty
// text, which leaves the cell blank.
std::string MarketScreen::cell_text(std::size_t row, const market::Column& column) const {
    const auto width = static_cast<std::size_t>(column.width);
    switch (column.kind) {
        case market::ColumnKind::kName:
            return cp437::text_from_utf8(table_.name(row));
        case market::ColumnKind::kError:
            return cp437::text_from_utf8(table_.error(row));
        case market::ColumnKind::kFigure:
            break;
    }
    const std::optional<float> figure = table_.figure(row, column.figure);
    if (!figure) return {};
    std::string text = report_text(column.picture, *figure);
    if (text.size() < width) text.insert(0, width - text.size(), ' ');
    return text;
}

void MarketScreen::draw_row(int screen_row, std::size_t row) {
    for (std::size_t i = 0; i < market::kColumns.size(); ++i)
        market::put_cut(console_, screen_row, kColumnStarts[i], cell_text(row, market::kColumns[i]),
                        market::kColumns[i].width);
}

// A notice goes before the row's place. With an empty list there is no row to ask for, so the
// footer stays blank unless there is a notice.
void MarketScreen::draw_footer() {
    std::string footer = notice_;
    if (footer.empty() && view_.count() != 0) {
        const std::size_t row = view_.row_at(bar_);
        footer = table_.place(row);
        if (!table_.computed(row)) footer += ": " + std::string(table_.error(row));
    }
    market::put_cut(console_, market::kFooterRow, market::kTextCol, cp437::text_from_utf8(footer),
                    market::kTextWidth);
}

// The key line is blanked first, so that none of it shows behind the prompt and the reply. It
// comes back with the next draw.
std::string MarketScreen::ask(std::string_view prompt) {
    console_.set_color(colors_.pair());
    console_.locate(market::kKeyRow, 1);
    console_.put_run(std::string(80, ' '));
    console_.locate(market::kKeyRow, 1);
    console_.put_run(prompt);
    return LineEditor(console_, TextKind::kUtf8, LineRoom::kOneRow).edit();
}

// Clamps the place to the list, then scrolls no further than needed to show it. With 16 rows and
// top_ at 0, place 15 leaves the window alone and place 16 moves top_ to 1. An empty list puts
// both at 0.
void MarketScreen::move_to(std::size_t place) {
    bar_ = std::min(place, view_.count() == 0 ? 0 : view_.count() - 1);
    const auto rows = static_cast<std::size_t>(market::kListRows);
    if (bar_ < top_) top_ = bar_;
    if (bar_ >= top_ + rows) top_ = bar_ + 1 - rows;
}

// Worked out signed, since an unsigned place would wrap above the first row: a page up from place
// 3 gives -13, which becomes 0. Steps past the end are left to move_to.
bool MarketScreen::step(long by) {
    const auto place = static_cast<long>(bar_) + by;
    move_to(static_cast<std::size_t>(std::max(place, 0L)));
    return true;
}

bool MarketScreen::home() {
    move_to(0);
    return true;
}

// One past the last place, which move_to brings back to the last, or to 0 in an empty list.
bool MarketScreen::end() {
    move_to(view_.count());
    return true;
}

bool MarketScreen::column_left() {
    // The size is added before the 1 is taken off so that the unsigned value can't wrap below
    // zero: from column 0 this gives 7, the last.
    column_ = (column_ + market::kColumns.size() - 1) % market::kColumns.size();
    return true;
}

bool MarketScreen::column_right() {
    column_ = (column_ + 1) % market::kColumns.size();
    return true;
}

bool MarketScreen::sort() {
    // Again on the same column: the other way. The bar goes to the top of the new order.
    view_.sort(column_, view_.sorted_column() == column_ && !view_.descending());
    top_ = 0;
    move_to(0);
    return true;
}

bool MarketScreen::find() {
    const std::string text = ask("Find the name holding: ");
    // Remembered even when the list is empty, so the text is ready for a later search.
    if (!text.empty()) last_search_ = text;
    if (last_search_.empty() || view_.count() == 0) return true;
    if (const std::optional<std::size_t> place = view_.find_name(last_search_, bar_))
        move_to(*place);
    else
        notice_ = "No name listed holds \"" + last_search_ + "\"";
    return true;
}

// F works as a switch: with a filter on, it takes it off without asking; otherwise it asks for a
// condition on the lit column.
bool MarketScreen::filter() {
    if (view_.filter_column()) {
        // The table row is noted before the filter goes, because places shift once all rows are
        // listed again. It is none when the filter had left no rows, and then the bar goes to the
        // top.
        const std::optional<std::size_t> row =
            view_.count() == 0 ? std::nullopt : std::optional(view_.row_at(bar_));
        view_.clear_filter();
        // With the window back at the top, a row found at place 40 ends up on the last list row,
        // top_ being 25.
        top_ = 0;
        move_to(row ? view_.place_of(*row).value_or(0) : 0);
        return true;
    }
    const market::Column& column = market::kColumns[column_];
    const bool figures = column.kind == market::ColumnKind::kFigure;
    const std::string typed = ask("Keep the rows whose " + std::string(column.heading) +
                                  (figures ? " is (> 0.1, < 0, between 0.05 0.2): " : " holds: "));
    if (typed.empty()) return true;
    std::optional<MarketCondition> condition = parse_market_condition(column_, typed);
    // The view is left as it was, and the typed text is quoted in the notice.
    if (!condition) {
        notice_ =
            "\"" + typed + "\" is not a condition: > FIGURE, < FIGURE or between FIGURE FIGURE";
        return true;
    }
    view_.filter(column_, std::move(*condition));
    top_ = 0;
    move_to(0);
    return true;
}

// Only the rows' growth rates as the view gathers them go to the summary, which waits for its own
// key; the next draw paints over it.
bool MarketScreen::summary() {
    GrowthDistribution distribution;
    view_.gather_growth(distribution);
    show_growth_summary(console_, colors_, distribution);
    return true;
}

bool MarketScreen::open() {
    if (view_.count() == 0) return true;
    // A table row rather than a place, as the callback knows nothing of the view's order.
    const std::size_t row = view_.row_at(bar_);
    if (!table_.computed(row)) {
        notice_ = table_.place(row) + " has no results to open: " + std::string(table_.error(row));
        return true;
    }
    // The callback may change the row's figures, so the view is told afterwards; told earlier, it
    // would still see the old ones.
    open_row_(row);
    view_.row_changed();
    return true;
}

}  // namespace

// The order, the filter and the last search live in this object and end with the call; changes
// made to the table stay.
void run_market_screen(Console& console, const UserColors& colors, MarketTable& table,
                       const OpenMarketRow& open_row) {
    MarketScreen(console, colors, table, open_row).run();
}

}  // namespace merivs
