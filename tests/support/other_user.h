#pragma once

#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <string>

namespace merivs::testing {

// A user made for the tests (useradd, with a group of its own), so that a
// test running as root can act as root and as somebody else; removed after
// them. Making one needs root: elsewhere the tests skip, except under CI,
// which runs as root and must run them.
class ThrowawayUser {
  public:
    ThrowawayUser() {
        if (::geteuid() != 0) {
            missing_ = "not root, so no user can be made to test as";
            return;
        }
        name_ = "merivs-t" + std::to_string(::getpid());
        const std::string add = "useradd --no-create-home --user-group --shell /usr/sbin/nologin " +
                                name_ + " >/dev/null 2>&1";
        const passwd* entry = std::system(add.c_str()) == 0 ? ::getpwnam(name_.c_str()) : nullptr;
        if (entry == nullptr) {
            missing_ = "useradd could not make a user to test as";
            name_.clear();
            return;
        }
        uid_ = entry->pw_uid;
        gid_ = entry->pw_gid;
    }
    ~ThrowawayUser() {
        if (!name_.empty()) std::system(("userdel " + name_ + " >/dev/null 2>&1").c_str());
    }
    ThrowawayUser(const ThrowawayUser&) = delete;
    ThrowawayUser& operator=(const ThrowawayUser&) = delete;

    // Why there is no user, or "" when there is one.
    const std::string& missing() const { return missing_; }
    uid_t uid() const { return uid_; }
    gid_t gid() const { return gid_; }

    // What `action` says when run as this user, in a child process.
    std::string run(const std::function<std::string()>& action) const {
        int pipe_fds[2];
        if (::pipe(pipe_fds) != 0) return "no pipe";
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(pipe_fds[0]);
            std::string said;
            if (::setgroups(0, nullptr) != 0 || ::setresgid(gid_, gid_, gid_) != 0 ||
                ::setresuid(uid_, uid_, uid_) != 0)
                said = "could not become the user";
            else
                said = action();
            const ssize_t sent = ::write(pipe_fds[1], said.data(), said.size());
            ::_exit(sent == static_cast<ssize_t>(said.size()) ? 0 : 1);
        }
        ::close(pipe_fds[1]);
        std::string said;
        char buffer[256];
        for (ssize_t got; (got = ::read(pipe_fds[0], buffer, sizeof buffer)) > 0;)
            said.append(buffer, static_cast<std::size_t>(got));
        ::close(pipe_fds[0]);
        int status = 0;
        ::waitpid(child, &status, 0);
        return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? said : "the child failed: " + said;
    }

  private:
    std::string name_;
    std::string missing_;
    uid_t uid_ = 0;
    gid_t gid_ = 0;
};

// Skips the test, or under CI fails it, when there is no user to test as.
#define MERIVS_NEED_USER(user)                                            \
    do {                                                                  \
        if (!(user).missing().empty()) {                                  \
            if (std::getenv("CI") != nullptr) FAIL() << (user).missing(); \
            GTEST_SKIP() << (user).missing();                             \
        }                                                                 \
    } while (false)

}  // namespace merivs::testing
