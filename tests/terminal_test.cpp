/*
 * Drives Terminal over a pseudo-terminal: the test types and resizes at the master end, the
 * Terminal works on the slave end, and a collector thread gathers what it writes so that tests can
 * search it. Results are judged by the keys returned, the escape sequences collected and the modes
 * read from the slave. After a resize a test raises SIGWINCH itself and then calls poll_key, which
 * is where the terminal acts on it. Tests of signals that kill or stop the program run the
 * Terminal in a forked child, start collecting after the fork, and wait for the child before they
 * compare modes.
 */
#include "platform/terminal.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

#include "toolkit/failure.h"
#include "toolkit/keys.h"

namespace merivs {
namespace {

// Switches to the alternate screen, turns off wrapping at the right edge and hides the cursor.
// Tests look for the whole string, so the three have to arrive together and in this order.
constexpr std::string_view kSetUp = "\x1b[?1049h\x1b[?7l\x1b[?25l";
// Undoes the set-up in reverse, leaving the alternate screen last, and resets colours on the way.
constexpr std::string_view kRestore = "\x1b[?25h\x1b[?7h\x1b[0m\x1b[?1049l";

// A pseudo-terminal whose far end collects everything the program sends.
class Pty {
  public:
    // A test that forks starts the collector afterwards: a child forked
    // while another thread holds the allocator's lock would hang.
    explicit Pty(bool collecting = true) {
        // winsize takes rows before columns, the other way round from the "80x25" of the notices.
        winsize size{25, 80, 0, 0};
        if (openpty(&master_, &slave, nullptr, nullptr, &size) != 0)
            throw std::runtime_error("openpty");
        if (collecting) start_collecting();
    }
    // To be called once at most: assigning to a thread that is still running ends the program.
    void start_collecting() {
        reader_ = std::thread([this] { collect(); });
    }
    // The collector is joined before the descriptors it polls are closed. Tests declare their
    // Terminal after the Pty, so it is destroyed first and can still restore the modes through the
    // open slave.
    ~Pty() {
        stop_ = true;
        if (reader_.joinable()) reader_.join();
        close(master_);
        close(slave);
    }

    std::string output() {
        std::lock_guard lock(mutex_);
        return output_;
    }

    // Waits until the output holds `needle` `count` times.
    bool wait_for(std::string_view needle, int count = 1) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < until) {
            // The output is not cleared between steps, so counts run from the start of the test: a
            // repaint is the second "HELLO", not a new first one.
            if (occurrences(output(), needle) >= count) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

    static int occurrences(const std::string& text, std::string_view needle) {
        int n = 0;
        // Moves on by one character, so overlapping matches count: "aa" is found twice in "aaa".
        for (auto at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1))
            ++n;
        return n;
    }

    void type(std::string_view bytes) {
        ASSERT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }

    // Waits until typed bytes have reached the terminal's input queue.
    void wait_for_input() {
        // Polls the slave without reading, so the bytes stay there for the terminal. Without this
        // wait an empty poll_key could just mean that the bytes had not arrived yet.
        pollfd in{slave, POLLIN, 0};
        ASSERT_EQ(poll(&in, 1, 5000), 1);
    }

    // Changes the size alone. The pty is not the test's controlling terminal, so no SIGWINCH
    // reaches the test from this.
    void resize(unsigned short rows, unsigned short cols) {
        winsize size{rows, cols, 0, 0};
        ASSERT_EQ(ioctl(master_, TIOCSWINSZ, &size), 0);
    }

    termios modes() const {
        termios t{};
        tcgetattr(slave, &t);
        return t;
    }

    int slave = -1;

  private:
    void collect() {
        char buffer[4096];
        while (!stop_) {
            pollfd out{master_, POLLIN, 0};
            // The 20 ms limit lets the loop look at stop_ again while the terminal is silent, so
            // the destructor's join is not held up.
            if (poll(&out, 1, 20) != 1) continue;
            const ssize_t n = read(master_, buffer, sizeof buffer);
            if (n <= 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                continue;
            }
            std::lock_guard lock(mutex_);
            output_.append(buffer, static_cast<std::size_t>(n));
        }
    }

