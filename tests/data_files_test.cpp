#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace merivs {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kMaxLineLength = 80;
constexpr std::size_t kPageRows = 23;
// The help page must fit on one page with room for the closing prompt.
constexpr std::size_t kMaxHelpLines = 22;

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

TEST(DataFiles, EveryFileIsCrLfTextWithShortLines) {
    std::size_t longest_file = 0;
    for (const auto& entry : fs::directory_iterator(data_dir())) {
        const std::string name = entry.path().filename().string();
        if (!entry.is_regular_file() || name.front() == '.') continue;
        const std::vector<std::string> lines = crlf_lines(name, read_bytes(entry.path()));
        ASSERT_FALSE(lines.empty()) << name;
        for (std::size_t i = 0; i < lines.size(); ++i)
            EXPECT_LE(lines[i].size(), kMaxLineLength) << name << " line " << i + 1;
        // The line feed of a last line that ends a full page would be read
        // after a pause, which then turns to an empty page.
        EXPECT_NE(lines.size() % kPageRows, 0u) << name << " ends exactly at a page end";
        if (name == "merivs.hlp") {
            EXPECT_LE(lines.size(), kMaxHelpLines);
        }
        longest_file = std::max(longest_file, lines.size());
    }
    EXPECT_GT(longest_file, kPageRows) << "no information file runs to a second page";
}

}  // namespace
}  // namespace merivs
