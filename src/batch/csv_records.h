#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace merivs {

class ByteInput;

// The longest row a table may have; a row takes a few hundred bytes.
inline constexpr std::size_t kCsvRecordLimit = std::size_t{1} << 20;

// Cuts a CSV stream (RFC 4180) into whole records, a line break inside
// quotes belonging to its cell, without holding more than a few blocks of
// it. Lines are counted from 1, the header's.
class CsvRecords {
  public:
    explicit CsvRecords(ByteInput& input) : input_(input) {}

    // The first record, its line end dropped; false when the input is empty.
    bool header(std::string& record);

    // The next whole records, with their line ends: about `target` bytes of
    // them and at least one, read straight into `records` (whose room is
    // kept for the reading after), and the line the first starts on. False at the
    // end. Throws InputError for a record longer than kCsvRecordLimit with
    // its line end, which the next call passes over, going on after it, or
    // for a quote still open at the end, after which there are no more.
    bool next(std::string& records, int& first_line, std::size_t target);

    // Whether the records next gave are all the input had for now: it came
    // in less than a pipe holds, so its writer is slower than the reading.
    bool paused() const { return paused_; }

    // The line the next record starts on.
    int next_line() const { return line_; }

  private:
    std::size_t fill(std::size_t request);  // the bytes read, 0 at the end
    void scan(std::size_t until);
    bool cut_records(std::string& records, int& first_line, std::size_t target);
    void refuse_long_record();
    void pass_long_record();
    [[noreturn]] void fail_at_boundary(const char* message) const;

    ByteInput& input_;
    std::string buffer_;              // read and not yet handed out
    std::size_t boundary_ = 0;        // the end of the last whole record found
    std::size_t scanned_ = 0;         // bytes looked at for quotes and line ends
    std::size_t no_quote_until_ = 0;  // no quote from `scanned_` up to this
    bool in_quotes_ = false;
    bool at_end_ = false;
    bool paused_ = false;
    bool ended_ = false;  // by the end of the input or an error
    // The rest of a record refused for its length is still to be read past.
    bool passing_long_record_ = false;
    bool passing_in_quotes_ = false;
    std::size_t last_read_ = 0;     // what the last read brought
    std::size_t last_request_ = 0;  // and what it asked for
    int line_ = 1;                  // the line the buffer starts on
};

// The cells of a record beyond the first `after`, which a row has no use
// for: counted and looked at for text, not kept, so that a row of many
// cells takes no more room than the header's.
struct CellsBeyond {
    std::size_t after = static_cast<std::size_t>(-1);
    std::size_t count = 0;
    bool text = false;  // one of them is not blank
};

// Splits one record, which starts at `pos` of `text` on line `line`, into
// cells at each `separator` (a comma, a semicolon or a tab) outside quotes,
// moves `pos` past its line end and returns the line feeds it holds.
// Quoted cells are unquoted in place, so the cells point into `text`. An
// empty line gives no cells. Throws InputError for a misplaced quote, on
// the line it is on, with `pos` where it was found, outside any quotes:
// skip_record then finds the record's end from there. With `beyond`, only
// the first `beyond->after` cells are kept in `cells`.
int split_record(std::string& text, std::size_t& pos, char separator,
                 std::vector<std::string_view>& cells, int line, CellsBeyond* beyond = nullptr);

// Moves `pos`, outside quotes, past the end of its record, quotes counted
// as the records were cut; returns the line feeds passed.
int skip_record(const std::string& text, std::size_t& pos);

}  // namespace merivs
