#include "browser_terminal.h"

#include <emscripten.h>

#include <array>
#include <optional>
#include <string>

#include "toolkit/cp437.h"
#include "toolkit/keys.h"
#include "toolkit/vga_palette.h"

// The page object is handed to the module as `merivsPage` (see page/merivs-page.js).

EM_JS(void, merivs_page_set_glyphs, (const char32_t* glyphs),
      { Module.merivsPage.setGlyphs(HEAPU32.subarray(glyphs >> 2, (glyphs >> 2) + 256)); });

// Red, green and blue of each colour number 0..15, one byte each.
EM_JS(void, merivs_page_set_palette, (const std::uint8_t* rgb),
      { Module.merivsPage.setPalette(HEAPU8.slice(rgb, rgb + 16 * 3)); });

// `code` is the page key the key called `name` stands for; with `modified`
// also while Ctrl, Alt or Meta is held.
EM_JS(void, merivs_page_bind_key, (const char* name, int code, int modified),
      { Module.merivsPage.bindKey(UTF8ToString(name), code, modified != 0); });

EM_JS(void, merivs_page_present, (const std::uint8_t* cells, int row, int col, int cursor_visible),
      {
          Module.merivsPage.present(HEAPU8.subarray(cells, cells + 80 * 25 * 3), row, col,
                                    cursor_visible != 0);
      });

// -1 when no key is waiting.
EM_JS(int, merivs_page_take_key, (), { return Module.merivsPage.takeKey(); });

EM_ASYNC_JS(int, merivs_page_wait_key, (), { return await Module.merivsPage.waitKey(); });

EM_JS(void, merivs_page_discard_keys, (), { Module.merivsPage.discardKeys(); });

EM_JS(void, merivs_page_reply_asked, (int figure), { Module.merivsPage.replyAsked(figure != 0); });

namespace merivs {

namespace {

// The page's keys: a Unicode code point, or kExtendedBase plus a scan code.
constexpr int kExtendedBase = 0x110000;

// The key text of a page key: `?` for a character the code page lacks, none
// for one it shows only as a control code (the note sign is 13, not ENTER).
std::optional<std::string> key_text(int key) {
    if (key >= kExtendedBase)
        return keys::extended(static_cast<unsigned char>(key - kExtendedBase));
    // ASCII, control keys included (ENTER, ESC, Backspace, Tab, Ctrl+C), is itself.
    if (key < 0x80) return std::string(1, static_cast<char>(key));
    const std::optional<std::uint8_t> code = cp437::from_unicode(static_cast<char32_t>(key));
    if (!code) return std::string("?");
    if (*code < 0x20 || *code == 0x7F) return std::nullopt;
    return std::string(1, static_cast<char>(*code));
}

int page_key(const std::string& key_text) {
    if (keys::is_extended(key_text)) return kExtendedBase + static_cast<unsigned char>(key_text[1]);
    return static_cast<unsigned char>(key_text[0]);
}

// The keys the page turns into the program's, by their names in the
// browser (KeyboardEvent.key). The extended keys only count unmodified; a
// held Ctrl, Alt or Meta leaves them to the browser.
void bind_page_keys() {
    struct NamedKey {
        const char* name;
        const std::string& key;
        bool modified;
    };
    static constexpr auto named = std::to_array<NamedKey>({
        {"Home", keys::kHome, false},
        {"ArrowUp", keys::kUp, false},
        {"PageUp", keys::kPageUp, false},
        {"ArrowLeft", keys::kLeft, false},
        {"ArrowRight", keys::kRight, false},
        {"End", keys::kEnd, false},
        {"ArrowDown", keys::kDown, false},
        {"PageDown", keys::kPageDown, false},
        {"Insert", keys::kInsert, false},
        {"Delete", keys::kDelete, false},
        {"Escape", keys::kEscape, true},
        {"Enter", keys::kEnter, true},
        {"Backspace", keys::kBackspace, true},
        {"Tab", keys::kTab, true},
        // Ctrl+C breaks a line being edited; other Ctrl keys stay the browser's.
        {"Control+c", keys::kCtrlC, true},
    });
    for (const NamedKey& key : named)
        merivs_page_bind_key(key.name, page_key(key.key), key.modified ? 1 : 0);
    for (int f = 0; f < 10; ++f) {
        const std::string name = "F" + std::to_string(f + 1);
        const int code = kExtendedBase + keys::kScanF1 + f;
        merivs_page_bind_key(name.c_str(), code, 0);
    }
}

}  // namespace

BrowserTerminal::BrowserTerminal() {
    bind_page_keys();
    std::array<char32_t, 256> glyphs{};
    for (int code = 0; code < 256; ++code)
        glyphs[static_cast<std::size_t>(code)] = cp437::to_unicode(static_cast<std::uint8_t>(code));
    merivs_page_set_glyphs(glyphs.data());
    std::array<std::uint8_t, kVgaPalette.size() * 3> palette{};
    std::size_t at = 0;
    for (const Rgb& colour : kVgaPalette) {
        palette[at++] = colour.r;
        palette[at++] = colour.g;
        palette[at++] = colour.b;
    }
    merivs_page_set_palette(palette.data());
}

void BrowserTerminal::present(const Screen& screen, int row, int col, bool cursor_visible) {
    std::size_t at = 0;
    for (int r = 1; r <= Screen::kRows; ++r) {
        for (int c = 1; c <= Screen::kCols; ++c) {
            const Cell& cell = screen.at(r, c);
            frame_[at++] = cell.ch;
            frame_[at++] = cell.fg;
            frame_[at++] = cell.bg;
        }
    }
    merivs_page_present(frame_.data(), row, col, cursor_visible ? 1 : 0);
}

void BrowserTerminal::reply_asked(ReplyKind kind) {
    merivs_page_reply_asked(kind == ReplyKind::kFigure ? 1 : 0);
}

std::string BrowserTerminal::wait_key() {
    for (;;) {
        if (std::optional<std::string> text = key_text(merivs_page_wait_key())) return *text;
    }
}

std::string BrowserTerminal::poll_key() {
    for (;;) {
        const int key = merivs_page_take_key();
        if (key < 0) return {};
        if (std::optional<std::string> text = key_text(key)) return *text;
    }
}

void BrowserTerminal::discard_pending() {
    merivs_page_discard_keys();
}

}  // namespace merivs
