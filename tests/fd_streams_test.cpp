#include "platform/fd_streams.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "support/batch_harness.h"
#include "support/temp_dir.h"

namespace merivs {
namespace {

using testing::TempDir;

// Standard input taken from `path` for the test's life, as `merivs < path` has it.
class StandardInputFrom {
  public:
    explicit StandardInputFrom(const std::string& path) : saved_(::dup(STDIN_FILENO)) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        EXPECT_GE(fd, 0);
        ::dup2(fd, STDIN_FILENO);
        ::close(fd);
    }
    ~StandardInputFrom() {
        ::dup2(saved_, STDIN_FILENO);
        ::close(saved_);
    }
    StandardInputFrom(const StandardInputFrom&) = delete;
    StandardInputFrom& operator=(const StandardInputFrom&) = delete;

  private:
    int saved_;
};

const std::string kAnalysis =
    "equity = 1000\ntax_rate = 0.34\ndividends = 40\nearnings_after_dividends = 60\n"
    "beginning_assets = 1000\nebit = 150\ndebt = 100, 200, 300\n"
    "interest_rate = 0.05, 0.06, 0.07\n";

TEST(FdStreamsTest, NamedFileIsRereadableStandardInputNeverIs) {
    TempDir dir;
    TempDir::write(dir / "firm.txt", kAnalysis);
    FdByteInputs inputs;
    EXPECT_TRUE(inputs.open("firm.txt")->rereadable());
    // Opening "-" again gives the same descriptor where the last read left
    // it, not the bytes from the start, even when it is a regular file.
    StandardInputFrom redirected((dir / "firm.txt").string());
    EXPECT_FALSE(inputs.open("-")->rereadable());
}

TEST(FdStreamsTest, BatchReadsStandardInputRedirectedFromAFile) {
    TempDir dir;
    TempDir::write(dir / "firm.txt", kAnalysis);
    TempDir::write(dir / "firms.csv",
                   testing::run_batch_on_files({"--format", "csv", "firm.txt"}).out);
    const testing::BatchRun expected = testing::run_batch_on_files({"firm.txt"});
    ASSERT_EQ(expected.status, 0) << expected.err;

    for (const auto& [file, args] :
         {std::pair<std::string, std::vector<std::string>>{"firm.txt", {"-"}},
          {"firms.csv", {"--input", "csv", "-"}}}) {
        StandardInputFrom redirected((dir / file).string());
        const testing::BatchRun run = testing::run_batch_on_files(args);
        EXPECT_EQ(run.status, 0) << file << ": " << run.err;
        EXPECT_EQ(run.out, expected.out) << file;
    }
}

}  // namespace
}  // namespace merivs
