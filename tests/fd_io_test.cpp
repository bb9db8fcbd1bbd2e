/*
 * Exercises reading and writing whole byte strings through raw descriptors, using temporary files,
 * pipes and /dev/full. The results are compared on three things: the bytes moved, the errno of a
 * failure, and whether input was left beyond a limit. The pipe tests put the reader and the writer
 * on separate threads, because the contents exceed what a pipe holds by default, and the writer's
 * end must be closed before the reader can see the end of input.
 */
#include "platform/fd_io.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <thread>

#include "support/temp_dir.h"

namespace merivs {
namespace {

using testing::TempDir;

std::string pattern(std::size_t size) {
    std::string bytes(size, '\0');
    // The period of 23 shares no factor with a power of two, so a block of such a size that is
    // lost, repeated or moved shows up as a mismatch.
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>('a' + i % 23);
    return bytes;
}

struct Pipe {
    int read_end = -1;
    int write_end = -1;
    Pipe() {
        int fds[2];
        EXPECT_EQ(::pipe2(fds, O_CLOEXEC), 0);
        read_end = fds[0];
        write_end = fds[1];
    }
    // close_write() may already have run, and its -1 marker keeps the descriptor number from being
    // closed twice. A test that closes read_end itself sets it to -1 for the same reason.
    ~Pipe() {
        close_write();
        ::close(read_end);
    }
    void close_write() {
        if (write_end >= 0) ::close(write_end);
        write_end = -1;
    }
};

TEST(FdIo, ReadAllStopsAtTheLimitAndSaysWhetherMoreWasThere) {
    struct Case {
        std::size_t size;
        std::size_t limit;
        bool more;
    };
    // The pairs sit on both sides of the limit: 5 bytes with limit 5 leave nothing over, while 6
    // bytes with limit 5 give "abcde" and more set.
    for (const Case c : {Case{0, 0, false}, Case{1, 0, true}, Case{5, 5, false}, Case{6, 5, true},
                         Case{200000, 70000, true}, Case{200000, 200000, false},
                         Case{200000, fd_io::kNoLimit, false}}) {
        SCOPED_TRACE(std::to_string(c.size) + " bytes, limit " + std::to_string(c.limit));
        TempDir dir;
        const std::string contents = pattern(c.size);
        TempDir::write("file", contents);
        const fd_io::ReadResult read = fd_io::read_file("file", c.limit);
        EXPECT_TRUE(read.ok());
        EXPECT_EQ(read.more, c.more);
        EXPECT_EQ(read.bytes, contents.substr(0, c.limit));
    }
}

TEST(FdIo, ReadFileGivesTheErrnoOfWhatFailed) {
    TempDir dir;
    std::filesystem::create_directory("folder");
    EXPECT_EQ(fd_io::read_file("missing").error, ENOENT);
    // A directory can be opened for reading, so the error here comes from the read and not from
    // the open.
    const fd_io::ReadResult folder = fd_io::read_file("folder");
    EXPECT_EQ(folder.error, EISDIR);
    EXPECT_FALSE(folder.ok());
    EXPECT_EQ(fd_io::read_all(-1).error, EBADF);
}

// A pipe delivers in pieces and a signal without SA_RESTART breaks the
// calls off; every byte still arrives once, in order.
TEST(FdIo, PipesAndInterruptingSignalsLoseNothing) {
    // The empty braces zero sa_flags, which leaves SA_RESTART off. The handler does nothing but
    // must exist, since an ignored signal would not interrupt a call.
    struct sigaction tick {};
    tick.sa_handler = [](int) {};
    sigemptyset(&tick.sa_mask);
    struct sigaction old {};
    ASSERT_EQ(::sigaction(SIGALRM, &tick, &old), 0);
    const itimerval every_ms{{0, 1000}, {0, 1000}};
    ASSERT_EQ(::setitimer(ITIMER_REAL, &every_ms, nullptr), 0);

    const std::string contents = pattern(4 << 20);
    Pipe pipe;
    fd_io::WriteResult sent;
    std::thread writer([&] {
        sent = fd_io::write_all(pipe.write_end, contents);
        // Without this the reader would never meet the end of input, and read_all would wait
        // forever.
        pipe.close_write();
    });
    const fd_io::ReadResult got = fd_io::read_all(pipe.read_end);
    writer.join();

    // A zero interval stops the timer. That comes before the old action is restored, because the
    // default action of SIGALRM ends the process.
    const itimerval stop{};
    ::setitimer(ITIMER_REAL, &stop, nullptr);
    ::sigaction(SIGALRM, &old, nullptr);
    EXPECT_TRUE(sent.ok());
    EXPECT_EQ(sent.written, contents.size());
    EXPECT_TRUE(got.ok());
    EXPECT_EQ(got.bytes, contents);
}

TEST(FdIo, WriteAllWaitsForAFullNonBlockingDescriptor) {
    Pipe pipe;
    // Only the write end becomes non-blocking. Once the pipe is full, write gives EAGAIN, which
    // write_all has to wait out instead of reporting.
    ASSERT_EQ(::fcntl(pipe.write_end, F_SETFL, O_NONBLOCK), 0);
    const std::string contents = pattern(1 << 20);
    fd_io::ReadResult got;
    std::thread reader([&] { got = fd_io::read_all(pipe.read_end); });
    const fd_io::WriteResult sent = fd_io::write_all(pipe.write_end, contents);
    pipe.close_write();
    reader.join();
    EXPECT_TRUE(sent.ok());
    EXPECT_EQ(got.bytes, contents);
}

TEST(FdIo, WriteFailuresCarryErrnoAndTheBytesWritten) {
    const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(full, 0);
    const fd_io::WriteResult no_space = fd_io::write_all(full, "abc");
    ::close(full);
    EXPECT_EQ(no_space.error, ENOSPC);
    EXPECT_EQ(no_space.written, 0u);

    Pipe pipe;
    ::close(pipe.read_end);
    pipe.read_end = -1;
    sigset_t block;
    sigemptyset(&block);
    sigaddset(&block, SIGPIPE);
    sigset_t old;
    ::pthread_sigmask(SIG_BLOCK, &block, &old);
    const fd_io::WriteResult broken = fd_io::write_all(pipe.write_end, "abc");
    const timespec no_wait{};
    ::sigtimedwait(&block, nullptr, &no_wait);
    ::pthread_sigmask(SIG_SETMASK, &old, nullptr);
    EXPECT_EQ(broken.error, EPIPE);

    EXPECT_EQ(fd_io::write_all(-1, "abc").error, EBADF);
    // Nothing to write means no error, even on a bad descriptor.
    EXPECT_TRUE(fd_io::write_all(-1, "").ok());
}

TEST(FdIo, PositionedCallsLeaveTheFileOffsetAlone) {
    TempDir dir;
    TempDir::write("file", "0123456789");
    const int fd = ::open("file", O_RDWR | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    // Puts "ab" over the 3 and 4, giving 012ab56789. Reads past the end come back short or empty,
    // and the final read_all still starts at offset 0.
    EXPECT_TRUE(fd_io::pwrite_all(fd, "ab", 3).ok());
    EXPECT_EQ(fd_io::pread_all(fd, 4, 2).bytes, "2ab5");
    EXPECT_EQ(fd_io::pread_all(fd, 100, 8).bytes, "89");
    EXPECT_EQ(fd_io::pread_all(fd, 4, 20).bytes, "");
    EXPECT_EQ(fd_io::read_all(fd).bytes, "012ab56789");
    ::close(fd);
    EXPECT_EQ(fd_io::pread_all(fd, 4, 0).error, EBADF);
}

}  // namespace
}  // namespace merivs
