/*
 * Runs view_text_file on a console with scripted keys and files held in memory. A test stores a
 * file, queues the keys the user would strike and calls view(). Whenever the viewer waits for a
 * key, PagingKeys calls on_wait, which adds a picture of all 25 rows to waits, and most checks
 * read those pictures. The keys must be queued beforehand, since one is taken at each pause and
 * one at the closing prompt.
 */
#include "toolkit/viewer.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "support/headless.h"
#include "toolkit/console.h"
#include "toolkit/keys.h"

namespace merivs {
namespace {

using testing::HeadlessDisplay;
using testing::HeadlessKeys;
using testing::MemoryFileStore;
using testing::MemoryPrinter;

constexpr int kRestoreFg = 15;
constexpr int kRestoreBg = 12;
constexpr int kViewFg = 14;
constexpr int kViewBg = 1;
const std::string kPrompt = "Press any key to continue";

// Headless keys that also photograph the screen whenever the program waits
// for the user, and can strike a key at the n-th poll that does not wait
// (so a key can arrive in the middle of a listing).
class PagingKeys : public HeadlessKeys {
  public:
    std::function<void()> on_wait;
    std::map<int, std::string> at_poll;

    std::string poll_key() override {
        // Polls count from 1 over the whole life of the object, not per view(). The key is struck
        // before the base class polls, so that same poll can return it.
        const auto key = at_poll.find(++polls_);
        if (key != at_poll.end()) type_now(key->second);
        return HeadlessKeys::poll_key();
    }
    std::string wait_key() override {
        // Called before the key is taken, so the picture shows the screen the user is answering.
        if (on_wait) on_wait();
        return HeadlessKeys::wait_key();
    }

  private:
    int polls_ = 0;
};

using Page = std::vector<std::string>;  // rows 1..25, index 0 is row 1

class ViewerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        keys.on_wait = [this] { waits.push_back(snapshot()); };
    }

    void write_file(const std::string& name, const std::string& bytes) {
        files.files[name] = bytes;
    }

    Page snapshot() const {
        Page page;
        for (int r = 1; r <= Screen::kRows; ++r) page.push_back(row(r));
        return page;
    }

    // The row's text with trailing blanks removed.
    std::string row(int r) const {
        std::string text = testing::row_text(console.screen(), r);
        // For a blank row find_last_not_of returns npos, and npos + 1 wraps to 0, so the whole
        // text is erased.
        text.erase(text.find_last_not_of(' ') + 1);
        return text;
    }

    void view(const std::string& name) {
        view_text_file(console, {kRestoreFg, kRestoreBg}, {kViewFg, kViewBg}, name);
    }

    PagingKeys keys;
    HeadlessDisplay display;
    MemoryPrinter printer;
    MemoryFileStore files;
    // Built from the four objects above, so it must be declared after them: members are
    // constructed in order of declaration.
    Console console{keys, display, printer, files};
    std::vector<Page> waits;  // the screen at each wait for a key
};

std::string lines(int count, const std::string& line_end) {
    std::string text;
    for (int i = 1; i <= count; ++i) text += "Line " + std::to_string(i) + line_end;
    return text;
}

TEST_F(ViewerTest, EmptyNameOnlyClearsTheScreenInTheViewColours) {
    // The old text proves that the screen is cleared, and the far corner (25, 80) that the view
    // colours reach it. No key is queued because the viewer must return without waiting.
    console.put_text("old text");
    view("");
    EXPECT_EQ(row(1), "");
    EXPECT_EQ(console.screen().at(25, 80), (Cell{' ', kViewFg, kViewBg}));
    EXPECT_TRUE(waits.empty());
    EXPECT_EQ(console.fg(), kRestoreFg);
    EXPECT_EQ(console.bg(), kRestoreBg);
}

TEST_F(ViewerTest, EmptyFileShowsOnlyThePromptOnRowThree) {
    write_file("empty.txt", "");
    keys.type("x");
    view("empty.txt");
    ASSERT_EQ(waits.size(), 1u);
    EXPECT_EQ(waits[0][0], "");
    EXPECT_EQ(waits[0][1], "");
    // Index 2 is row 3. The prompt comes two rows below the row where the listing stopped: here 1
    // + 2; after one complete line the listing stands on row 2 and the prompt goes to row 4.
    EXPECT_EQ(waits[0][2], kPrompt);
    EXPECT_EQ(keys.remaining(), 0u);
    EXPECT_EQ(console.fg(), kRestoreFg);
    EXPECT_EQ(console.bg(), kRestoreBg);
}

TEST_F(ViewerTest, ShowsTheFileInTheViewColours) {
    write_file("colour.txt", "Hi\r\n");
    keys.type("x");
    view("colour.txt");
    EXPECT_EQ(console.screen().at(1, 1), (Cell{'H', kViewFg, kViewBg}));
    EXPECT_EQ(console.screen().at(4, 1), (Cell{'P', kViewFg, kViewBg}));
    EXPECT_EQ(console.screen().at(25, 80), (Cell{' ', kViewFg, kViewBg}));
}

