/*
 * These tests pin down the renderer's output in two ways: exact byte strings for small changes,
 * and replay through a small terminal model whose cells are then compared with the screen. The
 * renderer carries state from one render call to the next, so most tests render a first frame to
 * bring it to a known state and judge what the following call returns. The model keeps its pen,
 * cursor and cells between feeds too. In the random test one renderer and one terminal run side by
 * side for 200 frames, so a cell the renderer wrongly skips stays wrong until a comparison finds
 * it.
 */
#include "platform/frame_renderer.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "toolkit/cp437.h"

namespace merivs {
namespace {

// Just enough of a terminal with autowrap off to replay the renderer's
// output; anything else it is sent fails the test.
class MiniTerminal {
  public:
    // The defaults are also the state after an SGR reset. The pen is a Cell too, but its character
    // is replaced whenever a glyph is stored.
    struct Cell {
        std::uint8_t ch = ' ';
        int fg = -1;  // -1: the terminal's default colour
        bool blink = false;
        int bg = -1;
    };

    // The size given here limits the cursor only. The stored cells keep the screen's size, so a
    // 100-column terminal has no cells past column 80, and a glyph written there fails the test.
    explicit MiniTerminal(int cols = Screen::kCols, int rows = Screen::kRows)
        : cols_(cols), rows_(rows) {}

    // Each branch moves i past the bytes it used. A feed must end on a whole sequence or
    // character, because a cut-off one makes bytes.at throw.
    void feed(std::string_view bytes) {
        for (std::size_t i = 0; i < bytes.size();) {
            const auto byte = static_cast<unsigned char>(bytes[i]);
            if (byte == 0x1b) {
                i = control_sequence(bytes, i);
            } else if (byte == '\r') {
                col = 1;
                ++i;
            } else if (byte == '\n') {
                // The model cannot scroll, so a line feed is accepted only above the last row. It
                // keeps the column, as on a raw terminal.
                EXPECT_LT(row, rows_) << "line feed on the last row scrolls";
                ++row;
                ++i;
            } else {
                i = glyph(bytes, i);
            }
        }
    }

    // Rows and columns count from 1: row 1, column 1 is index 0 and row 2, column 1 is index 80.
    // The range is not checked.
    const Cell& at(int r, int c) const {
        return cells_[static_cast<std::size_t>((r - 1) * 80 + c - 1)];
    }

    int row = 1;
    int col = 1;
    bool cursor_visible = true;

  private:
    // Takes the index of the escape byte and returns the index just after the final byte.
    // "\x1b[5;10H" gives the parameters 5 and 10, then H.
    std::size_t control_sequence(std::string_view bytes, std::size_t i) {
        EXPECT_EQ(bytes.at(i + 1), '[');
        i += 2;
        const bool is_private = i < bytes.size() && bytes[i] == '?';
        if (is_private) ++i;
        // -1 marks an omitted parameter, which must stay distinct from a written 0. There is at
        // least one entry, so a sequence without digits still works.
        std::vector<int> params(1, -1);
        while (i < bytes.size() && (std::isdigit(bytes[i]) || bytes[i] == ';')) {
            if (bytes[i] == ';') {
                params.push_back(-1);
            } else {
                // The max turns the -1 marker into 0 before the first digit counts: for "12" the
                // value goes from -1 to 1 and then to 12.
                params.back() = std::max(params.back(), 0) * 10 + (bytes[i] - '0');
            }
            ++i;
        }
        const char final_byte = bytes.at(i);
        auto param = [&](std::size_t n, int fallback) {
            return n < params.size() && params[n] >= 0 ? params[n] : fallback;
        };
        if (is_private) {
            EXPECT_EQ(param(0, 0), 25);
            EXPECT_TRUE(final_byte == 'h' || final_byte == 'l');
            cursor_visible = final_byte == 'h';
        } else if (final_byte == 'H') {
            // An omitted row or column means 1, so "\x1b[2H" goes to the start of row 2.
            row = param(0, 1);
            col = param(1, 1);
        } else if (final_byte == 'C') {
            col = std::min(col + param(0, 1), cols_);
        } else if (final_byte == 'D') {
            col = std::max(col - param(0, 1), 1);
        } else if (final_byte == 'J') {
            EXPECT_EQ(param(0, 0), 2);
            // Erasing fills with the pen's current background, not the default one, so a colour
            // left over from earlier output would flood the screen. The cursor stays where it is.
            cells_.fill(Cell{' ', pen_.fg, false, pen_.bg});
        } else if (final_byte == 'm') {
            sgr(params);
        } else {
            ADD_FAILURE() << "unexpected sequence ending " << final_byte;
        }
        return i + 1;
    }

