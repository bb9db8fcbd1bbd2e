#include "toolkit/viewer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>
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
        const auto key = at_poll.find(++polls_);
        if (key != at_poll.end()) type_now(key->second);
        return HeadlessKeys::poll_key();
    }
    std::string wait_key() override {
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
        char cwd[PATH_MAX];
        ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
        old_cwd_ = cwd;
        char dir_template[] = "/tmp/merivs-viewer-XXXXXX";
        ASSERT_NE(::mkdtemp(dir_template), nullptr);
        dir_ = dir_template;
        ASSERT_EQ(::chdir(dir_.c_str()), 0);
        keys.on_wait = [this] { waits.push_back(snapshot()); };
    }

    void TearDown() override {
        ASSERT_EQ(::chdir(old_cwd_.c_str()), 0);
        std::system(("rm -rf '" + dir_ + "'").c_str());
    }

    static void write_file(const std::string& name, const std::string& bytes) {
        std::ofstream(name, std::ios::binary) << bytes;
    }

    Page snapshot() const {
        Page page;
        for (int r = 1; r <= Screen::kRows; ++r) page.push_back(row(r));
        return page;
    }

    // The row's text with trailing blanks removed.
    std::string row(int r) const {
        std::string text = console.screen().row_text(r);
        text.erase(text.find_last_not_of(' ') + 1);
        return text;
    }

    void view(const std::string& name) {
        QVIEW(console, {kRestoreFg, kRestoreBg}, {kViewFg, kViewBg}, name);
    }

    PagingKeys keys;
    HeadlessDisplay display;
    MemoryPrinter printer;
    Console console{keys, display, printer};
    std::vector<Page> waits;  // the screen at each wait for a key

  private:
    std::string old_cwd_;
    std::string dir_;
};

std::string lines(int count, const std::string& line_end) {
    std::string text;
    for (int i = 1; i <= count; ++i) text += "Line " + std::to_string(i) + line_end;
    return text;
}

TEST_F(ViewerTest, EmptyNameOnlyClearsTheScreenInTheViewColours) {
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

TEST_F(ViewerTest, NamesThatAreNotFound) {
    write_file("MERIVS1.TXT", "text\r\n");
    write_file(".hidden", "text\r\n");
    ASSERT_EQ(::mkdir("folder.txt", 0755), 0);
    const std::vector<std::string> names = {"missing.txt",    "C:merivs1.txt",
                                            ".\\merivs1.txt", "./merivs1.txt",
                                            "merivs?.txt",    "*.txt",
                                            ".hidden",        "folder.txt",
                                            "merivs1.txt ",   std::string("merivs1.txt\0x", 13)};
    for (const std::string& name : names) {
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
    EXPECT_EQ(ISFILEB("merivs1.txt"), "MERIVS1.TXT");
    keys.type("x");
    view("merivs1.txt");
    EXPECT_EQ(row(1), "About the program");
    EXPECT_EQ(row(4), kPrompt);
}

TEST_F(ViewerTest, SearchPrefersTheExactSpellingAmongNamesDifferingInCase) {
    write_file("notes.txt", "");
    write_file("NOTES.TXT", "");
    EXPECT_EQ(ISFILEB("notes.txt"), "notes.txt");
    EXPECT_EQ(ISFILEB("NOTES.TXT"), "NOTES.TXT");
    EXPECT_EQ(ISFILEB("Notes.Txt"), "NOTES.TXT");
    EXPECT_EQ(ISFILEB("other.txt"), "");
}

TEST_F(ViewerTest, ShowsOnlyCarriageReturnsAndCodesFrom32) {
    struct Case {
        std::string bytes;
        Page rows;  // rows 1.. up to the prompt
    };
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
    EXPECT_EQ(waits[1][0], "");
    EXPECT_EQ(waits[1][2], kPrompt);
}

TEST_F(ViewerTest, ReadFailureIsReportedAndTheViewerReturns) {
    write_file("locked.txt", "secret\r\n");
    const FileReader refuse = [](const std::string&) { return FileBytes{{}, EACCES}; };
    keys.type("x");
    QVIEW(console, {kRestoreFg, kRestoreBg}, {kViewFg, kViewBg}, "locked.txt", refuse);
    ASSERT_EQ(waits.size(), 1u);
    EXPECT_EQ(waits[0][0], "Permission denied");
    EXPECT_EQ(waits[0][1], "");
    EXPECT_EQ(waits[0][2], "");
    EXPECT_EQ(waits[0][3], kPrompt);
    EXPECT_EQ(console.fg(), kRestoreFg);
    EXPECT_EQ(console.bg(), kRestoreBg);
}

TEST_F(ViewerTest, FileVanishingAfterTheSearchIsReportedAsNotFound) {
    write_file("gone.txt", "text\r\n");
    const FileReader vanish = [](const std::string& name) {
        ::unlink(name.c_str());
        return read_file_bytes(name);
    };
    keys.type("x");
    QVIEW(console, {kRestoreFg, kRestoreBg}, {kViewFg, kViewBg}, "gone.txt", vanish);
    ASSERT_EQ(waits.size(), 1u);
    EXPECT_EQ(waits[0][0], "File not found");
    EXPECT_EQ(waits[0][3], kPrompt);
}

TEST_F(ViewerTest, ReaderReportsTheFailedOpenOrRead) {
    EXPECT_EQ(read_file_bytes("missing.txt").error, ENOENT);
    ASSERT_EQ(::mkdir("folder", 0755), 0);
    const FileBytes folder = read_file_bytes("folder");
    EXPECT_EQ(folder.error, EISDIR);
    EXPECT_TRUE(folder.bytes.empty());
    write_file("plain.txt", std::string("a\0b", 3));
    const FileBytes plain = read_file_bytes("plain.txt");
    EXPECT_EQ(plain.error, 0);
    EXPECT_EQ(plain.bytes, std::string("a\0b", 3));
}

}  // namespace
}  // namespace merivs
