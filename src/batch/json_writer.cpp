/*
 * Builds JSON text piece by piece and places the commas, line breaks and indentation itself. Each
 * value passes through before_value, which looks at has_values_, one flag per open object or
 * array, to see whether a comma is due. key sets after_key_ so that the value after it stays on
 * the same line. Callers must pair each begin with its end and follow each key with a value, as
 * nothing here checks it.
 */
#include "batch/json_writer.h"

#include <array>
#include <cstdio>

#include "batch/figure_text.h"
#include "toolkit/utf8.h"

namespace merivs {

namespace {
constexpr char32_t kReplacementCharacter = 0xFFFD;
}  // namespace

void JsonWriter::new_line() {
    text_ += '\n';
    // Two blanks for each bracket still open.
    text_.append(2 * has_values_.size(), ' ');
}

void JsonWriter::before_value() {
    if (after_key_) {
        after_key_ = false;
        return;
    }
    // At the top level there is no bracket to separate values in, so nothing is added.
    if (!has_values_.empty()) {
        if (has_values_.back()) text_ += ',';
        has_values_.back() = true;
        new_line();
    }
}

void JsonWriter::open(char bracket) {
    before_value();
    text_ += bracket;
    has_values_.push_back(false);
}

void JsonWriter::close(char bracket) {
    const bool had_values = has_values_.back();
    // Popped before the line break, so the closing bracket stands one level further out than the
    // values. An empty array or object stays on one line, as [] or {}.
    has_values_.pop_back();
    if (had_values) new_line();
    text_ += bracket;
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

void JsonWriter::key(std::string_view name) {
    // The name goes through string, which gives it the comma, the new line and the escapes;
    // after_key_ is set only afterwards, or the name itself would use it up.
    string(name);
    text_ += ": ";
    after_key_ = true;
}

void JsonWriter::string(std::string_view text) {
    before_value();
    text_ += '"';
    for (std::size_t pos = 0; pos < text.size();) {
        // The loop has no step of its own and relies on this call to move `pos`. Bytes that give
        // no code point become U+FFFD, so the output stays valid text.
        const std::optional<char32_t> code_point = utf8::next_code_point(text, pos);
        const char32_t c = code_point.value_or(kReplacementCharacter);
        if (c == '"' || c == '\\') {
            text_ += '\\';
            text_ += static_cast<char>(c);
        } else if (c < 0x20) {
            std::array<char, 8> escape{};
            std::snprintf(escape.data(), escape.size(), "\\u%04x", static_cast<unsigned>(c));
            text_ += escape.data();
        } else {
            utf8::append(text_, c);
        }
    }
    text_ += '"';
}

void JsonWriter::number(float value) {
    before_value();
    text_ += figure_text(value);
}

void JsonWriter::integer(int value) {
    before_value();
    text_ += std::to_string(value);
}

void JsonWriter::boolean(bool value) {
    before_value();
    text_ += value ? "true" : "false";
}

void JsonWriter::null() {
    before_value();
    text_ += "null";
}

std::string JsonWriter::finish() {
    text_ += '\n';
    // Moves the text out, so this must be the last call on the writer.
    return std::move(text_);
}

}  // namespace merivs
