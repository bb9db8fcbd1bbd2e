#include "platform/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <cstring>

#include "platform/fd_io.h"
#include "platform/unfinished_save.h"
#include "toolkit/failure.h"
#include "toolkit/keys.h"
#include "toolkit/program_exit.h"

namespace merivs {

namespace {

constexpr std::string_view kEnterAltScreen = "\x1b[?1049h";
constexpr std::string_view kLeaveAltScreen = "\x1b[0m\x1b[?1049l";
constexpr std::string_view kAutowrapOff = "\x1b[?7l";
constexpr std::string_view kAutowrapOn = "\x1b[?7h";
constexpr std::string_view kHideCursor = "\x1b[?25l";
constexpr std::string_view kShowCursor = "\x1b[?25h";

constexpr std::array kTerminationSignals = {SIGTERM, SIGHUP, SIGQUIT, SIGINT};
constexpr std::array kCrashSignals = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

constexpr char kWakeResize = 'W';
constexpr char kWakeResume = 'C';

constexpr int kMaxEscDelayMs = 5000;

// The bytes that undo the terminal's changes, as a handler sends them.
struct RestoreBytes {
    std::array<char, 256> bytes{};
    std::size_t size = 0;
};

// What the signal handlers need to put the terminal back. A handler can
// reach no object, so this is the one process-wide state. The restore bytes
// are double-buffered: a new string is written into the buffer the handlers
// do not read, then `current` switches to it, so a signal at any moment
// finds a whole string.
struct SignalState {
    std::atomic<bool> owned{false};
    std::atomic<bool> armed{false};
    int in_fd = -1;
    int out_fd = -1;
    int wake_fd = -1;
    termios saved_modes{};
    std::array<RestoreBytes, 2> restore{};
    std::atomic<int> current{0};
};
constinit SignalState signal_state;

static_assert(std::atomic<bool>::is_always_lock_free);
static_assert(std::atomic<int>::is_always_lock_free);

// Async-signal-safe.
void put_terminal_back() {
    const RestoreBytes& restore = signal_state.restore[static_cast<std::size_t>(
        signal_state.current.load(std::memory_order_acquire))];
    fd_io::write_all(signal_state.out_fd, {restore.bytes.data(), restore.size});
    tcsetattr(signal_state.in_fd, TCSANOW, &signal_state.saved_modes);
}

void on_fatal_signal(int signal_number) {
    unfinished_save::remove_now();
    if (signal_state.armed.exchange(false)) put_terminal_back();
    // SA_RESETHAND has put back the default action, which takes effect as
    // soon as this handler returns.
    raise(signal_number);
}

void on_wake_signal(int signal_number) {
    const int saved_errno = errno;
    const char byte = signal_number == SIGWINCH ? kWakeResize : kWakeResume;
    // A full pipe already holds a wake-up, so a failed write loses nothing.
    const ssize_t written = ::write(signal_state.wake_fd, &byte, 1);
    static_cast<void>(written);
    errno = saved_errno;
}

// Leaves the terminal as it was found while the program is stopped, then
// wakes the key loop, which sets it up again: after the SIGCONT, or at once
// where the stop was discarded (an orphaned process group: under setsid, as
// a tmux pane), since no SIGCONT will come.
void on_stop_signal(int) {
    const int saved_errno = errno;
    if (signal_state.armed.load()) put_terminal_back();
    struct sigaction stop {};
    stop.sa_handler = SIG_DFL;
    sigemptyset(&stop.sa_mask);
    struct sigaction ours {};
    sigaction(SIGTSTP, &stop, &ours);
    sigset_t tstp;
    sigemptyset(&tstp);
    sigaddset(&tstp, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &tstp, nullptr);
    raise(SIGTSTP);
    sigaction(SIGTSTP, &ours, nullptr);
    if (signal_state.armed.load()) {
        // A full pipe already holds a wake-up, so a failed write loses nothing.
        const ssize_t written = ::write(signal_state.wake_fd, &kWakeResume, 1);
        static_cast<void>(written);
    }
    errno = saved_errno;
}

termios raw_from(const termios& saved) {
    termios raw = saved;
    raw.c_iflag &=
        ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
    raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
    raw.c_cflag |= CS8;
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    return raw;
}

std::int64_t now_ms() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

std::string system_error(const char* what) {
    return std::string(what) + ": " + std::strerror(errno);
}

}  // namespace

Terminal::Options Terminal::options_from_environment() {
    Options options;
    if (const char* colorterm = std::getenv("COLORTERM")) {
        const std::string_view value = colorterm;
        if (value == "truecolor" || value == "24bit") options.color_mode = ColorMode::kTrueColor;
    }
    if (const char* delay = std::getenv("MERIVS_ESC_DELAY_MS")) {
        const std::string_view text = delay;
        int ms = 0;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), ms);
        if (ec == std::errc{} && end == text.data() + text.size() && ms >= 0 &&
            ms <= kMaxEscDelayMs)
            options.esc_delay_ms = ms;
    }
    return options;
}

