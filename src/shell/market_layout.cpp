/*
 * Writes a text into a fixed run of cells, one byte a cell; a shorter one is not padded, and
 * `width` must be at least 1.
 */
#include "shell/market_layout.h"

#include <string>

#include "toolkit/console.h"

namespace merivs::market {

void put_cut(Console& console, int row, int col, std::string_view text, int width) {
    const auto room = static_cast<std::size_t>(width);
    console.locate(row, col);
    if (text.size() <= room) {
        console.put_run(text);
        return;
    }
    std::string cut(text.substr(0, room - 1));
    cut += static_cast<char>(kCutMark);
    console.put_run(cut);
}

}  // namespace merivs::market
