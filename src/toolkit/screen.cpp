#include "toolkit/screen.h"

#include <algorithm>

namespace merivs {

void Screen::scroll_up(Cell blank) {
    auto first = cells_.begin();
    auto last_scrolled = first + kScrollRows * kCols;
    std::copy(first + kCols, last_scrolled, first);
    std::fill(last_scrolled - kCols, last_scrolled, blank);
}

std::string Screen::row_text(int row, int first, int last) const {
    std::string text;
    for (int col = first; col <= last; ++col) text.push_back(static_cast<char>(at(row, col).ch));
    return text;
}

}  // namespace merivs
