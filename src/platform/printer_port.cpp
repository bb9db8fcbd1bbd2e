/*
 * Carries print jobs to a file, a device or a shell command. The first write() opens the
 * destination, later ones add to the same job, and finish() closes it and learns whether it
 * worked. An open job is marked by fd_ at 0 or more, and by child_ too when a command runs.
 * Trouble is thrown as Failure with no job left open, so the next write() starts afresh.
 */
#include "platform/printer_port.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "platform/fd_io.h"
#include "toolkit/failure.h"

namespace merivs {

namespace {

// The statuses with which the shell says that it could not run the command.
constexpr int kCannotExecute = 126;
constexpr int kNotFound = 127;

bool is_command(std::string_view destination) {
    return !destination.empty() && destination.front() == '|';
}

// A device must already be there; any other path is a file the first job creates.
bool may_create(std::string_view path) {
    return !path.starts_with("/dev/");
}

// Writes all of `bytes`. SIGPIPE is held back meanwhile, so that a command
// that stopped reading shows as EPIPE instead of ending the program.
bool write_job(int fd, std::string_view bytes) {
    sigset_t pipe_signal;
    sigemptyset(&pipe_signal);
    sigaddset(&pipe_signal, SIGPIPE);
    sigset_t old_mask;
    pthread_sigmask(SIG_BLOCK, &pipe_signal, &old_mask);
    sigset_t pending;
    sigpending(&pending);
    // A SIGPIPE already waiting did not come from this write and must still be delivered after the
    // mask is restored.
    const bool was_pending = sigismember(&pending, SIGPIPE) == 1;

    const fd_io::WriteResult sent = fd_io::write_all(fd, bytes);
    // Take back the signal our own write raised, or it would strike as soon as the mask is
    // restored.
    if (sent.error == EPIPE && !was_pending) {
        const timespec no_wait{};
        sigtimedwait(&pipe_signal, nullptr, &no_wait);
    }
    pthread_sigmask(SIG_SETMASK, &old_mask, nullptr);
    return sent.ok();
}

}  // namespace

SystemPrinterPort::SystemPrinterPort(std::optional<std::string> destination)
    : destination_(destination && !destination->empty() ? std::move(*destination)
                                                        : std::string(kDefaultDestination)) {}

// The result of an unfinished job is dropped here, since throwing from a destructor would end the
// program.
SystemPrinterPort::~SystemPrinterPort() {
    if (fd_ >= 0) end_job();
}

void SystemPrinterPort::write(std::string_view bytes) {
    if (fd_ < 0) open();
    if (!write_job(fd_, bytes)) {
        // The exit status decides the message: a shell that could not find the command also breaks
        // the pipe, and that means unavailable, not an I/O error.
        const JobEnd end = end_job();
        fail(end == JobEnd::kNotRun ? failure::kDeviceUnavailable : failure::kDeviceIoError);
    }
}

void SystemPrinterPort::finish() {
    if (fd_ < 0) return;
    switch (end_job()) {
        case JobEnd::kDone:
            return;
        case JobEnd::kNotRun:
            // fail() throws, so control does not run on into the next case.
            fail(failure::kDeviceUnavailable);
        case JobEnd::kFailed:
            fail(failure::kDeviceIoError);
    }
}

void SystemPrinterPort::fail(const char* message) {
    if (first_failure_.empty()) first_failure_ = message;
    throw Failure(message);
}

void SystemPrinterPort::open() {
    if (is_command(destination_)) {
        start_command(destination_.substr(1));
    } else {
        open_path(destination_);
    }
}

void SystemPrinterPort::open_path(const std::string& path) {
    int flags = O_WRONLY | O_APPEND | O_NOCTTY | O_CLOEXEC;
    if (may_create(path)) flags |= O_CREAT;
    fd_ = ::open(path.c_str(), flags, 0666);
    if (fd_ < 0) fail(failure::kDeviceUnavailable);
}

void SystemPrinterPort::start_command(const std::string& command) {
    int pipe_fds[2];
    // Close-on-exec keeps the write end out of the command, which would otherwise never see the
    // end of its input.
    if (pipe2(pipe_fds, O_CLOEXEC) != 0) fail(failure::kDeviceUnavailable);

    // The listing on standard input; what the command says (lp's request
    // id, say) must not land on the terminal the program draws on.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[0], STDIN_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    // The actions run in order, so standard error copies an output that already leads to
    // /dev/null.
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);

    // The command gets SIGPIPE back as usual, whatever the program's own setting.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t no_signals;
    sigemptyset(&no_signals);
    posix_spawnattr_setsigmask(&attributes, &no_signals);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    std::string shell = "sh";
    std::string option = "-c";
    std::string line = command;
    char* argv[] = {shell.data(), option.data(), line.data(), nullptr};
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, "/bin/sh", &actions, &attributes, argv, environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipe_fds[0]);
    if (spawned != 0) {
        ::close(pipe_fds[1]);
        fail(failure::kDeviceUnavailable);
    }
    // With the read end closed on our side, a write to a command that has exited fails with EPIPE.
    fd_ = pipe_fds[1];
    child_ = pid;
}

SystemPrinterPort::JobEnd SystemPrinterPort::end_job() {
    // Close before waiting: a command that reads to the end of its input would otherwise never
    // exit. EINTR counts as closed, as Linux has released the descriptor by then.
    const bool closed = ::close(fd_) == 0 || errno == EINTR;
    fd_ = -1;
    const JobEnd written = closed ? JobEnd::kDone : JobEnd::kFailed;
    if (child_ < 0) return written;

    int status = 0;
    pid_t reaped;
    do {
        reaped = waitpid(child_, &status, 0);
    } while (reaped < 0 && errno == EINTR);
    child_ = -1;
    if (reaped < 0 || !WIFEXITED(status)) return JobEnd::kFailed;
    const int code = WEXITSTATUS(status);
    if (code == kCannotExecute || code == kNotFound) return JobEnd::kNotRun;
    // Even with status 0, a failed close makes the job a failure.
    return code == 0 ? written : JobEnd::kFailed;
}

}  // namespace merivs