    int master_ = -1;
    std::thread reader_;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::string output_;
};

// Compares the flag words and control characters one by one, leaving out the other fields of
// termios and its padding.
bool same_modes(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

std::unique_ptr<Terminal> open_on(const Pty& pty) {
    return Terminal::open(pty.slave, pty.slave, {});
}

// Rows and columns count from 1, so the letters fill columns 1 to 5 of row 1.
Screen hello_screen() {
    Screen screen;
    const std::string_view text = "HELLO";
    for (std::size_t i = 0; i < text.size(); ++i)
        screen.at(1, static_cast<int>(i) + 1).ch = static_cast<std::uint8_t>(text[i]);
    return screen;
}

TEST(TerminalTest, RawModeAndScreenSetUpThenRestored) {
    Pty pty;
    const termios before = pty.modes();
    auto terminal = open_on(pty);
    ASSERT_TRUE(terminal);

    const termios raw = pty.modes();
    // With ECHO, ICANON and ISIG off, keys arrive one by one and unseen, and Ctrl+C comes as a
    // byte instead of a signal. With ICRNL off as well, Enter stays a carriage return.
    EXPECT_EQ(raw.c_lflag & (ECHO | ICANON | ISIG), 0u);
    EXPECT_EQ(raw.c_iflag & (IXON | ICRNL), 0u);
    EXPECT_TRUE(pty.wait_for(kSetUp));

    terminal->restore();
    EXPECT_TRUE(same_modes(pty.modes(), before));
    EXPECT_TRUE(pty.wait_for(kRestore));

    terminal->restore();
    terminal.reset();
    // That something is not sent cannot be waited for, so a second restore sequence, from the
    // repeated call or the destructor, gets 50 ms to show up.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(Pty::occurrences(pty.output(), kRestore), 1);
}

// The message of the Failure that opening on these descriptors throws.
std::string refusal(int in_fd, int out_fd) {
    try {
        // The result is dropped at once, so a terminal that did open is closed again before
        // "opened" is returned.
        Terminal::open(in_fd, out_fd, {});
    } catch (const Failure& failure) {
        return failure.what();
    }
    return "opened";
}

TEST(TerminalTest, RefusesWhatIsNotATerminal) {
    int pipe_fds[2];
    ASSERT_EQ(pipe(pipe_fds), 0);
    Pty pty;
    EXPECT_EQ(refusal(pipe_fds[0], pty.slave), "standard input is not a terminal");
    EXPECT_EQ(refusal(pty.slave, pipe_fds[1]), "standard output is not a terminal");
    close(pipe_fds[0]);
    close(pipe_fds[1]);
    // A refused open leaves nothing claimed.
    EXPECT_TRUE(open_on(pty));
}

TEST(TerminalTest, RefusesTerminalTypesThatCannotAddressTheCursor) {
    EXPECT_EQ(Terminal::type_refusal(nullptr),
              "TERM is not set: merivs needs a terminal that can move the cursor");
    EXPECT_EQ(Terminal::type_refusal(""), Terminal::type_refusal(nullptr));
    for (const char* type : {"dumb", "unknown"})
        EXPECT_EQ(Terminal::type_refusal(type), std::string("TERM=") + type +
                                                    " cannot move the cursor: merivs needs a "
                                                    "terminal such as xterm");
    for (const char* type : {"xterm", "xterm-256color", "screen", "tmux-256color", "linux"})
        EXPECT_EQ(Terminal::type_refusal(type), "") << type;
}

TEST(TerminalTest, ReadsKeys) {
    Pty pty;
    auto terminal = open_on(pty);
    ASSERT_TRUE(terminal);
    EXPECT_EQ(terminal->poll_key(), "");

    // Three keys in one write: the arrow's three bytes must be kept together and the x and Enter
    // after it split off.
    pty.type("\x1b[Bx\r");
    EXPECT_EQ(terminal->wait_key(), keys::kDown);
    EXPECT_EQ(terminal->wait_key(), "x");
    EXPECT_EQ(terminal->wait_key(), keys::kEnter);

    // The byte that begins an arrow key's sequence, this time with nothing after it, must still
    // come out as Escape.
    pty.type("\x1b");
    EXPECT_EQ(terminal->wait_key(), keys::kEscape);
}

TEST(TerminalTest, DiscardPendingDropsTypedAheadKeys) {
    Pty pty;
    auto terminal = open_on(pty);
    ASSERT_TRUE(terminal);
    pty.type("abc");
    // Discarding before the bytes have arrived would drop nothing, and they would turn up in the
    // poll below.
    pty.wait_for_input();
    terminal->discard_pending();
    EXPECT_EQ(terminal->poll_key(), "");
}

TEST(TerminalTest, SmallTerminalShowsNoticeThenRepaints) {
    Pty pty;
    auto terminal = open_on(pty);
    ASSERT_TRUE(terminal);
    terminal->present(hello_screen(), 1, 1, false);
    ASSERT_TRUE(pty.wait_for("HELLO"));

    pty.resize(30, 70);
    raise(SIGWINCH);
    EXPECT_EQ(terminal->poll_key(), "");
    EXPECT_TRUE(
        pty.wait_for("Please enlarge the terminal to 80x24 (now 70x30) or press X to leave"));
    terminal->present(hello_screen(), 1, 1, false);

    // At 30 columns the full notice does not fit, so the shorter wording is expected.
    pty.resize(10, 30);
    raise(SIGWINCH);
    EXPECT_EQ(terminal->poll_key(), "");
    EXPECT_TRUE(pty.wait_for("Enlarge to 80x24 (now 30x10), "));

    pty.resize(30, 100);
    raise(SIGWINCH);
    EXPECT_EQ(terminal->poll_key(), "");
    EXPECT_TRUE(pty.wait_for("HELLO", 2));
    const std::string out = pty.output();
    // The search starts at the short notice, so a clear sent earlier does not count: the notice
    // must be wiped before the screen returns.
    EXPECT_NE(out.find("\x1b[2J", out.find("Enlarge to")), std::string::npos);
}

// 80x24 shows rows 1..24 and takes keys, as long as row 25 holds only
// blanks; text there is never hidden without a word.
TEST(TerminalTest, TwentyFourRowsShowTheScreenUnlessRowTwentyFiveHoldsText) {
    Pty pty;
    pty.resize(24, 80);
    auto terminal = open_on(pty);
    ASSERT_TRUE(terminal);
    Screen screen = hello_screen();
    screen.at(24, 1).ch = 'L';
    screen.at(25, 2) = {0, 7, 4};  // a coloured blank is still a blank
    // Asks for the cursor in row 25, which this terminal does not have; the checks below want no
    // move there and no visible cursor.
    terminal->present(screen, 25, 1, true);
    ASSERT_TRUE(pty.wait_for("L"));
    EXPECT_EQ(pty.output().find("Please enlarge"), std::string::npos);
    for (const char* to_row_25 : {"\x1b[25;", "\x1b[25H"})
        EXPECT_EQ(pty.output().find(to_row_25), std::string::npos) << "row 25 is left alone";
    EXPECT_EQ(pty.output().find("\x1b[?25h"), std::string::npos) << "the cursor stays hidden";
    pty.type("y");
    EXPECT_EQ(terminal->wait_key(), "y");

    // Text in the last cell makes row 25 necessary, so the notice now asks for 80x25 instead of
    // 80x24.
    screen.at(25, 80).ch = '!';
    terminal->present(screen, 1, 1, false);
    EXPECT_TRUE(
        pty.wait_for("Please enlarge the terminal to 80x25 (now 80x24) or press X to leave"));
    pty.type("y");
    pty.wait_for_input();
    EXPECT_EQ(terminal->poll_key(), "");

    pty.resize(25, 80);
    raise(SIGWINCH);
    EXPECT_EQ(terminal->poll_key(), "");
    EXPECT_TRUE(pty.wait_for("!"));
}

TEST(TerminalTest, KeysTypedWhileTheNoticeIsUpAreDropped) {
    Pty pty;
    auto terminal = open_on(pty);
    ASSERT_TRUE(terminal);
    terminal->present(hello_screen(), 1, 1, false);
    pty.resize(24, 79);
    raise(SIGWINCH);
    EXPECT_EQ(terminal->poll_key(), "");
    ASSERT_TRUE(pty.wait_for("Please enlarge"));

    pty.type("\x1b[B\r\x1b");
    pty.wait_for_input();
    EXPECT_EQ(terminal->poll_key(), "");
    // A key that comes together with the resize was typed before the
    // screen was back.
    pty.type("z");
    pty.wait_for_input();
    pty.resize(25, 80);
    raise(SIGWINCH);
    EXPECT_EQ(terminal->poll_key(), "");
    EXPECT_TRUE(pty.wait_for("HELLO", 2));

    pty.type("y");
    EXPECT_EQ(terminal->wait_key(), "y");
}

// X and Ctrl+C leave from the notice, with the status the program then ends with.
TEST(TerminalTest, XAndCtrlCLeaveFromTheNotice) {
    for (const auto& [key, status] :
         {std::pair<std::string, int>{"x", 0}, {"X", 0}, {keys::kCtrlC, 1}}) {
        Pty pty;
        pty.resize(24, 79);
        auto terminal = open_on(pty);
        ASSERT_TRUE(terminal);
        terminal->present(hello_screen(), 1, 1, false);
        ASSERT_TRUE(pty.wait_for("or press X to leave"));
        // The q must be dropped like other keys under the notice, without hiding the key behind
        // it. Leaving comes as an exception from wait_key, not as a returned key.
        pty.type("q" + key);
        try {
            terminal->wait_key();
            ADD_FAILURE() << "no way out on " << key;
        } catch (const Terminal::LeaveRequested& leave) {
            EXPECT_EQ(leave.status(), status) << key;
        }
    }
}

// The child opens the terminal and takes `signal_number`; runs in a process
// of its own group so that a stop signal is not discarded.
pid_t child_with_terminal(Pty& pty, int signal_number) {
    // Returns in the parent alone; the child stays in the loop at the end until a signal kills it.
    const pid_t pid = fork();
    if (pid != 0) return pid;
    setpgid(0, 0);
    // Bounds the child's life, so that a signal it survives does not leave the parent in waitpid
    // for good.
    alarm(10);
    // SIGSEGV and SIGABRT are among the signals used and would otherwise leave core files behind.
    const rlimit no_core{0, 0};
    setrlimit(RLIMIT_CORE, &no_core);
    auto terminal = Terminal::open(pty.slave, pty.slave, {});
    terminal->present(hello_screen(), 1, 1, false);
    raise(signal_number);
    for (;;) terminal->wait_key();
}

class FatalSignalTest : public ::testing::TestWithParam<int> {};

TEST_P(FatalSignalTest, RestoresTerminalAndDiesOfTheSignal) {
    Pty pty(false);
    const termios before = pty.modes();
    const pid_t pid = child_with_terminal(pty, GetParam());
    // Started right after the fork so that the child's output is drained while the parent waits; a
    // full pty buffer would block the child.
    pty.start_collecting();
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // The child must die of the signal itself, not exit with a status of its own, so that whoever
    // waits for it sees the cause.
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), GetParam());
    EXPECT_TRUE(same_modes(pty.modes(), before));
    EXPECT_TRUE(pty.wait_for(kRestore));
}