    // Codes apply from left to right to a pen that persists, so a leading 0 clears everything
    // before the codes after it set their colours. Attributes not mentioned keep their value.
    void sgr(const std::vector<int>& params) {
        for (std::size_t n = 0; n < params.size(); ++n) {
            const int p = params[n];
            if (p == 0) {
                pen_ = Cell{};
            } else if (p == 5 || p == 25) {
                pen_.blink = p == 5;
            } else if (p >= 30 && p <= 37) {
                pen_.fg = dos_from_ansi(p - 30);
            } else if (p >= 90 && p <= 97) {
                // Bright colours are the basic ones plus 8: 94 is ANSI 4, which is DOS 1, giving
                // 9.
                pen_.fg = dos_from_ansi(p - 90) + 8;
            } else if (p >= 40 && p <= 47) {
                pen_.bg = dos_from_ansi(p - 40);
            } else if ((p == 38 || p == 48) && n + 4 < params.size() && params[n + 1] == 2) {
                // True colour takes five parameters. Skipping four here and one in the loop header
                // lands on the next code, so a foreground and a background can share one sequence.
                const int colour = dos_from_rgb(params[n + 2], params[n + 3], params[n + 4]);
                (p == 38 ? pen_.fg : pen_.bg) = colour;
                n += 4;
            } else {
                ADD_FAILURE() << "unexpected SGR " << p;
            }
        }
    }

    // ANSI keeps red in the lowest bit and blue in the third, DOS the other way round, so 1 and 4
    // swap, as do 3 and 6.
    static int dos_from_ansi(int ansi) {
        constexpr std::array<int, 8> kDos = {0, 4, 2, 6, 1, 5, 3, 7};
        return kDos[static_cast<std::size_t>(ansi)];
    }

    // Maps back to a DOS colour by exact match, so a shade off by one in a single component fails.
    static int dos_from_rgb(int r, int g, int b) {
        const std::array<std::array<int, 3>, 16> vga = {{{0, 0, 0},
                                                         {0, 0, 170},
                                                         {0, 170, 0},
                                                         {0, 170, 170},
                                                         {170, 0, 0},
                                                         {170, 0, 170},
                                                         {170, 85, 0},
                                                         {170, 170, 170},
                                                         {85, 85, 85},
                                                         {85, 85, 255},
                                                         {85, 255, 85},
                                                         {85, 255, 255},
                                                         {255, 85, 85},
                                                         {255, 85, 255},
                                                         {255, 255, 85},
                                                         {255, 255, 255}}};
        for (int i = 0; i < 16; ++i)
            if (vga[static_cast<std::size_t>(i)] == std::array<int, 3>{r, g, b}) return i;
        ADD_FAILURE() << "colour outside the VGA palette";
        return -1;
    }

    std::size_t glyph(std::string_view bytes, std::size_t i) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        // The lead byte gives the length, and each further byte adds six bits: E2 96 88 starts as
        // 2, becomes 0x96 and ends as 0x2588.
        const std::size_t size = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : 3;
        char32_t cp = size == 1 ? lead : size == 2 ? lead & 0x1F : lead & 0x0F;
        for (std::size_t k = 1; k < size; ++k) cp = (cp << 6) | (bytes.at(i + k) & 0x3F);
        const auto code = cp437::from_unicode(cp);
        EXPECT_TRUE(code) << "character outside the code page";
        EXPECT_TRUE(row >= 1 && row <= rows_ && col >= 1 && col <= Screen::kCols)
            << "written at " << row << "," << col;
        // The expectations above do not stop the function, so the checks are repeated before the
        // optional is read and the array indexed. The bound here is the stored grid, while the
        // expectation uses the terminal's own rows: a write to row 25 of a 24-row terminal is
        // reported.
        if (code && row >= 1 && row <= Screen::kRows && col >= 1 && col <= Screen::kCols) {
            Cell& cell = cells_[static_cast<std::size_t>((row - 1) * 80 + col - 1)];
            cell = pen_;
            cell.ch = *code;
        }
        // Without autowrap the cursor sticks at the last column. After a glyph in column 80 it
        // stays at 80 on an 80-column terminal but moves to 81 on a wider one, which a renderer
        // tracking the cursor has to allow for.
        if (col < cols_) ++col;
        return i + size;
    }