// Which names the store finds is the store's rule (see file_store_test);
// here a name it does not find, or finds under another spelling than asked
// for beyond case, is reported.
TEST_F(ViewerTest, NamesThatAreNotFound) {
    write_file("MERIVS1.TXT", "text\r\n");
    for (const std::string name : {"missing.txt", "merivs1.txt "}) {
        waits.clear();
        keys.type("x");
        view(name);
        ASSERT_EQ(waits.size(), 1u) << name;
        EXPECT_EQ(waits[0][0], "File not found") << name;
        EXPECT_EQ(waits[0][1], "") << name;
        EXPECT_EQ(waits[0][2], "") << name;
        EXPECT_EQ(waits[0][3], kPrompt) << name;
        EXPECT_EQ(console.fg(), kRestoreFg) << name;
    }
}

TEST_F(ViewerTest, FindsAndShowsAFileStoredInAnotherCase) {
    write_file("MERIVS1.TXT", "About the program\r\n");
    const std::optional<FoundFile> found = files.find("merivs1.txt");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->name, "MERIVS1.TXT");
    keys.type("x");
    view("merivs1.txt");
    EXPECT_EQ(row(1), "About the program");
    EXPECT_EQ(row(4), kPrompt);
}

TEST_F(ViewerTest, ShowsOnlyCarriageReturnsAndCodesFrom32) {
    struct Case {
        std::string bytes;
        Page rows;  // rows 1.. up to the prompt
    };
    // A carriage return alone starts a new row; a line feed is dropped, so "one\ntwo\n" stays on
    // row 1 with the prompt on row 3. Code 0x1a does not end the file: the c after it is still
    // shown. Codes above 127 must be kept although they are negative where char is signed. The
    // zero byte is added as a string of length 1, since inside the literal it would end the text.
    const std::vector<Case> cases = {
        {"one\rtwo\r", {"one", "two", "", "", kPrompt}},
        {"one\r\ntwo\r\n", {"one", "two", "", "", kPrompt}},
        {"one\ntwo\n", {"onetwo", "", kPrompt}},
        {"a\tb\x1a\x01\x1f" + std::string(1, '\0') + "c", {"abc", "", kPrompt}},
        {"\xc9\xcd\xbb\xff", {"\xc9\xcd\xbb\xff", "", kPrompt}},
    };
    for (const Case& c : cases) {
        waits.clear();
        write_file("case.txt", c.bytes);
        keys.type("x");
        view("case.txt");
        ASSERT_EQ(waits.size(), 1u);
        for (std::size_t r = 0; r < c.rows.size(); ++r)
            EXPECT_EQ(waits[0][r], c.rows[r]) << "row " << r + 1 << " of " << c.bytes;
    }
}

TEST_F(ViewerTest, ThirtyLinesArePagedAfterLine23) {
    write_file("thirty.txt", lines(30, "\r\n"));
    keys.type(" ");
    keys.type("x");
    view("thirty.txt");
    ASSERT_EQ(waits.size(), 2u);
    for (int r = 1; r <= 23; ++r) EXPECT_EQ(waits[0][r - 1], "Line " + std::to_string(r));
    EXPECT_EQ(waits[0][23], "more...");
    EXPECT_EQ(waits[0][24], "");
    for (int r = 1; r <= 7; ++r) EXPECT_EQ(waits[1][r - 1], "Line " + std::to_string(r + 23));
    EXPECT_EQ(waits[1][7], "");
    EXPECT_EQ(waits[1][8], "");
    EXPECT_EQ(waits[1][9], kPrompt);
    EXPECT_EQ(waits[1][23], "");
    EXPECT_EQ(keys.remaining(), 0u);
}

TEST_F(ViewerTest, EscapeAtAPauseClearsTheScreenAndEndsTheListing) {
    write_file("thirty.txt", lines(30, "\r\n"));
    // Escape ends only the listing; the closing prompt still waits for a key of its own, on row 3
    // of an emptied screen.
    keys.type(keys::kEscape);
    keys.type("x");
    view("thirty.txt");
    ASSERT_EQ(waits.size(), 2u);
    EXPECT_EQ(waits[0][23], "more...");
    EXPECT_EQ(waits[1][0], "");
    EXPECT_EQ(waits[1][1], "");
    EXPECT_EQ(waits[1][2], kPrompt);
    EXPECT_EQ(keys.remaining(), 0u);
}

TEST_F(ViewerTest, EscapeDuringTheListingStopsAtOnceAndKeepsThePage) {
    write_file("three.txt", "line one\r\nline two\r\nline three\r\n");
    // One poll before each byte: the 17th comes after "line one\r\nline t".
    keys.at_poll[17] = keys::kEscape;
    keys.type("x");
    view("three.txt");
    ASSERT_EQ(waits.size(), 1u);
    EXPECT_EQ(waits[0][0], "line one");
    EXPECT_EQ(waits[0][1], "line t");
    EXPECT_EQ(waits[0][2], "");
    EXPECT_EQ(waits[0][3], kPrompt);
}

