#include "toolkit/viewer.h"

#include <cstddef>
#include <cstdint>
#include <optional>

#include "toolkit/console.h"
#include "toolkit/devices.h"
#include "toolkit/failure.h"
#include "toolkit/keys.h"

namespace merivs {

namespace {

constexpr int kPauseRow = 24;
constexpr unsigned char kCarriageReturn = 13;
constexpr unsigned char kFirstShown = 32;
constexpr const char* kMore = "more...";
constexpr const char* kPressAnyKey = "Press any key to continue";
// The file is read this much at a time, so that a file of any size takes
// the same memory.
constexpr std::size_t kPiece = 64 * 1024;

bool shown(unsigned char byte) {
    return byte == kCarriageReturn || byte >= kFirstShown;
}

// Before every byte: the page is full once the next character would land
// on row 24, so no text of the file ever stands there. False once ESCAPE
// has stopped the listing.
bool list_bytes(Console& console, const std::string& bytes) {
    for (const char byte : bytes) {
        if (console.cursor_row() == kPauseRow) {
            console.put_text(kMore);
            const bool stopped = console.wait_key() == keys::kEscape;
            console.clear_screen();
            if (stopped) return false;
        }
        // A key other than ESCAPE is lost here.
        if (console.poll_key() == keys::kEscape) return false;
        if (shown(static_cast<unsigned char>(byte))) console.put_text({&byte, 1});
    }
    return true;
}

// A file that cannot be read after all (gone, refused) is reported where
// the listing stands.
void list_file(Console& console, const std::string& path) {
    for (std::uint64_t offset = 0;; offset += kPiece) {
        std::string piece;
        try {
            piece = console.files().read_at(path, offset, kPiece);
        } catch (const Failure& failure) {
            console.put_line(failure.what());
            return;
        }
        if (!list_bytes(console, piece) || piece.size() < kPiece) return;
    }
}

void show_file(Console& console, const std::string& file_name) {
    const std::optional<FoundFile> found = console.files().find(file_name);
    if (!found || keys::upper(found->name) != keys::upper(file_name)) {
        console.put_line(failure::kFileNotFound);
    } else {
        console.clear_screen();
        list_file(console, found->path);
    }
    // A line break of its own and the line's: the prompt stands two rows down.
    console.put_line("\r");
    console.put_line(kPressAnyKey);
    console.wait_key();
}

}  // namespace

void view_text_file(Console& console, ColorPair restore, ColorPair view,
                    const std::string& file_name) {
    console.set_color(view);
    console.clear_screen();
    if (!file_name.empty()) show_file(console, file_name);
    console.set_color(restore);
}

}  // namespace merivs
