#pragma once

#include <array>
#include <cstdint>

namespace merivs {

// One character cell: a code page 437 byte and its colour numbers
// (foreground 0..31, 16..31 blinking; background 0..15).
struct Cell {
    std::uint8_t ch = ' ';
    std::uint8_t fg = 7;
    std::uint8_t bg = 0;

    bool operator==(const Cell&) const = default;
};

// The 80x25 text screen as cells, rows and columns 1-based. It knows
// nothing of cursors or terminals.
class Screen {
  public:
    static constexpr int kRows = 25;
    static constexpr int kCols = 80;
    static constexpr int kScrollRows = 24;  // rows 1..24 scroll; row 25 never does

    Cell& at(int row, int col) { return cells_[index(row, col)]; }
    const Cell& at(int row, int col) const { return cells_[index(row, col)]; }

    void fill(Cell blank) { cells_.fill(blank); }

    // Rows 1..24 move up one; row 24 becomes `blank`.
    void scroll_up(Cell blank);

  private:
    static constexpr std::size_t index(int row, int col) {
        return static_cast<std::size_t>((row - 1) * kCols + (col - 1));
    }
    std::array<Cell, kRows * kCols> cells_{};
};

}  // namespace merivs