std::string Terminal::type_refusal(const char* term) {
    const std::string_view type = term ? term : "";
    if (type.empty()) return "TERM is not set: merivs needs a terminal that can move the cursor";
    if (type == "dumb" || type == "unknown")
        return "TERM=" + std::string(type) +
               " cannot move the cursor: merivs needs a terminal such as xterm";
    return {};
}

std::unique_ptr<Terminal> Terminal::open() {
    if (std::string refusal = type_refusal(std::getenv("TERM")); !refusal.empty())
        throw Failure(refusal);
    return open(STDIN_FILENO, STDOUT_FILENO, options_from_environment());
}

std::unique_ptr<Terminal> Terminal::open(int in_fd, int out_fd, const Options& options) {
    // A set-up that fails part way is undone by the destructor.
    std::unique_ptr<Terminal> terminal(new Terminal(in_fd, out_fd, options));
    terminal->set_up();
    return terminal;
}

Terminal::Terminal(int in_fd, int out_fd, const Options& options)
    : in_fd_(in_fd),
      out_fd_(out_fd),
      decoder_(options.esc_delay_ms),
      renderer_(options.color_mode) {}

Terminal::~Terminal() {
    restore();
}

void Terminal::set_up() {
    if (!isatty(in_fd_)) throw Failure("standard input is not a terminal");
    if (!isatty(out_fd_)) throw Failure("standard output is not a terminal");
    if (signal_state.owned.exchange(true)) throw Failure("the terminal is already open");
    owns_signals_ = true;
    if (tcgetattr(in_fd_, &saved_modes_) != 0)
        throw Failure(system_error("cannot read the terminal modes"));
    int wake[2];
    if (pipe2(wake, O_NONBLOCK | O_CLOEXEC) != 0)
        throw Failure(system_error("cannot create a pipe"));
    wake_read_fd_ = wake[0];
    wake_write_fd_ = wake[1];
    signal_state.in_fd = in_fd_;
    signal_state.out_fd = out_fd_;
    signal_state.wake_fd = wake_write_fd_;
    signal_state.saved_modes = saved_modes_;
    signal_state.restore[static_cast<std::size_t>(signal_state.current.load())].size = 0;
    install_handlers();

    // Each undo is recorded before its change, so a signal in between can
    // only undo too much, never too little.
    raw_modes_ = raw_from(saved_modes_);
    push_undo({.bytes = {}, .saved_modes = true});
    if (tcsetattr(in_fd_, TCSANOW, &raw_modes_) != 0)
        throw Failure(system_error("cannot set the terminal modes"));
    push_undo({.bytes = std::string(kLeaveAltScreen)});
    write_out(kEnterAltScreen);
    push_undo({.bytes = std::string(kAutowrapOn)});
    write_out(kAutowrapOff);
    push_undo({.bytes = std::string(kShowCursor)});
    write_out(kHideCursor);
    read_size();
}

