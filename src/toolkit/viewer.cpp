#include "toolkit/viewer.h"

#include "platform/directory.h"
#include "platform/files.h"
#include "toolkit/console.h"
#include "toolkit/failure.h"
#include "toolkit/hibar.h"
#include "toolkit/keys.h"

namespace merivs {

namespace {

constexpr int kPauseRow = 24;
constexpr unsigned char kCarriageReturn = 13;
constexpr unsigned char kFirstShown = 32;
constexpr const char* kMore = "more...";
constexpr const char* kPressAnyKey = "Press any key to continue";

bool shown(unsigned char byte) {
    return byte == kCarriageReturn || byte >= kFirstShown;
}

// Before every byte: the page is full once the next character would land
// on row 24, so no text of the file ever stands there.
void list_bytes(Console& console, const std::string& bytes) {
    for (const char byte : bytes) {
        if (console.cursor_row() == kPauseRow) {
            console.put_text(kMore);
            const bool stopped = console.wait_key() == keys::kEscape;
            console.clear_screen();
            if (stopped) return;
        }
        // A key other than ESCAPE is lost here.
        if (console.poll_key() == keys::kEscape) return;
        if (shown(static_cast<unsigned char>(byte))) console.put_text({&byte, 1});
    }
}

void show_file(Console& console, const std::string& file_name, const FileReader& read_file) {
    const std::string stored_name = ISFILEB(file_name);
    if (keys::upper(stored_name) != keys::upper(file_name)) {
        console.put_line(failure::kFileNotFound);
    } else {
        console.clear_screen();
        const FileBytes file = read_file(stored_name);
        if (file.error != 0)
            console.put_line(files::failure_message(file.error, failure::kFileNotFound));
        else
            list_bytes(console, file.bytes);
    }
    // A line break of its own and the line's: the prompt stands two rows down.
    console.put_line("\r");
    console.put_line(kPressAnyKey);
    console.wait_key();
}

}  // namespace

FileBytes read_file_bytes(const std::string& name) {
    FileBytes file = fd_io::read_file(name);
    if (!file.ok()) file.bytes.clear();
    return file;
}

std::string ISFILEB(const std::string& file_name) {
    return directory::find_file_ignoring_case(file_name);
}

void QVIEW(Console& console, ColorPair restore, ColorPair view, const std::string& file_name) {
    QVIEW(console, restore, view, file_name, read_file_bytes);
}

void QVIEW(Console& console, ColorPair restore, ColorPair view, const std::string& file_name,
           const FileReader& read_file) {
    MOFF();
    console.set_color(view);
    console.clear_screen();
    if (!file_name.empty()) show_file(console, file_name, read_file);
    console.set_color(restore);
    MON();
}

}  // namespace merivs
