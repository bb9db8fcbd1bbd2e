#include "batch/csv_records.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "batch/batch_io.h"
#include "batch/csv_input.h"
#include "toolkit/input_error.h"

namespace merivs {

namespace {

// What the header is read in.
constexpr std::size_t kHeaderBlock = 64 * 1024;
// What a pipe holds: a read that brings less found the pipe short of full.
constexpr std::size_t kPipeSize = 64 * 1024;

const char* find(const std::string& text, std::size_t from, std::size_t to, char c) {
    return static_cast<const char*>(std::memchr(text.data() + from, c, to - from));
}

// Just past the line end, outside quotes, of the record that goes on at
// `from` with the quotes as `in_quotes` says, looked for up to `limit`;
// npos where it is not there, `in_quotes` then saying how they stand.
std::size_t record_end(const std::string& text, std::size_t from, std::size_t limit,
                       bool& in_quotes) {
    const std::size_t stop = std::min(limit, text.size());
    for (std::size_t at = from; at < stop; ++at) {
        if (text[at] == '"') {
            in_quotes = !in_quotes;
        } else if (text[at] == '\n' && !in_quotes) {
            return at + 1;
        }
    }
    return std::string::npos;
}

// Sixteen bytes at a time, in the compiler's portable vectors (SSE2 on
// x86-64, NEON on ARM): each lane counts its line feeds, up to 255 blocks
// before a lane could overflow, then the lanes are added up.
using ByteLanes = unsigned char __attribute__((vector_size(16)));

std::ptrdiff_t count_line_feeds(const char* from, const char* to) {
    constexpr std::ptrdiff_t kBlock = sizeof(ByteLanes);
    constexpr std::ptrdiff_t kBlocksPerSum = 255;
    std::ptrdiff_t count = 0;
    while (to - from >= kBlock) {
        const char* const stop = from + std::min((to - from) / kBlock, kBlocksPerSum) * kBlock;
        ByteLanes sums{};
        for (; from != stop; from += kBlock) {
            ByteLanes block;
            std::memcpy(&block, from, sizeof block);
            // A lane that matches compares as all ones: subtracting it adds one.
            sums -= reinterpret_cast<ByteLanes>(block == '\n');
        }
        for (int lane = 0; lane < kBlock; ++lane) count += sums[lane];
    }
    return count + std::count(from, to, '\n');
}

// The separators, line feeds and quotes of a text, in order from where
// it is told to look: a record's plain cells end at them. They are found
// sixteen bytes at a time, each block's as a bit mask that is used up
// from one cell to the next, so a record is looked at once however many
// cells it has.
class Stops {
  public:
    Stops(const char* data, std::size_t size, char separator, std::size_t from)
        : data_(data), size_(size), separator_(separator) {
        look_from(from);
    }

    // Starts again at `from` (at most the size), as after a quoted cell.
    void look_from(std::size_t from) {
        block_ = from;
        ByteLanes bytes;
        if (size_ - from >= kBlock) {
            std::memcpy(&bytes, data_ + from, kBlock);
        } else {
            bytes = last_bytes(data_ + from, size_ - from);
        }
        const auto hits = reinterpret_cast<ByteLanes>(
            (bytes == static_cast<unsigned char>(separator_)) | (bytes == '\n') | (bytes == '"'));
        std::uint64_t halves[2];
        std::memcpy(halves, &hits, sizeof halves);
        stops_ = byte_bits(halves[0]) | byte_bits(halves[1]) << 8;
    }

    // The next stop, or the size of the text where there is none.
    std::size_t next() {
        while (stops_ == 0) {
            if (size_ - block_ <= kBlock) return size_;
            look_from(block_ + kBlock);
        }
        const std::size_t stop = block_ + static_cast<std::size_t>(std::countr_zero(stops_));
        stops_ &= stops_ - 1;
        return stop;
    }

  private:
    static constexpr std::size_t kBlock = sizeof(ByteLanes);

    // The text's last `size` bytes, fewer than a block, then zeros, which
    // are never stops; apart, so that a whole block is loaded straight.
    [[gnu::noinline]] static ByteLanes last_bytes(const char* at, std::size_t size) {
        ByteLanes bytes{};
        std::memcpy(&bytes, at, size);
        return bytes;
    }

    // One bit for each byte of `word` that is all ones, byte i to bit i:
    // the bytes' low bits multiplied into the top byte, with no carries.
    static std::uint32_t byte_bits(std::uint64_t word) {
        if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
        return static_cast<std::uint32_t>(((word & 0x0101010101010101u) * 0x0102040810204080u) >>
                                          56);
    }