void Terminal::install_handlers() {
    auto install = [this](int signal_number, void (*handler)(int), int flags, bool keep_ignored) {
        struct sigaction previous {};
        sigaction(signal_number, nullptr, &previous);
        // A signal the program was started to ignore (nohup) stays ignored.
        if (keep_ignored && previous.sa_handler == SIG_IGN) return false;
        struct sigaction action {};
        action.sa_handler = handler;
        action.sa_flags = flags;
        sigfillset(&action.sa_mask);
        sigaction(signal_number, &action, nullptr);
        previous_actions_.emplace_back(signal_number, previous);
        return true;
    };
    for (int s : kTerminationSignals) install(s, on_fatal_signal, SA_RESETHAND, true);
    for (int s : kCrashSignals) install(s, on_fatal_signal, SA_RESETHAND, false);
    install(SIGWINCH, on_wake_signal, SA_RESTART, false);
    install(SIGCONT, on_wake_signal, SA_RESTART, false);
    // Raw mode turns off the terminal's suspend character, so the key loop
    // acts on it instead; a program started with stops ignored never stops.
    if (install(SIGTSTP, on_stop_signal, SA_RESTART, true) &&
        saved_modes_.c_cc[VSUSP] != _POSIX_VDISABLE)
        suspend_key_ = std::string(1, static_cast<char>(saved_modes_.c_cc[VSUSP]));
}

void Terminal::push_undo(Undo undo) {
    undo_.push_back(std::move(undo));
    std::string bytes;
    for (auto it = undo_.rbegin(); it != undo_.rend(); ++it) bytes += it->bytes;
    const int next = 1 - signal_state.current.load(std::memory_order_relaxed);
    RestoreBytes& spare = signal_state.restore[static_cast<std::size_t>(next)];
    spare.size = std::min(bytes.size(), spare.bytes.size());
    std::copy_n(bytes.data(), spare.size, spare.bytes.data());
    signal_state.current.store(next, std::memory_order_release);
    signal_state.armed = true;
}

void Terminal::restore() {
    if (restored_) return;
    restored_ = true;
    // The handlers stay armed until everything is undone: a signal on the
    // way finds the whole restore string, and sending it twice is harmless.
    for (auto it = undo_.rbegin(); it != undo_.rend(); ++it) {
        if (it->saved_modes) {
            tcsetattr(in_fd_, TCSANOW, &saved_modes_);
        } else {
            write_out(it->bytes);
        }
    }
    undo_.clear();
    if (owns_signals_) {
        signal_state.armed = false;
        for (auto it = previous_actions_.rbegin(); it != previous_actions_.rend(); ++it)
            sigaction(it->first, &it->second, nullptr);
        previous_actions_.clear();
    }
    for (int fd : {wake_read_fd_, wake_write_fd_})
        if (fd >= 0) close(fd);
    wake_read_fd_ = wake_write_fd_ = -1;
    if (owns_signals_) {
        signal_state.wake_fd = -1;
        signal_state.owned = false;
        owns_signals_ = false;
    }
}

void Terminal::present(const Screen& screen, int row, int col, bool cursor_visible) {
    frame_ = screen;
    cursor_row_ = row;
    cursor_col_ = col;
    cursor_visible_ = cursor_visible;
    has_frame_ = true;
    show();
}

void Terminal::show() {
    if (too_small()) {
        if (notice_shown_) return;
        const std::string needed = std::to_string(kMinCols) + "x" + std::to_string(rows_needed());
        const std::string size =
            "(now " + std::to_string(cols_) + "x" + std::to_string(rows_) + ")";
        const auto width = static_cast<std::size_t>(cols_ > 0 ? cols_ : kMinCols);
        std::string notice =
            "Please enlarge the terminal to " + needed + " " + size + " or press X to leave";
        if (notice.size() > width) notice = "Enlarge to " + needed + " " + size + ", X leaves";
        if (notice.size() > width) notice.resize(width);
        write_out("\x1b[0m\x1b[2J\x1b[H" + notice + std::string(kHideCursor));
        notice_shown_ = true;
        renderer_.invalidate();
        return;
    }
    notice_shown_ = false;
    renderer_.show_rows(rows_ > 0 ? rows_ : Screen::kRows);
    write_out(renderer_.render(frame_, cursor_row_, cursor_col_, cursor_visible_));
}

bool Terminal::too_small() const {
    return (rows_ > 0 && rows_ < rows_needed()) || (cols_ > 0 && cols_ < kMinCols);
}

