#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

namespace merivs {

// Turns the bytes a terminal sends for keys into the program's key texts
// (one character, or a 0 byte and a scan code). Knows the xterm, VT220 and
// Linux console sequences; any other escape sequence is swallowed whole.
// Pure: the caller supplies the bytes and the time they arrived.
class KeyDecoder {
  public:
    static constexpr int kDefaultEscDelayMs = 25;

    explicit KeyDecoder(int esc_delay_ms = kDefaultEscDelayMs) : esc_delay_ms_(esc_delay_ms) {}

    // Bytes that arrived at `now_ms` (any monotonic millisecond clock).
    void feed(std::string_view bytes, std::int64_t now_ms);
    // Lets time pass: an ESC with nothing after it for the delay becomes the
    // ESC key; an unfinished sequence is dropped.
    void expire(std::int64_t now_ms);
    // When expire() will next have something to do, if anything is unfinished.
    std::optional<std::int64_t> pending_deadline() const;

    std::optional<std::string> next_key();
    // Drops decoded keys and any unfinished sequence.
    void clear();

  private:
    enum class State { kGround, kEscape, kCsi, kLinuxFunction, kSs3, kUtf8 };

    void take(unsigned char byte);
    void ground(unsigned char byte);
    void escape(unsigned char byte);
    void csi(unsigned char byte);
    void linux_function(unsigned char byte);
    void ss3(unsigned char byte);
    void utf8(unsigned char byte);
    void finish_csi(unsigned char final_byte);
    void finish_ss3(unsigned char final_byte);
    void start_sequence(State state);
    void emit(std::string key) { keys_.push_back(std::move(key)); }

    int esc_delay_ms_;
    std::deque<std::string> keys_;
    State state_ = State::kGround;
    std::int64_t last_byte_ms_ = 0;
    bool after_cr_ = false;
    // The sequence being read: its first parameter, and whether it carries
    // markers or intermediates that no key of ours uses.
    bool sequence_empty_ = true;
    int first_param_ = 0;
    bool in_first_param_ = true;
    bool foreign_ = false;
    char32_t code_point_ = 0;
    int utf8_left_ = 0;
    int utf8_length_ = 0;
};

}  // namespace merivs
