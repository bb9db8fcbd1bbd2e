/*
 * Appends JSON text to the caller's string as the calls come, holding no tree of values. Every
 * value passes through before_value(), which places the comma and the line start from two pieces
 * of state: has_values_, a stack with one flag per open bracket, and after_key_, which ties a
 * value to the key before it. The begin and end calls push and pop that stack, so they must pair
 * up.
 */
#include "toolkit/json_writer.h"

#include <array>
#include <cmath>
#include <cstdio>

#include "toolkit/figure_text.h"
#include "toolkit/utf8.h"

namespace merivs {

namespace {

constexpr char32_t kReplacementCharacter = 0xFFFD;

// ASCII that a JSON string holds as it is: neither a control character, a
// quote nor a backslash.
bool needs_no_escape(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 0x20 && byte < 0x80 && c != '"' && c != '\\';
}

}  // namespace

// The indent comes from the stack as it stands now: depth 1 with two brackets open gives six
// blanks.
void JsonWriter::new_line() {
    if (layout_ == Layout::kOneLine) return;
    out_ += '\n';
    out_.append(2 * (depth_ + has_values_.size()), ' ');
}

// A value after a key stays on the key's line, as the key has already placed the comma. Outside
// any bracket nothing is written.
void JsonWriter::before_value() {
    if (after_key_) {
        after_key_ = false;
        return;
    }
    if (!has_values_.empty()) {
        if (has_values_.back()) out_ += ',';
        has_values_.back() = true;
        new_line();
    }
}

void JsonWriter::open(char bracket) {
    before_value();
    out_ += bracket;
    has_values_.push_back(false);
}

// Needs an open bracket, as the stack is read without a check. The pop comes before the new line,
// so the bracket stands one level further out than its values; an empty pair closes on the same
// line, as {}.
void JsonWriter::close(char bracket) {
    const bool had_values = has_values_.back();
    has_values_.pop_back();
    if (had_values) new_line();
    out_ += bracket;
}

void JsonWriter::begin_object() {
    open('{');
}
void JsonWriter::end_object() {
    close('}');
}
void JsonWriter::begin_array() {
    open('[');
}
void JsonWriter::end_array() {
    close(']');
}

// The name goes out as a string value, which gives it the comma and indent; the flag is set only
// afterwards, or the name would use it up itself.
void JsonWriter::key(std::string_view name) {
    string(name);
    out_ += layout_ == Layout::kOneLine ? ":" : ": ";
    after_key_ = true;
}

void JsonWriter::string(std::string_view text) {
    before_value();
    out_ += '"';
    for (std::size_t pos = 0; pos < text.size();) {
        // A run of ASCII that needs no escape goes out as it is, in one piece.
        std::size_t plain_end = pos;
        while (plain_end < text.size() && needs_no_escape(text[plain_end])) ++plain_end;
        out_.append(text, pos, plain_end - pos);
        pos = plain_end;
        if (pos == text.size()) break;
        // The loop relies on this call to move pos past the character, including where it yields
        // no code point.
        const std::optional<char32_t> code_point = utf8::next_code_point(text, pos);
        const char32_t c = code_point.value_or(kReplacementCharacter);
        if (c == '"' || c == '\\') {
            out_ += '\\';
            out_ += static_cast<char>(c);
        } else if (c < 0x20) {
            std::array<char, 8> escape{};
            std::snprintf(escape.data(), escape.size(), "\\u%04x", static_cast<unsigned>(c));
            out_ += escape.data();
        } else {
            utf8::append(out_, c);
        }
    }
    out_ += '"';
}

void JsonWriter::number(float value) {
    before_value();
    // JSON readers take "-0" for the integer 0, which has no sign.
    if (value == 0.0f && std::signbit(value)) {
        out_ += "-0.0";
        return;
    }
    char text[kFigureTextSize];
    out_.append(text, write_figure_text(text, value));
}

void JsonWriter::integer(int value) {
    before_value();
    out_ += std::to_string(value);
}

void JsonWriter::boolean(bool value) {
    before_value();
    out_ += value ? "true" : "false";
}

void JsonWriter::null() {
    before_value();
    out_ += "null";
}

void JsonWriter::number_or_null(std::optional<float> value) {
    if (value) {
        number(*value);
    } else {
        null();
    }
}

void JsonWriter::string_or_null(std::optional<std::string_view> text) {
    if (text) {
        string(*text);
    } else {
        null();
    }
}

}  // namespace merivs