int Terminal::rows_needed() const {
    for (int col = 1; col <= Screen::kCols; ++col) {
        const std::uint8_t ch = frame_.at(Screen::kRows, col).ch;
        if (ch != 0 && ch != ' ') return Screen::kRows;
    }
    return Screen::kRows - 1;
}

void Terminal::read_size() {
    winsize size{};
    if (ioctl(out_fd_, TIOCGWINSZ, &size) == 0 || ioctl(in_fd_, TIOCGWINSZ, &size) == 0) {
        rows_ = size.ws_row;
        cols_ = size.ws_col;
    } else {
        rows_ = cols_ = 0;
    }
}

std::string Terminal::wait_key() {
    return next_key(true);
}

std::string Terminal::poll_key() {
    return next_key(false);
}

std::string Terminal::next_key(bool block) {
    for (bool polled = false;; polled = true) {
        if (auto key = take_key()) return *std::move(key);
        if (!block && polled) return {};
        int wait = block ? -1 : 0;
        if (const auto deadline = decoder_.pending_deadline(); deadline && block)
            wait = static_cast<int>(std::max<std::int64_t>(*deadline - now_ms(), 0));
        pollfd fds[2] = {{in_fd_, POLLIN, 0}, {wake_read_fd_, POLLIN, 0}};
        const int ready = poll(fds, 2, wait);
        if (ready < 0) {
            if (errno == EINTR) continue;
            throw Failure::terminal_closed();
        }
        if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            read_input();
            // Judged before a resize that came with them is acted on: the
            // screen they would act on was not shown when they were typed.
            if (auto key = take_key()) return *std::move(key);
        }
        if (fds[1].revents & POLLIN) handle_wakeups();
    }
}

std::optional<std::string> Terminal::take_key() {
    decoder_.expire(now_ms());
    while (auto key = decoder_.next_key()) {
        if (*key == suspend_key_) {
            suspend();
            continue;
        }
        if (!too_small()) return key;
        // While the notice hides the screen, a key would act on it blind;
        // only the ways out are taken.
        if (keys::upper(*key) == "X") throw LeaveRequested(exit_status::kDone);
        if (*key == keys::kCtrlC) throw LeaveRequested(exit_status::kFailed);
    }
    return std::nullopt;
}

// Stops as the terminal's own suspend character would: the whole process
// group, with the terminal put back by the stop handler. The program may go
// on without a SIGCONT (a stop is discarded in an orphaned process group),
// so it sets the terminal up again whether or not one came.
void Terminal::suspend() {
    kill(0, SIGTSTP);
    handle_wakeups(true);
}

void Terminal::read_input() {
    char buffer[256];
    const ssize_t n = ::read(in_fd_, buffer, sizeof buffer);
    if (n > 0) {
        decoder_.feed({buffer, static_cast<std::size_t>(n)}, now_ms());
        return;
    }
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
    throw Failure::terminal_closed();
}

void Terminal::handle_wakeups(bool resumed) {
    bool resume = resumed;
    bool resize = false;
    char buffer[64];
    ssize_t n;
    while ((n = ::read(wake_read_fd_, buffer, sizeof buffer)) > 0) {
        for (ssize_t i = 0; i < n; ++i) {
            resume = resume || buffer[i] == kWakeResume;
            resize = resize || buffer[i] == kWakeResize;
        }
    }
    if (resume) enter_raw_mode();
    if (!resume && !resize) return;
    read_size();
    renderer_.invalidate();
    notice_shown_ = false;
    if (has_frame_) show();
}

// After a stop the shell may have changed the modes and left the alternate screen.
void Terminal::enter_raw_mode() {
    tcsetattr(in_fd_, TCSANOW, &raw_modes_);
    write_out(std::string(kEnterAltScreen) + std::string(kAutowrapOff) + std::string(kHideCursor));
}

void Terminal::discard_pending() {
    decoder_.clear();
    tcflush(in_fd_, TCIFLUSH);
}

void Terminal::write_out(std::string_view bytes) const {
    // A failed write means the terminal is gone; nothing can be shown any more.
    fd_io::write_all(out_fd_, bytes);
}

}  // namespace merivs
