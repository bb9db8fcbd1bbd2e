#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace merivs {

// Text laid out by the console's rules (the fit rule of put_text, the wait
// after the last column, tab_to, CR and LF breaking the line) on rows of a
// given width that never run out and never scroll: a page drawn this way
// keeps every character it is given. Positions are 1-based.
class TextPage {
  public:
    explicit TextPage(int width) : width_(width) {}

    // An omitted coordinate keeps its value.
    void locate(std::optional<int> row, std::optional<int> col);
    void put_text(std::string_view text);
    void put_run(std::string_view text);
    void line_break();
    void tab_to(int col);

    // The last row anything was written on; 0 while nothing was.
    int rows_used() const { return static_cast<int>(rows_.size()); }
    // The characters of row `row`, blanks where nothing was written, code 0 read as a blank.
    std::string row(int row) const;

  private:
    void put_char(char c);

    int width_;
    int row_ = 1;
    int col_ = 1;  // width + 1 while the cursor waits after the last column
    std::vector<std::string> rows_;
};

}  // namespace merivs
