/*
 * Tracks one new file from its creation until it is renamed or removed. create() fills a
 * process-wide record, rename_to() clears it once the file has its new name, and remove() or a
 * handler's remove_now() deletes what is still recorded. The folder descriptor stays the caller's
 * to close.
 */
#include "platform/unfinished_save.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <string>

namespace merivs::unfinished_save {

namespace {

// What the handler reads; written only while no signal can come.
struct Record {
    std::atomic<bool> recorded{false};
    int folder_fd = -1;
    std::array<char, NAME_MAX + 1> name{};
};
constinit Record record;

static_assert(std::atomic<bool>::is_always_lock_free);

// Every signal that can be held back waits until the scope ends.
class SignalsHeld {
  public:
    SignalsHeld() {
        sigset_t all;
        sigfillset(&all);
        pthread_sigmask(SIG_BLOCK, &all, &saved_);
    }
    ~SignalsHeld() { pthread_sigmask(SIG_SETMASK, &saved_, nullptr); }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

  private:
    sigset_t saved_{};
};

}  // namespace

int create(int folder_fd, std::string_view name) {
    // The array also holds the terminator: with NAME_MAX 255, a 255-byte name fits and a 256-byte
    // one is refused.
    if (name.size() >= record.name.size()) {
        errno = ENAMETOOLONG;
        return -1;
    }
    const std::string terminated(name);
    const SignalsHeld held;
    const int fd = ::openat(folder_fd, terminated.c_str(),
                            O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return -1;
    record.folder_fd = folder_fd;
    std::copy_n(terminated.c_str(), terminated.size() + 1, record.name.data());
    // Set last, so the flag never vouches for a half-written name.
    record.recorded.store(true);
    return fd;
}

int rename_to(std::string_view name) {
    const std::string terminated(name);
    const SignalsHeld held;
    // A failed rename leaves the record set, so remove() can still delete the file.
    if (::renameat(record.folder_fd, record.name.data(), record.folder_fd, terminated.c_str()) != 0)
        return errno;
    record.recorded.store(false);
    return 0;
}

void remove() {
    const SignalsHeld held;
    remove_now();
}

void remove_now() {
    const int saved_errno = errno;
    // The exchange clears the flag first, so a repeated call unlinks nothing.
    if (record.recorded.exchange(false)) ::unlinkat(record.folder_fd, record.name.data(), 0);
    errno = saved_errno;
}

}  // namespace merivs::unfinished_save
