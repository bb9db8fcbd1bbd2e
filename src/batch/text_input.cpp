/*
 * Passes an input through unchanged, or converts it to UTF-8 when it starts with a UTF-16 byte
 * order mark. The first read calls sniff, which settles the encoding for good and leaves the bytes
 * it looked at in raw_. From then on, read either copies from the source or hands out converted_,
 * which convert refills once it is used up.
 */
#include "batch/text_input.h"

#include <algorithm>

#include "analysis/input_rules.h"
#include "toolkit/utf8.h"

namespace merivs {

namespace {

constexpr std::size_t kBlock = 64 * 1024;

}  // namespace

void TextInput::sniff() {
    // The first two bytes say which it is; a read may bring fewer.
    char first[2];
    std::size_t got = 0;
    while (got < 2) {
        const std::size_t more = source_->read(first + got, 2 - got);
        if (more == 0) break;
        got += more;
    }
    // The mark stays in raw_ with raw_at_ at 0, so convert treats it as an ordinary unit and it
    // comes out as EF BB BF.
    raw_.assign(first, got);
    encoding_ = Encoding::kAsIs;
    if (got == 2 && raw_ == "\xFF\xFE") encoding_ = Encoding::kLittleEndian;
    if (got == 2 && raw_ == "\xFE\xFF") encoding_ = Encoding::kBigEndian;
}

std::size_t TextInput::read(char* buffer, std::size_t size) {
    if (encoding_ == Encoding::kUnknown) sniff();
    if (encoding_ == Encoding::kAsIs) {
        // The bytes read to look at come first.
        if (raw_at_ < raw_.size()) {
            // Gives only the held bytes, even when `size` has room for more; the next call goes to
            // the source.
            const std::size_t count = std::min(size, raw_.size() - raw_at_);
            std::copy_n(raw_.data() + raw_at_, count, buffer);
            raw_at_ += count;
            return count;
        }
        return source_->read(buffer, size);
    }
    if (converted_at_ == converted_.size() && convert(size) == 0) return 0;
    const std::size_t count = std::min(size, converted_.size() - converted_at_);
    std::copy_n(converted_.data() + converted_at_, count, buffer);
    converted_at_ += count;
    return count;
}

// Converts what the next read brings; 0 at the end.
std::size_t TextInput::convert(std::size_t want) {
    converted_.clear();
    converted_at_ = 0;
    // A read may bring just one byte or the first half of a pair, which yields no text yet.
    // Returning 0 then would look like the end of the input, so reading goes on.
    while (converted_.empty()) {
        if (at_end_) return 0;
        // Drops the converted bytes; an odd one left over moves to the front and pairs with the
        // first byte of the next read.
        raw_.erase(0, raw_at_);
        raw_at_ = 0;
        const std::size_t old_size = raw_.size();
        raw_.resize(old_size + std::max(want, kBlock));
        const std::size_t got = source_->read(raw_.data() + old_size, raw_.size() - old_size);
        raw_.resize(old_size + got);
        if (got == 0) {
            // The units still in raw_ are converted below even so: an input that is only a mark
            // gets here with its two bytes waiting. The next call returns 0.
            at_end_ = true;
            if (raw_.size() % 2 != 0)
                throw InputError(line_, "not UTF-16 text: an odd byte at the end");
            if (high_surrogate_ != 0)
                throw InputError(line_, "not UTF-16 text: half a surrogate pair at the end");
        }
        const bool little = encoding_ == Encoding::kLittleEndian;
        for (; raw_at_ + 2 <= raw_.size(); raw_at_ += 2) {
            const auto low = static_cast<unsigned char>(raw_[raw_at_ + (little ? 0 : 1)]);
            const auto high = static_cast<unsigned char>(raw_[raw_at_ + (little ? 1 : 0)]);
            const auto unit = static_cast<char16_t>(low | (high << 8));
            if (high_surrogate_ != 0) {
                if (unit < 0xDC00 || unit > 0xDFFF)
                    throw InputError(line_, "not UTF-16 text: half a surrogate pair");
                // Each half carries ten bits: D83D and DE00 give 0x10000 + 0xF400 + 0x200, which
                // is 0x1F600.
                const char32_t code_point =
                    0x10000 + ((static_cast<char32_t>(high_surrogate_) - 0xD800) << 10) +
                    (static_cast<char32_t>(unit) - 0xDC00);
                high_surrogate_ = 0;
                utf8::append(converted_, code_point);
                continue;
            }
            if (unit >= 0xD800 && unit <= 0xDBFF) {
                high_surrogate_ = unit;
                continue;
            }
            if (unit >= 0xDC00 && unit <= 0xDFFF)
                throw InputError(line_, "not UTF-16 text: half a surrogate pair");
            if (unit < 0x80) {
                converted_ += static_cast<char>(unit);
                line_ += unit == '\n';
            } else {
                utf8::append(converted_, unit);
            }
        }
    }
    return converted_.size();
}

}  // namespace merivs
