#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/headless.h"
#include "toolkit/console.h"
#include "toolkit/viewer.h"

namespace merivs {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kMaxLineLength = 80;
constexpr std::size_t kPageRows = 23;
constexpr std::size_t kMoreRow = 24;

fs::path data_dir() {
    return MERIVS_TEST_DATA;
}

std::string read_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The lines of a CR LF text, without their line ends; fails the test on a
// lone CR or LF, a missing last line end, or any other control code.
std::vector<std::string> crlf_lines(const std::string& name, const std::string& bytes) {
    std::vector<std::string> lines;
    std::string line;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        if (c == '\r') {
            EXPECT_TRUE(i + 1 < bytes.size() && bytes[i + 1] == '\n')
                << name << ": CR without LF in line " << lines.size() + 1;
            lines.push_back(line);
            line.clear();
            ++i;
        } else if (c == '\n') {
            ADD_FAILURE() << name << ": LF without CR in line " << lines.size() + 1;
        } else {
            EXPECT_GE(c, 32) << name << ": control code " << int{c} << " in line "
                             << lines.size() + 1;
            line += static_cast<char>(c);
        }
    }
    EXPECT_TRUE(line.empty()) << name << ": the last line has no line end";
    return lines;
}

TEST(DataFiles, TheSixInformationFilesArePresent) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(data_dir()))
        names.insert(entry.path().filename().string());
    for (const char* name :
         {"merivs1.txt", "merivs2.txt", "merivs3.txt", "merivs4.txt", "merivs5.txt", "merivs.hlp"})
        EXPECT_TRUE(names.count(name)) << name;
}

std::vector<fs::path> shipped_files() {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(data_dir())) {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file() && name.front() != '.') files.push_back(entry.path());
    }
    return files;
}

TEST(DataFiles, EveryFileIsCrLfTextWithShortLines) {
    for (const fs::path& path : shipped_files()) {
        const std::string name = path.filename().string();
        const std::vector<std::string> lines = crlf_lines(name, read_bytes(path));
        EXPECT_FALSE(lines.empty()) << name;
        for (std::size_t i = 0; i < lines.size(); ++i)
            EXPECT_LE(lines[i].size(), kMaxLineLength) << name << " line " << i + 1;
    }
}

using Page = std::vector<std::string>;  // rows 1..25, trailing blanks removed

std::string without_trailing_blanks(std::string text) {
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

// Turns every page with a blank and photographs the screen each time the
// viewer waits for a key; polls in between find no key.
class PageTurner : public KeySource {
  public:
    std::string wait_key() override {
        if (pages.size() > kMaxPages) throw std::runtime_error("the listing does not end");
        Page page;
        for (int r = 1; r <= Screen::kRows; ++r)
            page.push_back(without_trailing_blanks(testing::row_text(console->screen(), r)));
        pages.push_back(std::move(page));
        return " ";
    }
    std::string poll_key() override { return {}; }
    void discard_pending() override {}

    static constexpr std::size_t kMaxPages = 100;
    const Console* console = nullptr;
    std::vector<Page> pages;
};

// The file through the viewer as the menu shows it: the screens at its
// pauses and at its closing prompt, read in order, hold every line of the
// file, each page starting with its next line on row 1.
void expect_every_line_seen(const fs::path& path) {
    const std::string name = path.filename().string();
    const std::string bytes = read_bytes(path);
    std::vector<std::string> lines = crlf_lines(name, bytes);
    for (std::string& line : lines) line = without_trailing_blanks(line);

    PageTurner keys;
    testing::HeadlessDisplay display;
    testing::MemoryPrinter printer;
    testing::MemoryFileStore files;
    files.files[name] = bytes;
    Console console(keys, display, printer, files);
    keys.console = &console;
    view_text_file(console, {15, 12}, {15, 12}, name);
    ASSERT_FALSE(keys.pages.empty());

    std::size_t next = 0;  // the first line not yet seen
    for (std::size_t p = 0; p + 1 < keys.pages.size(); ++p) {
        const Page& page = keys.pages[p];
        EXPECT_EQ(page[kMoreRow - 1], "more...") << "page " << p + 1;
        for (std::size_t r = 0; r < kPageRows; ++r, ++next) {
            ASSERT_LT(next, lines.size()) << "page " << p + 1 << " runs past the file";
            ASSERT_EQ(page[r], lines[next]) << "page " << p + 1 << " row " << r + 1;
        }
    }
    const Page& last = keys.pages.back();
    const std::size_t rest = lines.size() - next;
    ASSERT_LE(rest, kPageRows);
    for (std::size_t r = 0; r < rest; ++r, ++next)
        ASSERT_EQ(last[r], lines[next]) << "last page row " << r + 1 << " of " << rest;
    // The prompt two rows below the text, with nothing scrolled away.
    EXPECT_EQ(last[rest], "");
    EXPECT_EQ(last[rest + 1], "");
    EXPECT_EQ(last[rest + 2], "Press any key to continue");
}

TEST(DataFiles, TheViewerShowsEveryLineOfEveryFile) {
    for (const fs::path& path : shipped_files()) {
        SCOPED_TRACE(path.filename().string());
        expect_every_line_seen(path);
    }
}

}  // namespace
}  // namespace merivs
