#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace merivs {

// Writes JSON values onto the end of `out`: indented two blanks per level,
// starting at `depth` levels, or all on one line. Calls must nest properly:
// a key() before every value inside an object.
class JsonWriter {
  public:
    enum class Layout { kIndented, kOneLine };

    JsonWriter(std::string& out, std::size_t depth, Layout layout)
        : out_(out), depth_(depth), layout_(layout) {}

    void begin_object();
    void end_object();
    void begin_array();
    void end_array();
    void key(std::string_view name);
    // A UTF-8 text; bytes that are not UTF-8 become U+FFFD.
    void string(std::string_view text);
    // A finite float, written so that it reads back to the same float;
    // negative zero as -0.0, so that it stays a floating zero with its sign.
    void number(float value);
    void integer(int value);
    void boolean(bool value);
    void null();
    // The value, or null where there is none.
    void number_or_null(std::optional<float> value);
    void string_or_null(std::optional<std::string_view> text);

  private:
    void before_value();
    void open(char bracket);
    void close(char bracket);
    void new_line();

    std::string& out_;
    const std::size_t depth_;
    const Layout layout_;
    // Per open bracket: whether it holds a value yet.
    std::vector<bool> has_values_;
    bool after_key_ = false;
};

}  // namespace merivs