    const char* data_;
    std::size_t size_;
    char separator_;
    std::size_t block_ = 0;
    std::uint32_t stops_ = 0;  // bit i: a stop at block_ + i not handed out yet
};

}  // namespace

std::size_t CsvRecords::fill(std::size_t request) {
    if (at_end_) return 0;
    const std::size_t old_size = buffer_.size();
    buffer_.resize(old_size + request);
    const std::size_t got = input_.read(buffer_.data() + old_size, request);
    buffer_.resize(old_size + got);
    last_read_ = got;
    last_request_ = request;
    if (got == 0) at_end_ = true;
    return got;
}

// Looks at the bytes not yet scanned up to `until`, quote by quote, for the
// end of the last whole record: outside quotes a line end ends a record.
void CsvRecords::scan(std::size_t until) {
    const char* const data = buffer_.data();
    const std::size_t limit = std::min(until, buffer_.size());
    while (scanned_ < limit) {
        if (in_quotes_) {
            const char* quote = find(buffer_, scanned_, limit, '"');
            if (!quote) {
                scanned_ = limit;
                return;
            }
            scanned_ = static_cast<std::size_t>(quote - data) + 1;
            in_quotes_ = false;
            continue;
        }
        // A quote looked for and not found is not looked for again.
        const char* quote =
            find(buffer_, std::min(std::max(scanned_, no_quote_until_), limit), limit, '"');
        const std::size_t stop = quote ? static_cast<std::size_t>(quote - data) : limit;
        no_quote_until_ = std::max(no_quote_until_, stop);
        if (const void* end = memrchr(data + scanned_, '\n', stop - scanned_))
            boundary_ = static_cast<std::size_t>(static_cast<const char*>(end) - data) + 1;
        scanned_ = stop;
        if (quote) {
            ++scanned_;
            in_quotes_ = true;
        }
    }
}

void CsvRecords::fail_at_boundary(const char* message) const {
    const auto line = line_ + count_line_feeds(buffer_.data(), buffer_.data() + boundary_);
    throw InputError(static_cast<int>(line), message);
}

bool CsvRecords::header(std::string& record) {
    std::size_t end = 0;  // just past the header's line end, 0 while it is not found
    while (end == 0) {
        for (; scanned_ < buffer_.size(); ++scanned_) {
            const char c = buffer_[scanned_];
            if (c == '"') {
                in_quotes_ = !in_quotes_;
            } else if (c == '\n' && !in_quotes_) {
                end = ++scanned_;
                break;
            }
        }
        if (end != 0) break;
        if (scanned_ > kCsvRecordLimit) fail_at_boundary("the header is longer than 1 MiB");
        if (fill(kHeaderBlock) == 0) {
            if (buffer_.empty()) return false;
            if (in_quotes_) fail_at_boundary("a quoted cell is not closed");
            end = buffer_.size();
        }
    }
    record.assign(buffer_, 0, end);
    line_ = 1 + static_cast<int>(std::count(record.begin(), record.end(), '\n'));
    if (!record.empty() && record.back() == '\n') record.pop_back();
    if (!record.empty() && record.back() == '\r') record.pop_back();
    buffer_.erase(0, end);
    boundary_ = scanned_ = no_quote_until_ = 0;
    in_quotes_ = false;
    return true;
}

bool CsvRecords::next(std::string& records, int& first_line, std::size_t target) {
    if (ended_) return false;
    // An error ends the records, but for a record too long, which is passed over.
    ended_ = true;
    if (passing_long_record_) pass_long_record();
    const bool cut = cut_records(records, first_line, target);
    ended_ = !cut;
    return cut;
}

bool CsvRecords::cut_records(std::string& records, int& first_line, std::size_t target) {
    paused_ = false;
    for (;;) {
        // Records that were read ahead (with the header, or after a long
        // record) go out no more than asked for, unless one is longer.
        scan(target);
        if (boundary_ == 0) scan(buffer_.size());
        // Only a record that started in an earlier read can be this long:
        // one read brings a share at most.
        if (buffer_.size() > kCsvRecordLimit) refuse_long_record();
        if (boundary_ > 0 && buffer_.size() >= target) break;
        if (boundary_ > 0 && last_read_ < last_request_) {
            // The last read brought all there was then: the whole rows go on
            // at once rather than wait for more.
            paused_ = last_read_ < kPipeSize;
            break;
        }
        // Enough for a share, or a share more while a record is longer.
        const std::size_t got = fill(buffer_.size() < target ? target - buffer_.size() : target);
        if (got == 0) {
            if (boundary_ < buffer_.size()) {
                if (in_quotes_) fail_at_boundary("a quoted cell is not closed");
                boundary_ = buffer_.size();  // the last record, without a line end
            }
            break;
        }
    }
    if (boundary_ == 0) return false;
    // The records go out in the buffer itself, and the start of the record
    // after them, read already, begins the next buffer: nothing else is copied.
    records.assign(buffer_, boundary_);
    records.swap(buffer_);
    records.resize(boundary_);
    scanned_ -= boundary_;
    no_quote_until_ = std::max(no_quote_until_, boundary_) - boundary_;
    boundary_ = 0;
    first_line = line_;
    line_ += static_cast<int>(count_line_feeds(records.data(), records.data() + records.size()));
    return true;
}

// The buffer starts with a record. Where its line end is not within the
// limit it is refused, and what was read of it dropped, so that the
// records after it can still be cut.
void CsvRecords::refuse_long_record() {
    bool in_quotes = false;
    std::size_t end = record_end(buffer_, 0, kCsvRecordLimit, in_quotes);
    if (end != std::string::npos) return;
    end = record_end(buffer_, kCsvRecordLimit, buffer_.size(), in_quotes);
    const int line = line_;
    const std::size_t dropped = end == std::string::npos ? buffer_.size() : end;
    line_ += static_cast<int>(count_line_feeds(buffer_.data(), buffer_.data() + dropped));
    buffer_.erase(0, dropped);
    boundary_ = scanned_ = no_quote_until_ = 0;
    in_quotes_ = false;
    passing_long_record_ = end == std::string::npos;
    passing_in_quotes_ = in_quotes;
    ended_ = false;
    throw InputError(line, "a row longer than 1 MiB");
}

// Reads on through the rest of a record refused for its length, a block at
// a time, up to its line end.
void CsvRecords::pass_long_record() {
    while (passing_long_record_) {
        if (buffer_.empty() && fill(kHeaderBlock) == 0) break;
        const std::size_t end = record_end(buffer_, 0, buffer_.size(), passing_in_quotes_);
        const std::size_t passed = end == std::string::npos ? buffer_.size() : end;
        line_ += static_cast<int>(count_line_feeds(buffer_.data(), buffer_.data() + passed));
        buffer_.erase(0, passed);
        passing_long_record_ = end == std::string::npos;
    }
    passing_long_record_ = false;
}

int split_record(std::string& text, std::size_t& pos, char separator,
                 std::vector<std::string_view>& cells, int line, CellsBeyond* beyond) {
    cells.clear();
    CellsBeyond all;
    CellsBeyond& passed = beyond ? *beyond : all;
    passed.count = 0;
    passed.text = false;
    const auto keep = [&cells, &passed](const char* start, std::size_t length) {
        if (cells.size() < passed.after) {
            cells.emplace_back(start, length);
            return;
        }
        ++passed.count;
        passed.text = passed.text || !blank_cell({start, length});
    };
    int lines = 0;
    char* const data = text.data();
    const std::size_t size = text.size();
    if (pos < size && data[pos] == '\n') {
        ++pos;
        return 1;
    }
    if (pos + 1 < size && data[pos] == '\r' && data[pos + 1] == '\n') {
        pos += 2;
        return 1;
    }
    Stops stops(data, size, separator, pos);
    std::size_t start = pos;  // of the cell being read
    for (;;) {
        std::size_t stop = stops.next();
        if (stop < size && data[stop] == separator) {
            keep(data + start, stop - start);
            start = stop + 1;
            continue;
        }
        if (stop < size && data[stop] == '"') {
            if (stop != start) {
                pos = stop;
                throw InputError(line + lines,
                                 "a quote inside a cell that does not start with one");
            }
            // A quoted cell, unquoted into its own place: it only shrinks.
            std::size_t read = start + 1;
            std::size_t write = start;
            for (;;) {
                const void* found = std::memchr(data + read, '"', size - read);
                const std::size_t quote =
                    found ? static_cast<std::size_t>(static_cast<const char*>(found) - data) : size;
                lines += static_cast<int>(count_line_feeds(data + read, data + quote));
                if (write != read) std::memmove(data + write, data + read, quote - read);
                write += quote - read;
                read = quote;
                if (read == size) {
                    pos = read;
                    throw InputError(line + lines, "a quoted cell is not closed");
                }
                if (read + 1 < size && data[read + 1] == '"') {
                    data[write++] = '"';
                    read += 2;
                    continue;
                }
                ++read;
                break;
            }
            keep(data + start, write - start);
            if (read < size && data[read] == '\r' && read + 1 < size && data[read + 1] == '\n')
                ++read;
            if (read < size && data[read] != separator && data[read] != '\n') {
                pos = read;
                throw InputError(line + lines, "text after the closing quote of a cell");
            }
            stop = read;
            if (stop < size && data[stop] == separator) {
                start = stop + 1;
                stops.look_from(start);
                continue;
            }
        } else {
            // The record's last cell, without the CR of a CR LF.
            std::size_t end = stop;
            if (end > start && data[end - 1] == '\r') --end;
            keep(data + start, end - start);
        }
        // A line feed or the end of the text.
        if (stop == size) {
            pos = size;
            return lines;
        }
        pos = stop + 1;
        return lines + 1;
    }
}

int skip_record(const std::string& text, std::size_t& pos) {
    int lines = 0;
    bool in_quotes = false;
    for (; pos < text.size(); ++pos) {
        const char c = text[pos];
        if (c == '"') in_quotes = !in_quotes;
        if (c != '\n') continue;
        ++lines;
        if (!in_quotes) {
            ++pos;
            break;
        }
    }
    return lines;
}

}  // namespace merivs
