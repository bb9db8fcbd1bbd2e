/*
 * Copies rows 2 to 24 onto rows 1 to 23, front to back as the ranges overlap.
 */
#include "toolkit/screen.h"

#include <algorithm>

namespace merivs {

void Screen::scroll_up(Cell blank) {
    auto first = cells_.begin();
    auto last_scrolled = first + kScrollRows * kCols;
    std::copy(first + kCols, last_scrolled, first);
    std::fill(last_scrolled - kCols, last_scrolled, blank);
}

}  // namespace merivs
