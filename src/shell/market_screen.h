#pragma once

#include <cstddef>
#include <functional>

namespace merivs {

class Console;
class MarketTable;
struct UserColors;

// Opens one row's analysis at the main menu, and returns once the user
// leaves it there, the row holding any figures changed.
using OpenMarketRow = std::function<void(std::size_t row)>;

// The market screen: every row of `table` in a list that the user sorts,
// searches and filters, opening a row on ENTER. Returns when the user
// leaves with X or ESC; the user pair is left set.
void run_market_screen(Console& console, const UserColors& colors, MarketTable& table,
                       const OpenMarketRow& open_row);

}  // namespace merivs
