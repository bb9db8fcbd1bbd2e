/*
 * Decodes terminal input one byte at a time with a state machine, so a sequence may be split over
 * several feed() calls. Each byte goes through take() to the handler for the current state;
 * finished keys are queued by emit() and fetched in order with next_key(). A lone ESC looks like
 * the start of a sequence until time passes, so the caller must also call expire() once
 * pending_deadline() is reached, or the key stays held back until more input comes.
 */
#include "platform/key_decoder.h"

#include "toolkit/cp437.h"
#include "toolkit/keys.h"

namespace merivs {

namespace {

constexpr unsigned char kEsc = 0x1B;

bool is_final(unsigned char byte) {
    return byte >= 0x40 && byte <= 0x7E;
}
bool is_parameter(unsigned char byte) {
    return byte >= 0x30 && byte <= 0x3F;
}
bool is_intermediate(unsigned char byte) {
    return byte >= 0x20 && byte <= 0x2F;
}

// Cursor and F1..F4 finals shared by CSI and SS3; 0 when the final is no key.
unsigned char scan_for_final(unsigned char final_byte) {
    switch (final_byte) {
        case 'A':
            return keys::kScanUp;
        case 'B':
            return keys::kScanDown;
        case 'C':
            return keys::kScanRight;
        case 'D':
            return keys::kScanLeft;
        case 'H':
            return keys::kScanHome;
        case 'F':
            return keys::kScanEnd;
        case 'P':
            return keys::kScanF1;
        case 'Q':
            return keys::kScanF1 + 1;
        case 'R':
            return keys::kScanF1 + 2;
        case 'S':
            return keys::kScanF1 + 3;
        default:
            return 0;
    }
}

// VT220 "CSI n ~" keys; 0 when n is no key.
unsigned char scan_for_tilde(int n) {
    switch (n) {
        case 1:
        case 7:
            return keys::kScanHome;
        case 2:
            return keys::kScanInsert;
        case 3:
            return keys::kScanDelete;
        case 4:
        case 8:
            return keys::kScanEnd;
        case 5:
            return keys::kScanPageUp;
        case 6:
            return keys::kScanPageDown;
        case 23:
            return keys::kScanF11;
        case 24:
            return keys::kScanF12;
        default:
            break;
    }
    // F1..F5 are 11..15 and F6..F10 are 17..21: the numbering skips 16.
    if (n >= 11 && n <= 15) return static_cast<unsigned char>(keys::kScanF1 + n - 11);
    if (n >= 17 && n <= 21) return static_cast<unsigned char>(keys::kScanF1 + 5 + n - 17);
    return 0;
}

}  // namespace

void KeyDecoder::feed(std::string_view bytes, std::int64_t now_ms) {
    // Time passes before the bytes count. With a delay of 25, ESC at 100 and `[` at 130 give the
    // ESC key and a plain `[`, while `[` at 110 continues a sequence.
    expire(now_ms);
    for (char c : bytes) {
        last_byte_ms_ = now_ms;
        take(static_cast<unsigned char>(c));
    }
}

void KeyDecoder::expire(std::int64_t now_ms) {
    const auto deadline = pending_deadline();
    if (!deadline || now_ms < *deadline) return;
    if (state_ == State::kEscape) emit(keys::kEscape);
    state_ = State::kGround;
}

std::optional<std::int64_t> KeyDecoder::pending_deadline() const {
    // A half-read character has no deadline: it waits for its remaining bytes however late they
    // come.
    if (state_ == State::kGround || state_ == State::kUtf8) return std::nullopt;
    return last_byte_ms_ + esc_delay_ms_;
}

std::optional<std::string> KeyDecoder::next_key() {
    if (keys_.empty()) return std::nullopt;
    std::string key = std::move(keys_.front());
    keys_.pop_front();
    return key;
}

// The sequence and character fields may keep old values, since they are set again when their state
// is entered.
void KeyDecoder::clear() {
    keys_.clear();
    state_ = State::kGround;
    after_cr_ = false;
}

void KeyDecoder::take(unsigned char byte) {
    const bool after_cr = after_cr_;
    after_cr_ = false;
    switch (state_) {
        case State::kGround:
            // A CR LF pair (a pasted line end) is one ENTER.
            if (byte == '\n' && after_cr) return;
            ground(byte);
            break;
        case State::kEscape:
            escape(byte);
            break;
        case State::kCsi:
            csi(byte);
            break;
        case State::kLinuxFunction:
            linux_function(byte);
            break;
        case State::kSs3:
            ss3(byte);
            break;
        case State::kUtf8:
            utf8(byte);
            break;
    }
}

void KeyDecoder::ground(unsigned char byte) {
    if (byte == kEsc) {
        state_ = State::kEscape;
    } else if (byte == '\r' || byte == '\n') {
        emit(keys::kEnter);
        after_cr_ = byte == '\r';
    } else if (byte == 127 || byte == 8) {
        emit(keys::kBackspace);
    } else if (byte == 0) {
        // Ctrl+@, which the PC keyboard reports as an extended key.
        emit(keys::extended(3));
    } else if (byte < 0x80) {
        emit(std::string(1, static_cast<char>(byte)));
    } else if (byte >= 0xC2 && byte <= 0xF4) {
        // Lead bytes C2..F4 tell the length; the high bytes outside this range cannot start valid
        // UTF-8 and are dropped. E2 gives length 3, two bytes to come and, masked with 0F, the
        // first bits 2.
        utf8_length_ = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : 2;
        utf8_left_ = utf8_length_ - 1;
        code_point_ = byte & (0x7F >> utf8_length_);
        state_ = State::kUtf8;
    }
}

void KeyDecoder::escape(unsigned char byte) {
    if (byte == '[') {
        start_sequence(State::kCsi);
    } else if (byte == 'O') {
        start_sequence(State::kSs3);
    } else if (byte == kEsc) {
        // The state stays kEscape: the first ESC was a key, the second may still open a sequence.
        emit(keys::kEscape);
    } else if (byte >= 0x20 && byte <= 0x7E) {
        // A two-byte escape sequence such as Alt with a letter: no key of ours.
        state_ = State::kGround;
    } else {
        // No sequence goes on with this byte, so ESC was a key by itself: ESC CR gives ESC, then
        // ENTER.
        emit(keys::kEscape);
        state_ = State::kGround;
        ground(byte);
    }
}

void KeyDecoder::start_sequence(State state) {
    state_ = state;
    sequence_empty_ = true;
    first_param_ = 0;
    in_first_param_ = true;
    foreign_ = false;
}

void KeyDecoder::csi(unsigned char byte) {
    const bool first_byte = sequence_empty_;
    sequence_empty_ = false;
    // The Linux console sends F1..F5 as ESC [ [ A to E; a `[` later in the sequence is an ordinary
    // final byte.
    if (byte == '[' && first_byte) {
        state_ = State::kLinuxFunction;
    } else if (byte >= '0' && byte <= '9') {
        // The limit keeps the number at 9999 or less, so a long run of digits cannot overflow;
        // later parameters, such as modifiers, are skipped.
        if (in_first_param_ && first_param_ < 1000) first_param_ = first_param_ * 10 + (byte - '0');
    } else if (byte == ';') {
        in_first_param_ = false;
    } else if (is_parameter(byte) || is_intermediate(byte)) {
        // Keep reading up to the final byte, so that the rest does not come out as typed
        // characters.
        foreign_ = true;
    } else if (is_final(byte)) {
        finish_csi(byte);
    } else {
        // A control or non-ASCII byte cuts the sequence short: drop what came
        // before and read the byte afresh.
        state_ = State::kGround;
        ground(byte);
    }
}

void KeyDecoder::finish_csi(unsigned char final_byte) {
    state_ = State::kGround;
    if (foreign_) return;
    const unsigned char scan =
        final_byte == '~' ? scan_for_tilde(first_param_) : scan_for_final(final_byte);
    // Modified F1..F4 come as CSI 1;m P..S; any other number there is no key.
    const bool function_key = final_byte >= 'P' && final_byte <= 'S';
    // CSI 24;80R, a cursor position report, stops here instead of becoming F3. An omitted
    // parameter counts as 0 and passes.
    if (function_key && first_param_ > 1) return;
    if (scan != 0) emit(keys::extended(scan));
}

void KeyDecoder::linux_function(unsigned char byte) {
    state_ = State::kGround;
    if (byte >= 'A' && byte <= 'E') {
        emit(keys::extended(static_cast<unsigned char>(keys::kScanF1 + byte - 'A')));
    } else if (!is_final(byte)) {
        ground(byte);
    }
}

void KeyDecoder::ss3(unsigned char byte) {
    if (is_parameter(byte)) {
        // Digits and `;` can carry modifiers here and are ignored: ESC O 5 P is still F1.
        if (byte != ';' && !(byte >= '0' && byte <= '9')) foreign_ = true;
    } else if (is_final(byte)) {
        finish_ss3(byte);
    } else {
        state_ = State::kGround;
        ground(byte);
    }
}

void KeyDecoder::finish_ss3(unsigned char final_byte) {
    state_ = State::kGround;
    if (foreign_) return;
    const unsigned char scan = scan_for_final(final_byte);
    if (scan != 0) emit(keys::extended(scan));
}

void KeyDecoder::utf8(unsigned char byte) {
    // The character was cut short: its bytes are dropped and this one is read afresh, so C3
    // followed by A gives A.
    if ((byte & 0xC0) != 0x80) {
        state_ = State::kGround;
        ground(byte);
        return;
    }
    code_point_ = (code_point_ << 6) | (byte & 0x3F);
    if (--utf8_left_ > 0) return;
    state_ = State::kGround;
    // Smallest code point for each length, to refuse longer spellings: E0 80 AF would be 2F, below
    // 800. The range D800..DFFF is reserved for surrogates.
    constexpr char32_t kShortest[] = {0, 0, 0x80, 0x800, 0x10000};
    const bool valid = code_point_ >= kShortest[utf8_length_] && code_point_ <= 0x10FFFF &&
                       !(code_point_ >= 0xD800 && code_point_ <= 0xDFFF);
    if (!valid) return;
    // A typed glyph whose code is a control code (the note sign is 13) must
    // not act as that key; a character the code page lacks is typed as `?`,
    // as the reports show it.
    const auto code = cp437::from_unicode(code_point_);
    if (!code) {
        emit("?");
    } else if (*code >= 0x20 && *code != 0x7F) {
        emit(std::string(1, static_cast<char>(*code)));
    }
}

}  // namespace merivs
