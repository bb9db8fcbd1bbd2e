#pragma once

#include <deque>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "support/fail_nth.h"
#include "toolkit/console.h"
#include "toolkit/devices.h"
#include "toolkit/failure.h"

namespace merivs::testing {

// Thrown when the program waits for a key that the script does not hold,
// so a test can never hang.
class ScriptExhausted : public std::runtime_error {
  public:
    ScriptExhausted() : std::runtime_error("key script exhausted") {}
};

// The characters of a screen row (or of its columns first..last) as text.
inline std::string row_text(const Screen& screen, int row, int first = 1,
                            int last = Screen::kCols) {
    std::string text;
    for (int col = first; col <= last; ++col)
        text.push_back(static_cast<char>(screen.at(row, col).ch));
    return text;
}

// The kind of the Failure that `action` throws; none when it throws none.
template <typename Action>
std::optional<Failure::Kind> failure_kind(Action action) {
    try {
        action();
    } catch (const Failure& failure) {
        return failure.kind();
    }
    return std::nullopt;
}

// Scripted keys. type() keys reach the program when it waits for a key;
// type_now() keys are already typed, so they reach the very next poll or
// wait, as keys struck while the program is busy drawing.
class HeadlessKeys : public KeySource {
  public:
    void type(std::string key) { typed_.push_back(std::move(key)); }
    // Each character of `chars` as one key.
    void type_chars(std::string_view chars);
    // The characters, then ENTER.
    void type_line(std::string_view chars);
    void type_now(std::string key) { immediate_.push_back(std::move(key)); }
    std::size_t remaining() const { return typed_.size() + immediate_.size(); }

    std::string wait_key() override;
    std::string poll_key() override;
    void discard_pending() override { immediate_.clear(); }

  private:
    std::deque<std::string> typed_;
    std::deque<std::string> immediate_;
};

class HeadlessDisplay : public Display {
  public:
    void present(const Screen&, int, int, bool) override { ++presents; }
    void reply_asked(ReplyKind kind) override { replies.push_back(kind); }
    int presents = 0;
    std::vector<ReplyKind> replies;  // what each reply asked was, in order
};

// Keeps every finished print job; can be told to fail like a missing printer.
// A job that fails is abandoned, as the printer port ends it.
class MemoryPrinter : public PrinterPort {
  public:
    void write(std::string_view bytes) override;
    void finish() override;
    std::string printed;    // bytes of all finished jobs
    std::string fail_with;  // when set, write() throws Failure(fail_with)
    int jobs = 0;
    FailNth faults;  // each write and each finish may fail

  private:
    std::string job_;
};

// Files in memory, under their exact names, in one folder. find() matches
// names ignoring case, preferring the exact spelling, else the first in
// byte order. Each operation can be told to fail with a message; `faults`
// counts each read and each replacement twice, before the contents are made
// (opening the file) and after (writing it).
class MemoryFileStore : public FileStore {
  public:
    std::optional<FoundFile> find(std::string_view name) override;
    std::string read_at(const std::string& path, std::uint64_t offset, std::size_t limit) override;
    // Read as read_at reads; a file's version is its bytes.
    VersionedBytes read_versioned(const std::string& path, std::size_t limit) override;
    void replace_with(const std::string& name, const Contents& make_contents, Tail tail) override;
    // Fails with fail_open, else fail_write, leaving the file as it was.
    Replacement replace_by_renaming(const std::string& name, std::string_view contents,
                                    const std::optional<FileVersion>& expected,
                                    IfChanged if_changed) override;
    // The version a file held now has; that of no file when there is none.
    FileVersion version_of(const std::string& name) const;

    std::map<std::string, std::string> files;
    std::string fail_read;  // when set, a read throws Failure(fail_read)
    // A read asking for more bytes than this is a fault of the program: it
    // throws std::logic_error, which no screen catches.
    std::size_t read_limit = kWhole;
    std::string fail_open;   // when set, replace fails before the contents are made
    std::string fail_write;  // when set, replace fails after they are made, the file unchanged
    int contents_made = 0;   // how often replace asked for the contents
    FailNth faults;
};

// A console over scripted keys, for driving screens in tests.
struct HeadlessConsole {
    HeadlessKeys keys;
    HeadlessDisplay display;
    MemoryPrinter printer;
    MemoryFileStore files;
    Console console{keys, display, printer, files};

    // Row text (columns first..last) of the current screen.
    std::string row(int r, int first = 1, int last = Screen::kCols) const {
        return row_text(console.screen(), r, first, last);
    }
    const Cell& cell(int r, int c) const { return console.screen().at(r, c); }
};

}  // namespace merivs::testing
