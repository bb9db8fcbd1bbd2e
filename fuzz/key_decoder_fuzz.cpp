// The key decoder under any bytes at any pace, and under streams built from
// known keys, unknown sequences and text, where the keys that come out are
// known in advance. Every key text is one character or a 0 byte and a scan
// code, and no part of an unknown sequence ever comes out as text.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "platform/key_decoder.h"
#include "toolkit/keys.h"

namespace {

using merivs::KeyDecoder;
using merivs::fuzz::check;
namespace keys = merivs::keys;

constexpr int kDelayMs = 25;

bool is_known_scan(unsigned char scan) {
    // Ctrl+@, F1..F10, the cursor block, F11 and F12.
    return scan == 3 || (scan >= 59 && scan <= 68) ||
           (scan >= 71 && scan <= 83 && scan != 74 && scan != 76 && scan != 78) || scan == 133 ||
           scan == 134;
}

void check_key_text(const std::string& key) {
    check(key.size() == 1 || (key.size() == 2 && key[0] == '\0'),
          "a key is one character or a 0 byte and a scan code");
    if (key.size() == 2)
        check(is_known_scan(static_cast<unsigned char>(key[1])), "a known scan code");
    if (key.size() == 1) check(key[0] != '\0', "a one-character key is never 0");
}

std::vector<std::string> drain(KeyDecoder& decoder) {
    std::vector<std::string> out;
    while (auto key = decoder.next_key()) {
        check_key_text(*key);
        out.push_back(*key);
    }
    return out;
}

// Any bytes, fed in random pieces at random times.
void raw_stream(FuzzedDataProvider& in) {
    KeyDecoder decoder(kDelayMs);
    std::int64_t now = 0;
    std::size_t esc_bytes = 0;
    std::size_t esc_keys = 0;
    while (in.remaining_bytes() > 0) {
        now += in.ConsumeIntegralInRange<int>(0, 2 * kDelayMs);
        const std::string piece = in.ConsumeRandomLengthString(16);
        for (char c : piece) esc_bytes += c == '\x1b';
        decoder.feed(piece, now);
        if (in.ConsumeBool()) {
            now += in.ConsumeIntegralInRange<int>(0, 2 * kDelayMs);
            decoder.expire(now);
        }
        if (const auto deadline = decoder.pending_deadline())
            check(*deadline > now, "an unfinished sequence always has its deadline ahead");
        for (const std::string& key : drain(decoder)) esc_keys += key == keys::kEscape;
    }
    decoder.expire(now + kDelayMs);
    check(!decoder.pending_deadline(), "nothing stays unfinished once the delay has passed");
    for (const std::string& key : drain(decoder)) esc_keys += key == keys::kEscape;
    check(esc_keys <= esc_bytes, "every ESC key comes from an ESC byte");
}

struct Token {
    std::string bytes;
    std::vector<std::string> keys;
    bool needs_pause = false;  // a lone ESC: the delay must pass after it
};

const Token kKnownKeys[] = {
    {"\x1b[A", {keys::kUp}},
    {"\x1b[B", {keys::kDown}},
    {"\x1b[C", {keys::kRight}},
    {"\x1b[D", {keys::kLeft}},
    {"\x1b[H", {keys::kHome}},
    {"\x1b[F", {keys::kEnd}},
    {"\x1bOA", {keys::kUp}},
    {"\x1bOB", {keys::kDown}},
    {"\x1bOH", {keys::kHome}},
    {"\x1bOF", {keys::kEnd}},
    {"\x1b[1;5A", {keys::kUp}},
    {"\x1b[1;2D", {keys::kLeft}},
    {"\x1b[2~", {keys::kInsert}},
    {"\x1b[3~", {keys::kDelete}},
    {"\x1b[5~", {keys::kPageUp}},
    {"\x1b[6~", {keys::kPageDown}},
    {"\x1b[5;3~", {keys::kPageUp}},
    {"\x1b[1~", {keys::kHome}},
    {"\x1b[4~", {keys::kEnd}},
    {"\x1b[7~", {keys::kHome}},
    {"\x1b[8~", {keys::kEnd}},
    {"\x1bOP", {keys::extended(59)}},
    {"\x1bOS", {keys::extended(62)}},
    {"\x1b[11~", {keys::extended(59)}},
    {"\x1b[15~", {keys::extended(63)}},
    {"\x1b[17~", {keys::extended(64)}},
    {"\x1b[21~", {keys::extended(68)}},
    {"\x1b[23~", {keys::extended(133)}},
    {"\x1b[24~", {keys::extended(134)}},
    {"\x1b[[A", {keys::extended(59)}},
    {"\x1b[[E", {keys::extended(63)}},
    {"\x1b[1;2P", {keys::extended(59)}},
    {"\r", {keys::kEnter}},
    {"\r\n", {keys::kEnter}},
    {"\x7f", {keys::kBackspace}},
    {"\x03", {keys::kCtrlC}},
    {"\xc3\xa9", {"\x82"}},
    {"\xe2\x96\x88", {"\xdb"}},
    {"\x1b", {keys::kEscape}, true},
};

// Final bytes that end a CSI or SS3 sequence and are no key.
const std::string kForeignFinals = "EGIJKLMNTZ`abcdfhlmnqrtuxyz{|}";

// An escape sequence that names no key, built from the fuzz bytes.
std::string unknown_sequence(FuzzedDataProvider& in) {
    const auto final_byte = [&] {
        return kForeignFinals[in.ConsumeIntegralInRange<std::size_t>(0, kForeignFinals.size() - 1)];
    };
    const auto params = [&] {
        std::string text;
        const int count = in.ConsumeIntegralInRange<int>(0, 3);
        for (int k = 0; k < count; ++k) {
            if (k > 0) text += ';';
            text += std::to_string(in.ConsumeIntegralInRange<int>(0, 1200));
        }
        return text;
    };
    switch (in.ConsumeIntegralInRange<int>(0, 6)) {
        case 0:
            return "\x1b[" + params() + final_byte();
        case 1:
            return "\x1bO" + params() + final_byte();
        case 2: {
            // A private marker turns any sequence into a foreign one.
            const char marker = "<=>?"[in.ConsumeIntegralInRange<int>(0, 3)];
            return std::string("\x1b[") + marker + params() +
                   "ABCDHFPQRS~"[in.ConsumeIntegralInRange<int>(0, 10)];
        }
        case 3: {
            // An intermediate byte does too.
            const char intermediate = static_cast<char>(in.ConsumeIntegralInRange<int>(0x20, 0x2f));
            return "\x1b[" + params() + intermediate +
                   "ABCDHF~"[in.ConsumeIntegralInRange<int>(0, 6)];
        }
        case 4: {
            // "CSI n ~" with a number that is no key.
            static const int kNoKey[] = {0, 9, 10, 16, 22, 25, 26, 99, 200, 201, 1000, 1200};
            return "\x1b[" +
                   std::to_string(
                       kNoKey[in.ConsumeIntegralInRange<std::size_t>(0, std::size(kNoKey) - 1)]) +
                   "~";
        }
        case 5:
            return std::string("\x1b[[") + "FZaz"[in.ConsumeIntegralInRange<int>(0, 3)];
        default: {
            // ESC and one printable byte (Alt and a letter).
            char second = static_cast<char>(in.ConsumeIntegralInRange<int>(0x20, 0x7e));
            if (second == '[' || second == 'O') second = 'x';
            return std::string("\x1b") + second;
        }
    }
}

Token next_token(FuzzedDataProvider& in) {
    switch (in.ConsumeIntegralInRange<int>(0, 2)) {
        case 0: {
            const char c = static_cast<char>(in.ConsumeIntegralInRange<int>(0x20, 0x7e));
            return {std::string(1, c), {std::string(1, c)}};
        }
        case 1:
            return kKnownKeys[in.ConsumeIntegralInRange<std::size_t>(0, std::size(kKnownKeys) - 1)];
        default:
            return {unknown_sequence(in), {}};
    }
}

// Tokens fed byte by byte, each byte within the ESC delay of the one before
// (only a lone ESC is followed by a pause): the keys must be exactly the
// known keys and text of the tokens.
void token_stream(FuzzedDataProvider& in) {
    KeyDecoder decoder(kDelayMs);
    std::int64_t now = 0;
    std::vector<std::string> expected;
    std::vector<std::string> got;
    while (in.remaining_bytes() > 0) {
        const Token token = next_token(in);
        for (char c : token.bytes) {
            now += in.ConsumeIntegralInRange<int>(0, kDelayMs - 1);
            decoder.feed(std::string_view(&c, 1), now);
        }
        if (token.needs_pause) {
            now += kDelayMs + in.ConsumeIntegralInRange<int>(0, kDelayMs);
            decoder.expire(now);
        }
        expected.insert(expected.end(), token.keys.begin(), token.keys.end());
        for (std::string& key : drain(decoder)) got.push_back(std::move(key));
    }
    decoder.expire(now + kDelayMs);
    for (std::string& key : drain(decoder)) got.push_back(std::move(key));
    check(got == expected, "known keys decode exactly and unknown sequences vanish whole");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    if (in.ConsumeBool()) {
        raw_stream(in);
    } else {
        token_stream(in);
    }
    return 0;
}
