// Random sequences of console operations with arguments inside and outside
// their ranges. A bad position or colour is Failure("Illegal function call")
// and changes nothing; a good one never fails; the cursor and every cell
// stay on the screen with valid colours whatever happens.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "fuzz_check.h"
#include "support/null_devices.h"
#include "toolkit/console.h"
#include "toolkit/failure.h"

namespace {

using merivs::Cell;
using merivs::Screen;
using merivs::fuzz::check;
using merivs::testing::NullDisplay;
using merivs::testing::NullFiles;
using merivs::testing::NullKeys;
using merivs::testing::NullPrinter;

bool on_screen(int row, int col) {
    return row >= 1 && row <= Screen::kRows && col >= 1 && col <= Screen::kCols;
}

void check_state(const merivs::Console& console) {
    check(on_screen(console.cursor_row(), console.cursor_col()), "the cursor is on the screen");
    check(console.fg() >= 0 && console.fg() <= 31 && console.bg() >= 0 && console.bg() <= 15,
          "current colours in range");
}

// Cells take only the current colours, which are checked after every
// operation, so one look at the end covers them all.
void check_cells(const merivs::Console& console) {
    for (int r = 1; r <= Screen::kRows; ++r) {
        for (int c = 1; c <= Screen::kCols; ++c) {
            const Cell& cell = console.screen().at(r, c);
            check(cell.fg <= 31 && cell.bg <= 15, "cell colours in range");
        }
    }
}

// Mostly in first..last, now and then just outside it or far off.
int argument(FuzzedDataProvider& in, int first, int last) {
    // Five of the eight choices stay in range. For a range starting at 1, case 0 gives -2 to 0.
    // Case 2 may produce any int, including one that happens to be in range, so callers must test
    // the value itself and not assume which case was taken.
    switch (in.ConsumeIntegralInRange<int>(0, 7)) {
        case 0:
            return first - in.ConsumeIntegralInRange<int>(1, 3);
        case 1:
            return last + in.ConsumeIntegralInRange<int>(1, 3);
        case 2:
            return in.ConsumeIntegral<int>();
        default:
            return in.ConsumeIntegralInRange<int>(first, last);
    }
}

std::string some_text(FuzzedDataProvider& in) {
    std::string text = in.ConsumeRandomLengthString(200);
    // The padding costs only a few input bytes, so even a short fuzz input can reach long texts,
    // up to 500 characters in total.
    if (in.ConsumeBool()) text.append(in.ConsumeIntegralInRange<std::size_t>(0, 300), 'x');
    return text;
}

// Holds the cursor and current colours, compared member by member; cell contents are not part of
// it.
struct Snapshot {
    int row, col, fg, bg;
    bool operator==(const Snapshot&) const = default;
};

Snapshot snapshot(const merivs::Console& console) {
    return {console.cursor_row(), console.cursor_col(), console.fg(), console.bg()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    NullKeys keys;
    NullDisplay display;
    NullPrinter printer;
    NullFiles files;
    merivs::Console console(keys, display, printer, files);

    // Once the input runs out, the provider returns the lowest value of each range, so an
    // operation begun on the last bytes still completes with defined arguments.
    while (in.remaining_bytes() > 0) {
        const Snapshot before = snapshot(console);
        // Stays true for operations that take no position or colour, so a Failure from writing
        // text, clearing or breaking a line is reported as a broken invariant.
        bool valid = true;
        try {
            switch (in.ConsumeIntegralInRange<int>(0, 8)) {
                case 0: {
                    std::optional<int> row;
                    std::optional<int> col;
                    if (in.ConsumeBool()) row = argument(in, 1, Screen::kRows);
                    if (in.ConsumeBool()) col = argument(in, 1, Screen::kCols);
                    // Worked out before the call, since locate may throw. An omitted coordinate
                    // counts as good: no row with column kCols + 1 is invalid because of the
                    // column alone, and omitting both is valid.
                    valid = (!row || (*row >= 1 && *row <= Screen::kRows)) &&
                            (!col || (*col >= 1 && *col <= Screen::kCols));
                    console.locate(row, col);
                    break;
                }
                case 1: {
                    const int fg = argument(in, 0, 31);
                    const int bg = argument(in, 0, 15);
                    valid = fg >= 0 && fg <= 31 && bg >= 0 && bg <= 15;
                    console.set_color(fg, bg);
                    break;
                }
                case 2:
                    console.put_text(some_text(in));
                    break;
                case 3:
                    console.put_run(some_text(in));
                    break;
                case 4:
                    console.put_line(some_text(in));
                    break;
                case 5: {
                    const int col = argument(in, 1, Screen::kCols);
                    valid = col >= 1 && col <= Screen::kCols;
                    console.tab_to(col);
                    break;
                }
                case 6:
                    console.clear_screen();
                    break;
                case 7: {
                    const int row = argument(in, 1, Screen::kRows);
                    const int col = argument(in, 1, Screen::kCols);
                    valid = on_screen(row, col);
                    const int code = console.char_at(row, col);
                    // The upper bound also shows that codes above 127 come back as positive
                    // numbers and not as negative chars.
                    check(code >= 1 && code <= 255, "char_at reads a code, 0 as 32");
                    break;
                }
                default:
                    console.line_break();
                    break;
            }
            // Reached only if the operation did not throw, so bad arguments that were accepted are
            // caught here. check aborts instead of throwing, so the handler below cannot swallow
            // its report.
            check(valid, "a bad position or colour fails");
        } catch (const merivs::Failure& failure) {
            // Only Failure is handled; any other exception escapes and ends the run as a crash.
            check(!valid, "a good position or colour never fails");
            check(std::string(failure.what()) == merivs::failure::kIllegalFunctionCall,
                  "the failure is Illegal function call");
            check(snapshot(console) == before, "a failed operation changes nothing");
        }
        // Runs after successes and failures alike, so a bad cursor or colour is found at the
        // operation that caused it.
        check_state(console);
    }
    check_cells(console);
    return 0;
}