    int cols_;
    int rows_;
    Cell pen_;
    std::array<Cell, Screen::kRows * Screen::kCols> cells_{};
};

// Compares what a viewer would see, not the raw cell values. ASSERT leaves only this function, so
// a caller that must stop has to check for fatal failures itself.
void expect_shows(const MiniTerminal& term, const Screen& screen, int rows = Screen::kRows) {
    for (int r = 1; r <= rows; ++r) {
        for (int c = 1; c <= Screen::kCols; ++c) {
            const Cell& want = screen.at(r, c);
            const MiniTerminal::Cell& got = term.at(r, c);
            const int ch = want.ch == 0 ? ' ' : want.ch;
            ASSERT_EQ(got.ch, ch) << r << "," << c;
            // Backgrounds 8 to 15 show as their dark counterparts: 12 is expected as 4.
            ASSERT_EQ(got.bg, want.bg % 8) << r << "," << c;
            // A blank shows neither its foreground nor its blinking, so the renderer is free to
            // leave both out of date.
            if (ch != ' ') {
                // Foregrounds from 16 up mean blinking: 22 is blinking colour 6.
                ASSERT_EQ(got.fg, want.fg % 16) << r << "," << c;
                ASSERT_EQ(got.blink, want.fg >= 16) << r << "," << c;
            }
        }
    }
}

Screen filled(Cell cell) {
    Screen screen;
    screen.fill(cell);
    return screen;
}

TEST(FrameRendererTest, FirstFrameClearsAndPaintsEveryCell) {
    Screen screen = filled({'.', 14, 1});
    screen.at(25, 80) = {219, 15, 12};
    FrameRenderer renderer;
    const std::string out = renderer.render(screen, 1, 1, false);
    // With a start position of 0, rfind matches only at the beginning. The reset has to precede
    // the clear, which would otherwise paint with whatever background was active.
    EXPECT_EQ(out.rfind("\x1b[0m\x1b[2J", 0), 0u);
    MiniTerminal term;
    term.feed(out);
    expect_shows(term, screen);
    EXPECT_FALSE(term.cursor_visible);
}

TEST(FrameRendererTest, UnchangedLookSendsNothing) {
    Screen screen = filled({' ', 7, 0});
    screen.at(3, 4) = {'A', 20, 9};
    FrameRenderer renderer;
    renderer.render(screen, 1, 1, false);
    EXPECT_EQ(renderer.render(screen, 1, 1, false), "");

    // A blank's foreground, background 8..15 versus 0..7 and code 0 versus 32
    // do not show.
    Screen same_look = screen;
    same_look.at(1, 1) = {' ', 12, 8};
    same_look.at(1, 2) = {0, 3, 0};
    same_look.at(3, 4) = {'A', 20, 1};
    EXPECT_EQ(renderer.render(same_look, 1, 1, false), "");
}

TEST(FrameRendererTest, OneChangedCellIsOneMoveAndOneCharacter) {
    Screen screen = filled({' ', 7, 0});
    FrameRenderer renderer;
    renderer.render(screen, 1, 1, false);
    screen.at(10, 40).ch = 'X';
    // No colour codes are expected: the pen left by the first frame already fits.
    EXPECT_EQ(renderer.render(screen, 1, 1, false), "\x1b[10;40HX");
}

TEST(FrameRendererTest, WritesThroughShortUnchangedGap) {
    Screen screen = filled({' ', 7, 0});
    FrameRenderer renderer;
    renderer.render(screen, 1, 1, false);
    screen.at(5, 10).ch = 'X';
    screen.at(5, 12).ch = 'Y';
    // Rewriting the unchanged blank in column 11 costs one byte, while even the shortest move
    // right, "\x1b[C", costs three.
    EXPECT_EQ(renderer.render(screen, 1, 1, false), "\x1b[5;10HX Y");
}

TEST(FrameRendererTest, ColourChangesOnlyWhatDiffers) {
    Screen screen = filled({' ', 7, 0});
    FrameRenderer renderer;
    renderer.render(screen, 1, 1, false);
    screen.at(2, 1) = {'a', 1, 0};   // blue: ANSI 4
    screen.at(2, 2) = {'b', 9, 0};   // light blue: bright ANSI 4
    screen.at(2, 3) = {'c', 9, 12};  // light red background shows red: ANSI 1
    screen.at(2, 4) = {'d', 22, 4};  // blinking brown: ANSI 3
    screen.at(2, 5) = {' ', 3, 4};   // a blank keeps the pen's foreground
    screen.at(2, 6) = {'e', 6, 4};
    // The e needs only blinking switched off, since the pen still holds brown on red from the d;
    // the blank between them did not disturb it.
    EXPECT_EQ(renderer.render(screen, 1, 1, false),
              "\x1b[2H\x1b[34ma\x1b[94mb\x1b[41mc\x1b[5;33md \x1b[25me");
}

TEST(FrameRendererTest, TrueColorUsesTheVgaPalette) {
    Screen screen = filled({' ', 7, 0});
    screen.at(1, 1) = {'x', 14, 6};
    FrameRenderer renderer(ColorMode::kTrueColor);
    const std::string out = renderer.render(screen, 1, 1, false);
    EXPECT_NE(out.find("\x1b[0;38;2;255;255;85;48;2;170;85;0mx"), std::string::npos);
    MiniTerminal term;
    term.feed(out);
    expect_shows(term, screen);
}

TEST(FrameRendererTest, CursorShownOnlyWhenAsked) {
    Screen screen = filled({' ', 7, 0});
    FrameRenderer renderer;
    renderer.render(screen, 1, 1, false);
    // The move comes before the cursor is shown, so it never appears at its old place. Repeating
    // the same request sends nothing, and hiding needs no move.
    EXPECT_EQ(renderer.render(screen, 7, 12, true), "\x1b[7;12H\x1b[?25h");
    EXPECT_EQ(renderer.render(screen, 7, 12, true), "");
    EXPECT_EQ(renderer.render(screen, 7, 12, false), "\x1b[?25l");
}

TEST(FrameRendererTest, InvalidateRepaintsInFull) {
    Screen screen = filled({'#', 2, 5});
    FrameRenderer renderer;
    renderer.render(screen, 1, 1, false);
    renderer.invalidate();
    MiniTerminal term;
    // Leaves the terminal with a red on green pen, stray text and a moved cursor, none of which
    // the renderer knows about. The repaint has to set up everything itself.
    term.feed("\x1b[31;42mjunk");
    term.feed(renderer.render(screen, 1, 1, false));
    expect_shows(term, screen);
}

// Random screens replayed through the mini terminal, at the exact width and
// wider, on 25 rows and on 24 (where nothing may reach row 25), with the
// cursor shown and hidden.
TEST(FrameRendererTest, RandomFramesReplayExactly) {
    for (ColorMode mode : {ColorMode::kPalette16, ColorMode::kTrueColor}) {
        // Naming std::pair once fixes the element type, which lets the other sizes be plain
        // braces.
        for (const auto& [width, rows] : {std::pair{80, 25}, {100, 25}, {80, 24}}) {
            // The same seed and the same order of draws give each mode and size the same frames,
            // and make a failure repeatable.
            std::mt19937 rng(1234);
            auto pick = [&rng](int lo, int hi) {
                return std::uniform_int_distribution<int>(lo, hi)(rng);
            };
            FrameRenderer renderer(mode);
            renderer.show_rows(rows);
            MiniTerminal term(width, rows);
            Screen screen = filled({' ', 15, 12});
            for (int frame = 0; frame < 200; ++frame) {
                // About one frame in four is changed heavily; the others get a few runs, which
                // exercise moves and short gaps.
                const int changes = pick(0, 3) == 0 ? 300 : pick(1, 12);
                for (int k = 0; k < changes; ++k) {
                    // Row 25 changes even when only 24 rows are shown, to prove that those changes
                    // are not sent.
                    const int r = pick(1, 25);
                    const int c0 = pick(1, 80);
                    const int length = pick(1, 20);
                    const Cell cell{static_cast<std::uint8_t>(pick(0, 3) == 0 ? 32 : pick(0, 255)),
                                    static_cast<std::uint8_t>(pick(0, 31)),
                                    static_cast<std::uint8_t>(pick(0, 15))};
                    for (int c = c0; c <= std::min(80, c0 + length); ++c) screen.at(r, c) = cell;
                }
                const bool visible = pick(0, 1) == 1;
                const int row = pick(1, 25);
                // Column 81 is one past the screen and is expected to end up at 80, even where the
                // terminal is wider.
                const int col = pick(1, 81);
                term.feed(renderer.render(screen, row, col, visible));
                ASSERT_NO_FATAL_FAILURE(expect_shows(term, screen, rows)) << "frame " << frame;
                // A cursor below the rows shown is hidden, not moved onto them.
                const bool shown = visible && row <= rows;
                ASSERT_EQ(term.cursor_visible, shown);
                if (shown) {
                    ASSERT_EQ(term.row, row);
                    ASSERT_EQ(term.col, std::min(col, 80));
                }
            }
        }
    }
}

}  // namespace
}  // namespace merivs
