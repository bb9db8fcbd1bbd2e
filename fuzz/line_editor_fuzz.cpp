// The line editor under scripted keys, from any start position and prompt:
// the answer never exceeds 255 characters, the cursor and every cell stay on
// the screen with valid colours, and where the line cannot reach row 25 the
// raw line is exactly what a simple model of the editing keys gives.

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

#include "fuzz_check.h"
#include "support/null_devices.h"
#include "toolkit/console.h"
#include "toolkit/failure.h"
#include "toolkit/keys.h"
#include "toolkit/line_editor.h"
#include "toolkit/read_field.h"

namespace {

using merivs::Cell;
using merivs::Screen;
using merivs::fuzz::check;
using merivs::testing::NullFiles;
using merivs::testing::NullPrinter;
namespace keys = merivs::keys;

void check_screen(const Screen& screen) {
    for (int r = 1; r <= Screen::kRows; ++r) {
        for (int c = 1; c <= Screen::kCols; ++c) {
            const Cell& cell = screen.at(r, c);
            check(cell.fg <= 31 && cell.bg <= 15, "cell colours in range");
        }
    }
}

class CheckingDisplay : public merivs::Display {
  public:
    void present(const Screen&, int row, int col, bool) override {
        check(row >= 1 && row <= Screen::kRows && col >= 1 && col <= Screen::kCols,
              "the shown cursor is on the screen");
    }
};

// The scripted keys; once they are used up, ENTER ends every further line
// (an empty answer is never refused, so every read ends).
class ScriptedKeys : public merivs::KeySource {
  public:
    std::string poll_key() override { return {}; }
    std::string wait_key() override {
        if (script.empty()) return keys::kEnter;
        std::string key = std::move(script.front());
        script.pop_front();
        return key;
    }
    void discard_pending() override {}
    std::deque<std::string> script;
};

std::string pick_key(FuzzedDataProvider& in) {
    static const std::string kEditKeys[] = {
        keys::kEnter,         keys::kEscape, keys::kBackspace,   keys::kLeft,   keys::kRight,
        keys::kHome,          keys::kEnd,    keys::kDelete,      keys::kInsert, keys::kUp,
        keys::kDown,          keys::kPageUp, keys::extended(59), "\t",          "\n",
        std::string(1, '\0'),
    };
    switch (in.ConsumeIntegralInRange<int>(0, 3)) {
        case 0:
            return kEditKeys[in.ConsumeIntegralInRange<std::size_t>(0, std::size(kEditKeys) - 1)];
        case 1:
            return std::string(1, static_cast<char>(in.ConsumeIntegral<std::uint8_t>()));
        default: {
            // Mostly printable text, in runs, so long lines are common.
            std::string text(1, static_cast<char>(in.ConsumeIntegralInRange<int>(' ', '~')));
            return text == "," && in.ConsumeBool() ? "a" : text;
        }
    }
}

// The editing keys' meaning, on a line that may grow to `capacity`.
struct LineModel {
    std::size_t capacity;
    std::string text{};
    std::size_t cursor = 0;
    bool done = false;

    void key(const std::string& key) {
        if (keys::is_extended(key)) {
            if (key == keys::kLeft && cursor > 0) --cursor;
            if (key == keys::kRight && cursor < text.size()) ++cursor;
            if (key == keys::kHome) cursor = 0;
            if (key == keys::kEnd) cursor = text.size();
            if (key == keys::kDelete && cursor < text.size()) text.erase(cursor, 1);
            return;
        }
        if (key.size() != 1) return;
        const auto c = static_cast<unsigned char>(key[0]);
        if (c == '\r') {
            done = true;
        } else if (c == 0x1b) {
            text.clear();
            cursor = 0;
        } else if (c == '\b') {
            if (cursor > 0) text.erase(--cursor, 1);
        } else if (c >= ' ' && text.size() < capacity) {
            text.insert(cursor++, 1, static_cast<char>(c));
        }
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    ScriptedKeys keys_in;
    CheckingDisplay display;
    NullPrinter printer;
    NullFiles files;
    merivs::Console console(keys_in, display, printer, files);

    const int row = in.ConsumeIntegralInRange<int>(1, Screen::kRows);
    const int col = in.ConsumeIntegralInRange<int>(1, Screen::kCols);
    console.set_color(in.ConsumeIntegralInRange<int>(0, 31), in.ConsumeIntegralInRange<int>(0, 15));
    console.locate(row, col);
    const std::string prompt = in.ConsumeRandomLengthString(100);
    const bool raw = in.ConsumeBool();
    const bool break_allowed = in.ConsumeBool();
    // A prompt of at most 60 characters from row 22 or above leaves the edit
    // on row 23 or above, where the line can always grow to 255 characters.
    const bool modelled = raw && row <= 22 && prompt.size() <= 60 &&
                          prompt.find_first_of("\r\n") == std::string::npos;

    LineModel model{static_cast<std::size_t>(merivs::LineEditor::kMaxLength)};
    while (in.remaining_bytes() > 0) {
        std::string key = pick_key(in);
        if (key == keys::kCtrlC && !break_allowed) key = "c";
        if (modelled && !model.done) model.key(key);
        keys_in.script.push_back(std::move(key));
    }

    try {
        const std::string answer =
            raw ? read_raw_line(console, prompt) : read_field(console, prompt);
        check(answer.size() <= static_cast<std::size_t>(merivs::LineEditor::kMaxLength),
              "an answer holds at most 255 characters");
        if (modelled) check(answer == model.text, "the raw line is what the keys typed");
    } catch (const merivs::Failure& failure) {
        if (failure.kind() != merivs::Failure::Kind::kBreak) throw;
        check(break_allowed, "only Ctrl+C breaks the line");
    }
    check(console.cursor_row() >= 1 && console.cursor_row() <= Screen::kRows &&
              console.cursor_col() >= 1 && console.cursor_col() <= Screen::kCols,
          "the cursor is on the screen");
    // A cell written out of range would show here as garbage colours.
    check_screen(console.screen());
    return 0;
}