INSTANTIATE_TEST_SUITE_P(TerminalTest, FatalSignalTest,
                         ::testing::Values(SIGTERM, SIGHUP, SIGSEGV, SIGABRT));

// SIGTERM at a moment picked across many openings and closings: whatever
// the terminal was doing, it ends in the modes it had.
TEST(TerminalTest, TerminationWhileOpeningOrClosingLeavesTheModes) {
    for (int round = 0; round < 30; ++round) {
        Pty pty(false);
        const termios before = pty.modes();
        const pid_t pid = fork();
        if (pid == 0) {
            setpgid(0, 0);
            // The delay grows by 97 microseconds a round, from 300 in the first to 300 + 97 * 29 =
            // 3113 in the last. The zero interval makes the timer fire once.
            const itimerval at{{0, 0}, {0, 300 + 97 * round}};
            // The timer can send just SIGALRM, so its handler passes it on as the SIGTERM under
            // test.
            signal(SIGALRM, [](int) { raise(SIGTERM); });
            setitimer(ITIMER_REAL, &at, nullptr);
            for (;;) Terminal::open(pty.slave, pty.slave, {}).reset();
        }
        pty.start_collecting();
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(WTERMSIG(status), SIGTERM);
        EXPECT_TRUE(same_modes(pty.modes(), before)) << "round " << round;
    }
}

