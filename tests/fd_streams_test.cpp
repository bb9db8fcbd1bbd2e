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

// A descriptor of `path` opened with `flags` and written `before` first,
// closed at the end.
class OpenFile {
  public:
    OpenFile(const std::string& path, int flags, const std::string& before)
        : fd_(::open(path.c_str(), flags | O_CLOEXEC, 0600)) {
        EXPECT_GE(fd_, 0);
        EXPECT_EQ(::write(fd_, before.data(), before.size()), static_cast<ssize_t>(before.size()));
    }
    ~OpenFile() { ::close(fd_); }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    int fd() const { return fd_; }

  private:
    int fd_;
};

TEST(FdStreamsTest, AFileWrittenAtItsEndIsTakenBackToWhatItHeld) {
    TempDir dir;
    const std::string path = (dir / "out.csv").string();
    OpenFile file(path, O_WRONLY | O_CREAT | O_TRUNC, "kept\n");
    FdByteOutput out(file.fd(), FdByteOutput::OnFailure::kThrow);
    ASSERT_TRUE(out.can_take_back());
    out.write("taken back\n");
    out.take_back();
    out.write("written after\n");
    EXPECT_EQ(TempDir::read(dir / "out.csv"), "kept\nwritten after\n");
}

TEST(FdStreamsTest, OutputsThatCannotBeTakenBack) {
    TempDir dir;
    const std::string path = (dir / "out.csv").string();
    {
        // Appended to, the file may grow from elsewhere meanwhile.
        OpenFile appended(path, O_WRONLY | O_CREAT | O_APPEND, "");
        EXPECT_FALSE(FdByteOutput(appended.fd(), FdByteOutput::OnFailure::kThrow).can_take_back());
    }
    {
        // Written short of its end, cutting it back would lose what follows.
        OpenFile inside(path, O_RDWR | O_CREAT | O_TRUNC, "0123456789");
        ASSERT_EQ(::lseek(inside.fd(), 4, SEEK_SET), 4);
        EXPECT_FALSE(FdByteOutput(inside.fd(), FdByteOutput::OnFailure::kThrow).can_take_back());
    }
    {
        // The same file written elsewhere by a neighbour, as `>file 2>>file` has it.
        OpenFile out(path, O_WRONLY | O_CREAT | O_TRUNC, "");
        OpenFile err(path, O_WRONLY | O_APPEND, "");
        EXPECT_FALSE(
            FdByteOutput(out.fd(), FdByteOutput::OnFailure::kThrow, err.fd()).can_take_back());
        // One description shared, as `>file 2>&1` has it, is cut back as one.
        const int shared = ::dup(out.fd());
        EXPECT_TRUE(
            FdByteOutput(out.fd(), FdByteOutput::OnFailure::kThrow, shared).can_take_back());
        ::close(shared);
    }
    int pipe_ends[2];
    ASSERT_EQ(::pipe(pipe_ends), 0);
    EXPECT_FALSE(FdByteOutput(pipe_ends[1], FdByteOutput::OnFailure::kThrow).can_take_back());
    ::close(pipe_ends[0]);
    ::close(pipe_ends[1]);
}

}  // namespace
}  // namespace merivs
