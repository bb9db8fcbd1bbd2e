#pragma once

#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/byte_streams.h"

namespace merivs {

// A tab-separated table with a header row, as the SEC's data sets are
// (UTF-8, LF or CR LF line ends, no quoting), read in blocks of whole lines.
class TabTable {
  public:
    // Reads the header of `input`, named `name` in messages ("num.txt").
    // Throws InputError where there is none, Failure where it cannot be read.
    TabTable(ByteInput& input, std::string name);

    // Where the column called `column` is, counted from 0, or npos.
    std::size_t column(std::string_view column) const;
    // The columns called `columns`, in that order. Throws InputError naming
    // every one the header lacks.
    std::vector<std::size_t> columns(std::span<const std::string_view> columns) const;

    // The next whole lines, about `target` bytes of them; false at the end.
    bool next(std::string& lines, std::size_t target);

    // Reads every line after the header on `threads` threads: each gets
    // blocks of whole lines, and the number of its thread (0 .. threads - 1)
    // to keep what it finds apart. A block that throws InputError gives the
    // line within the block (1 its first); the reading then ends, and the
    // error of the earliest such block is thrown again with the line of the
    // table (the header its first) in its message: "num.txt line 9: ...".
    void read_all(unsigned threads,
                  const std::function<void(std::string_view lines, unsigned thread)>& block);

    const std::string& name() const { return name_; }

  private:
    ByteInput& input_;
    std::string name_;
    std::vector<std::string> header_;
    std::string pending_;  // read, not yet handed out: the start of a line
    bool at_end_ = false;
};

// The line at `at` in `lines` (without its line end); `at` moves past it.
std::string_view next_line(std::string_view lines, std::size_t& at);

// The first `count` cells of `line` into `cells` (fewer where it has fewer);
// the last cell ends at the next tab.
void split_cells(std::string_view line, std::size_t count, std::vector<std::string_view>& cells);

}  // namespace merivs