TEST(TerminalTest, StopRestoresAndContinueSetsUpAgain) {
    Pty pty(false);
    const termios before = pty.modes();
    const pid_t pid = child_with_terminal(pty, SIGTSTP);
    pty.start_collecting();
    int status = 0;
    // WUNTRACED makes waitpid return for a stopped child too; without it the call would wait for
    // the child to end.
    ASSERT_EQ(waitpid(pid, &status, WUNTRACED), pid);
    ASSERT_TRUE(WIFSTOPPED(status));
    EXPECT_TRUE(same_modes(pty.modes(), before));
    EXPECT_TRUE(pty.wait_for(kRestore));

    kill(pid, SIGCONT);
    EXPECT_TRUE(pty.wait_for(kSetUp, 2));
    // The child presents nothing after the stop, so this second "HELLO" is the terminal's own
    // repaint. Waiting for it also makes sure the modes are set again before they are compared.
    EXPECT_TRUE(pty.wait_for("HELLO", 2));
    EXPECT_FALSE(same_modes(pty.modes(), before));

    kill(pid, SIGTERM);
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFSIGNALED(status));
    EXPECT_TRUE(same_modes(pty.modes(), before));
}

TEST(TerminalTest, SuspendKeyStopsLikeSigtstpAndKeepsTheKeysAroundIt) {
    Pty pty(false);
    const termios before = pty.modes();
    int keys_seen[2];
    ASSERT_EQ(pipe(keys_seen), 0);
    const pid_t pid = fork();
    if (pid == 0) {
        setpgid(0, 0);
        alarm(10);
        auto terminal = Terminal::open(pty.slave, pty.slave, {});
        terminal->present(hello_screen(), 1, 1, false);
        for (;;) {
            const std::string key = terminal->wait_key();
            // Keys are reported through the pipe as they come, so the parent can tell which were
            // delivered before the stop and which after.
            if (write(keys_seen[1], key.data(), key.size()) < 0) _exit(4);
        }
    }
    // With the parent's copy of the write end closed, a read from the pipe ends if the child has
    // died, instead of blocking.
    close(keys_seen[1]);
    pty.start_collecting();
    // Typed before raw mode is on, the suspend byte would be taken by the terminal driver and not
    // reach the program as a key.
    ASSERT_TRUE(pty.wait_for("HELLO"));
    // The literal is split because a hex escape takes in every hex digit that follows: "\x1ab"
    // would be one escape, not Ctrl+Z and a b.
    pty.type(
        "a\x1a"
        "b");
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, WUNTRACED), pid);
    ASSERT_TRUE(WIFSTOPPED(status));
    EXPECT_TRUE(same_modes(pty.modes(), before));
    EXPECT_TRUE(pty.wait_for(kRestore));
    char key = 0;
    ASSERT_EQ(read(keys_seen[0], &key, 1), 1);
    EXPECT_EQ(key, 'a');

    kill(pid, SIGCONT);
    EXPECT_TRUE(pty.wait_for(kSetUp, 2));
    EXPECT_TRUE(pty.wait_for("HELLO", 2));
    // The b was typed before the stop and has to outlast it, coming out once the child runs again.
    ASSERT_EQ(read(keys_seen[0], &key, 1), 1);
    EXPECT_EQ(key, 'b');
    EXPECT_FALSE(same_modes(pty.modes(), before));

    kill(pid, SIGTERM);
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFSIGNALED(status));
    close(keys_seen[0]);
}

}  // namespace
}  // namespace merivs