TEST_F(ViewerTest, AKeyOtherThanEscapeDuringTheListingIsLost) {
    write_file("three.txt", "line one\r\nline two\r\n");
    // Were q kept, it would answer the prompt and leave x unread; remaining() of 0 shows that the
    // poll used it up.
    keys.at_poll[3] = "q";
    keys.type("x");
    view("three.txt");
    ASSERT_EQ(waits.size(), 1u);
    EXPECT_EQ(waits[0][1], "line two");
    EXPECT_EQ(waits[0][4], kPrompt);
    EXPECT_EQ(keys.remaining(), 0u);
}

TEST_F(ViewerTest, EightyCharacterRowEndingOnRow23PausesAndTheNextPageStartsEmpty) {
    const std::string full_row(80, '=');
    std::string text;
    for (int i = 0; i < 23; ++i) text += full_row + "\r\n";
    write_file("wide.txt", text + "next\r\n");
    keys.type(" ");
    keys.type("x");
    view("wide.txt");
    ASSERT_EQ(waits.size(), 2u);
    for (int r = 1; r <= 23; ++r) EXPECT_EQ(waits[0][r - 1], full_row) << r;
    EXPECT_EQ(waits[0][23], "more...");
    // The 80th character of row 23 brings the pause before that row's carriage return is read. On
    // the new page the return moves down from row 1, so "next" stands on row 2 and the prompt on
    // row 5.
    EXPECT_EQ(waits[1][0], "");
    EXPECT_EQ(waits[1][1], "next");
    EXPECT_EQ(waits[1][4], kPrompt);
}

TEST_F(ViewerTest, LastLineOnRow23ScrollsThePromptUpToRow23) {
    write_file("full.txt", lines(23, "\r"));
    keys.type("x");
    view("full.txt");
    ASSERT_EQ(waits.size(), 1u);
    EXPECT_EQ(waits[0][0], "Line 4");
    EXPECT_EQ(waits[0][19], "Line 23");
    EXPECT_EQ(waits[0][20], "");
    EXPECT_EQ(waits[0][21], "");
    EXPECT_EQ(waits[0][22], kPrompt);
    EXPECT_EQ(waits[0][23], "");
}

TEST_F(ViewerTest, LineFeedAfterRow23IsReadAfterThePause) {
    write_file("full.txt", lines(23, "\r\n"));
    keys.type(" ");
    keys.type("x");
    view("full.txt");
    ASSERT_EQ(waits.size(), 2u);
    EXPECT_EQ(waits[0][22], "Line 23");
    EXPECT_EQ(waits[0][23], "more...");
    // The line feed left over is dropped, so the new page is empty and the prompt is on row 3.
    EXPECT_EQ(waits[1][0], "");
    EXPECT_EQ(waits[1][2], kPrompt);
}

// Memory stays the same whatever the file's size: the file is read a piece
// at a time, and listed exactly as a small file of the same text.
TEST_F(ViewerTest, ALargeFileIsReadInPiecesAndListedAsTheSameText) {
    constexpr std::size_t kPiece = 64 * 1024;
    files.read_limit = kPiece;
    const std::string text = lines(30, "\r\n");
    // "Line 27" straddles the end of the first piece, after the first pause;
    // dropped bytes fill the file up to the end of its third piece.
    const std::size_t split = text.find("Line 27") + 3;
    std::string large = text.substr(0, split);
    // Byte 0x01 is below 32 and is not shown, so the padding changes the size but not the listing.
    // The split comes after 228 bytes, so 65308 bytes of padding bring "e 27" to the start of the
    // second piece.
    large.append(kPiece - large.size(), '\x01');
    large += text.substr(split);
    large.append(3 * kPiece - large.size(), '\x01');
    write_file("small.txt", text);
    write_file("large.txt", large);
    for (const std::string& at_pause : {std::string(" "), std::string(keys::kEscape)}) {
        SCOPED_TRACE(at_pause == " " ? "paged on" : "stopped at the pause");
        std::vector<std::vector<Page>> listings;
        for (const char* name : {"small.txt", "large.txt"}) {
            waits.clear();
            keys.type(at_pause);
            keys.type("x");
            view(name);
            EXPECT_EQ(keys.remaining(), 0u);
            listings.push_back(waits);
        }
        ASSERT_EQ(listings[0].size(), 2u);
        EXPECT_EQ(listings[1], listings[0]);
    }
}

// A file found but then not read (refused, or gone since the search).
TEST_F(ViewerTest, ReadFailureIsReportedAndTheViewerReturns) {
    write_file("locked.txt", "secret\r\n");
    for (const std::string message : {"Permission denied", "File not found"}) {
        waits.clear();
        // The file is in the store, so the search succeeds and the failure comes with the read;
        // its message is shown unchanged on row 1.
        files.fail_read = message;
        keys.type("x");
        view("locked.txt");
        ASSERT_EQ(waits.size(), 1u);
        EXPECT_EQ(waits[0][0], message);
        EXPECT_EQ(waits[0][1], "");
        EXPECT_EQ(waits[0][2], "");
        EXPECT_EQ(waits[0][3], kPrompt);
        EXPECT_EQ(console.fg(), kRestoreFg);
        EXPECT_EQ(console.bg(), kRestoreBg);
    }
}

}  // namespace
}  // namespace merivs
