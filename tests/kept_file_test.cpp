// The analysis file's save on the system's file system, as root and as
// another user: links, owners, permissions, versions, leftovers and files
// that are not files.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_store.h"
#include "platform/owned_fd.h"
#include "platform/renamed_file_writer.h"
#include "platform/unfinished_save.h"
#include "support/other_user.h"
#include "support/temp_dir.h"
#include "toolkit/failure.h"

namespace merivs {
namespace {

using testing::TempDir;
using testing::ThrowawayUser;
namespace fs = std::filesystem;
using IfChanged = FileStore::IfChanged;

// What a save said: "saved", "changed" or the failure's message.
std::string save(const std::string& name, std::string_view contents,
                 const std::optional<FileVersion>& expected = std::nullopt,
                 IfChanged if_changed = IfChanged::kKeep) {
    SystemFileStore store;
    try {
        return store.replace_by_renaming(name, contents, expected, if_changed).written ? "saved"
                                                                                       : "changed";
    } catch (const Failure& failure) {
        return failure.what();
    }
}

// What a read said: the bytes or the failure's message.
std::string read(const std::string& name) {
    SystemFileStore store;
    try {
        return store.read_versioned(name, FileStore::kWhole).bytes;
    } catch (const Failure& failure) {
        return failure.what();
    }
}

FileVersion version(const std::string& name) {
    SystemFileStore store;
    return store.read_versioned(name, FileStore::kWhole).version;
}

struct stat status_of(const fs::path& path) {
    struct stat status {};
    EXPECT_EQ(::lstat(path.c_str(), &status), 0) << path;
    return status;
}

// The names in `folder`, sorted: no temporary file is left among them.
std::vector<std::string> entries(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A working folder anyone may enter, a folder in it that anyone may write
// (sticky, as /tmp), and the user made for the test.
class KeptFileTest : public ::testing::Test {
  protected:
    KeptFileTest() {
        fs::permissions(work.path(), fs::perms::owner_all | fs::perms::group_read |
                                         fs::perms::group_exec | fs::perms::others_read |
                                         fs::perms::others_exec);
        fs::create_directory(shared);
        ::chmod(shared.c_str(), 01777);
    }
    void own(const fs::path& path, mode_t mode) {
        ASSERT_EQ(::lchown(path.c_str(), user.uid(), user.gid()), 0) << path;
        ASSERT_EQ(::chmod(path.c_str(), mode), 0) << path;
    }

    TempDir work;
    fs::path shared = work / "shared";
    ThrowawayUser user;
};

// Another user swaps a file in the sticky folder for a link to root's file:
// root's save and read follow no such link, whatever it was told to expect.
TEST_F(KeptFileTest, APlantedLinkInAStickyFolderIsNotFollowed) {
    MERIVS_NEED_USER(user);
    const fs::path secret = work / "secret";
    TempDir::write(secret, "root's own");
    ::chmod(secret.c_str(), 0600);
    const std::string acme = (shared / "acme.txt").string();
    TempDir::write(acme, "the user's analysis");
    own(acme, 0644);
    const FileVersion read_before = version(acme);
    EXPECT_EQ(user.run([&] {
        fs::remove(acme);
        fs::create_symlink(secret, acme);
        return std::string("planted");
    }),
              "planted");

    EXPECT_EQ(read(acme), failure::kPermissionDenied);
    EXPECT_EQ(save(acme, "root's save"), failure::kPermissionDenied);
    EXPECT_EQ(save(acme, "root's save", read_before), failure::kPermissionDenied);
    EXPECT_EQ(save(acme, "root's save", read_before, IfChanged::kOverwrite),
              failure::kPermissionDenied);
    EXPECT_EQ(TempDir::read(secret), "root's own");
    EXPECT_TRUE(fs::is_symlink(acme));

    // A folder on the way swapped for a link to one of root's folders.
    fs::create_directory(work / "roots-folder");
    TempDir::write(work / "roots-folder/acme.txt", "root's analysis");
    EXPECT_EQ(user.run([&] {
        fs::create_symlink(work / "roots-folder", shared / "folder");
        return std::string("planted");
    }),
              "planted");
    const std::string through = (shared / "folder/acme.txt").string();
    EXPECT_EQ(read(through), failure::kPermissionDenied);
    EXPECT_EQ(save(through, "root's save"), failure::kPermissionDenied);
    EXPECT_EQ(TempDir::read(work / "roots-folder/acme.txt"), "root's analysis");
    EXPECT_EQ(entries(shared), (std::vector<std::string>{"acme.txt", "folder"}));
    EXPECT_EQ(entries(work / "roots-folder"), std::vector<std::string>{"acme.txt"});
}

// A link of one's own, or of the sticky folder's owner, is followed, and
// keeps pointing where it did; one to nothing yet gets its target made.
TEST_F(KeptFileTest, LinksThatMayBeFollowedAreAndKeepPointing) {
    MERIVS_NEED_USER(user);
    fs::create_directory(work / "root-files");
    TempDir::write(work / "root-files/acme.txt", "old");
    fs::create_symlink(work / "root-files/acme.txt", shared / "roots-link.txt");
    fs::create_symlink("not-yet.txt", shared / "roots-dangling.txt");
    EXPECT_EQ(save((shared / "roots-link.txt").string(), "root's save"), "saved");
    EXPECT_EQ(save((shared / "roots-dangling.txt").string(), "made"), "saved");
    EXPECT_EQ(TempDir::read(work / "root-files/acme.txt"), "root's save");
    EXPECT_EQ(TempDir::read(shared / "not-yet.txt"), "made");

    // The user's own link, followed by the user; root's link, which the
    // folder's owner made, followed by the user too.
    fs::create_directory(work / "user-files");
    own(work / "user-files", 0755);
    TempDir::write(work / "user-files/mine.txt", "old");
    own(work / "user-files/mine.txt", 0644);
    EXPECT_EQ(user.run([&] {
        fs::create_symlink(work / "user-files/mine.txt", shared / "users-link.txt");
        return save((shared / "users-link.txt").string(), "the user's save");
    }),
              "saved");
    EXPECT_EQ(TempDir::read(work / "user-files/mine.txt"), "the user's save");
    fs::create_symlink(work / "user-files/mine.txt", shared / "roots-link-to-users.txt");
    EXPECT_EQ(
        user.run([&] { return save((shared / "roots-link-to-users.txt").string(), "again"); }),
        "saved");
    EXPECT_EQ(TempDir::read(work / "user-files/mine.txt"), "again");
    for (const char* link : {"roots-link.txt", "roots-dangling.txt", "users-link.txt"})
        EXPECT_TRUE(fs::is_symlink(shared / link)) << link;
    EXPECT_TRUE(fs::is_symlink(shared / "users-link.txt"));
}

// The name was a link to one file when it was read and points elsewhere
// now (or has become a link): the save is refused, even over a change.
TEST(KeptFile, ALinkThatChangedSinceTheFileWasReadIsRefused) {
    TempDir work;
    TempDir::write("a.txt", "a");
    TempDir::write("b.txt", "b");
    TempDir::write("plain.txt", "plain");
    fs::create_symlink("a.txt", "acme.txt");
    const FileVersion link_read = version("acme.txt");
    const FileVersion plain_read = version("plain.txt");
    fs::remove("acme.txt");
    fs::create_symlink("b.txt", "acme.txt");
    fs::remove("plain.txt");
    fs::create_symlink("b.txt", "plain.txt");
    for (const IfChanged if_changed : {IfChanged::kKeep, IfChanged::kOverwrite}) {
        EXPECT_EQ(save("acme.txt", "new", link_read, if_changed), failure::kLinkChanged);
        EXPECT_EQ(save("plain.txt", "new", plain_read, if_changed), failure::kLinkChanged);
    }
    EXPECT_EQ(TempDir::read("a.txt"), "a");
    EXPECT_EQ(TempDir::read("b.txt"), "b");
    // The link as it was read is saved through.
    fs::remove("acme.txt");
    fs::create_symlink("a.txt", "acme.txt");
    EXPECT_EQ(save("acme.txt", "new", version("acme.txt")), "saved");
    EXPECT_EQ(TempDir::read("a.txt"), "new");
}

// Root saves another user's file: it stays the user's, with its group and
// permission bits, but never with set-user-ID, set-group-ID or sticky bits.
TEST_F(KeptFileTest, RootsSaveKeepsOwnerGroupAndModeWithoutSpecialBits) {
    MERIVS_NEED_USER(user);
    const fs::path acme = shared / "acme.txt";
    TempDir::write(acme, "old");
    own(acme, 07640);
    EXPECT_EQ(save(acme.string(), "root's save"), "saved");
    const struct stat saved = status_of(acme);
    EXPECT_EQ(saved.st_uid, user.uid());
    EXPECT_EQ(saved.st_gid, user.gid());
    EXPECT_EQ(saved.st_mode & 07777, 0640u);
    EXPECT_EQ(TempDir::read(acme), "root's save");

    // The user's own file with its own bits set, saved by the user.
    TempDir::write(work / "mine.txt", "old");
    own(work / "mine.txt", 06750);
    own(work.path(), 0755);
    EXPECT_EQ(user.run([&] { return save((work / "mine.txt").string(), "new"); }), "saved");
    EXPECT_EQ(status_of(work / "mine.txt").st_mode & 07777, 0750u);
    EXPECT_EQ(entries(shared), std::vector<std::string>{"acme.txt"});
}

// A file the user may not write is not replaced through a folder the user
// may write; one the user may write but could not give its owner to a new
// file is written in place, and stays its owner's.
TEST_F(KeptFileTest, TheFilesOwnPermissionsDecideWhateverTheFolderAllows) {
    MERIVS_NEED_USER(user);
    ::chmod(work.path().c_str(), 0777);
    TempDir::write(work / "roots.txt", "root's");
    ::chmod((work / "roots.txt").c_str(), 0644);
    TempDir::write(work / "group.txt", "old group file");
    ASSERT_EQ(::chown((work / "group.txt").c_str(), 0, user.gid()), 0);
    ::chmod((work / "group.txt").c_str(), 0664);
    const ino_t group_inode = status_of(work / "group.txt").st_ino;

    EXPECT_EQ(user.run([&] { return save((work / "roots.txt").string(), "the user's"); }),
              failure::kReadOnly);
    EXPECT_EQ(user.run([&] { return save((shared / "../roots.txt").string(), "the user's"); }),
              failure::kReadOnly);
    EXPECT_EQ(user.run([&] { return save((work / "group.txt").string(), "new"); }), "saved");
    EXPECT_EQ(TempDir::read(work / "roots.txt"), "root's");
    EXPECT_EQ(status_of(work / "roots.txt").st_uid, 0u);
    const struct stat group_file = status_of(work / "group.txt");
    EXPECT_EQ(TempDir::read(work / "group.txt"), "new");
    EXPECT_EQ(group_file.st_ino, group_inode);
    EXPECT_EQ(group_file.st_uid, 0u);
    EXPECT_EQ(group_file.st_gid, user.gid());
    EXPECT_EQ(entries(work.path()), (std::vector<std::string>{"group.txt", "roots.txt", "shared"}));
}

// A file of two names is one file after the save, under both, as root and as the user.
TEST_F(KeptFileTest, AFileOfSeveralNamesIsWrittenThroughItsOwnInode) {
    MERIVS_NEED_USER(user);
    const fs::path acme = shared / "acme.txt";
    for (const bool as_user : {false, true}) {
        SCOPED_TRACE(as_user ? "as the user" : "as root");
        fs::remove(shared / "other-name.txt");
        TempDir::write(acme, std::string(3000, 'o'));
        if (as_user) own(acme, 0640);
        fs::create_hard_link(acme, shared / "other-name.txt");
        const ino_t inode = status_of(acme).st_ino;
        const std::function<std::string()> saving = [&] { return save(acme.string(), "short"); };
        EXPECT_EQ(as_user ? user.run(saving) : saving(), "saved");
        EXPECT_EQ(TempDir::read(shared / "other-name.txt"), "short");
        EXPECT_EQ(status_of(acme).st_ino, inode);
        EXPECT_EQ(status_of(acme).st_nlink, 2u);
        EXPECT_EQ(entries(shared), (std::vector<std::string>{"acme.txt", "other-name.txt"}));
    }
}

// A save given the version it read writes only over that version: a change
// of content is seen even where its size and time were put back.
TEST(KeptFile, AFileChangedSinceItWasReadIsKeptUnlessToldOtherwise) {
    TempDir work;
    TempDir::write("acme.txt", "version 1");
    const FileVersion first = version("acme.txt");
    EXPECT_EQ(save("acme.txt", "version 2", first), "saved");
    EXPECT_EQ(save("acme.txt", "version 3", first), "changed");
    EXPECT_EQ(TempDir::read("acme.txt"), "version 2");

    // An edit in place that keeps the size and the time.
    const FileVersion second = version("acme.txt");
    const struct stat before = status_of("acme.txt");
    TempDir::write("acme.txt", "VERSION 2");
    const timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, "acme.txt", times, 0), 0);
    EXPECT_EQ(save("acme.txt", "version 3", second), "changed");
    EXPECT_EQ(TempDir::read("acme.txt"), "VERSION 2");
    EXPECT_EQ(save("acme.txt", "version 3", second, IfChanged::kOverwrite), "saved");
    EXPECT_EQ(TempDir::read("acme.txt"), "version 3");

    // A file that was not there when it was read, and is now, or the reverse.
    const FileVersion none = read_with_version("fresh.txt", FileStore::kWhole).version;
    TempDir::write("fresh.txt", "made by another program");
    EXPECT_EQ(save("fresh.txt", "mine", none), "changed");
    fs::remove("acme.txt");
    EXPECT_EQ(save("acme.txt", "version 4", version("fresh.txt")), "changed");
    EXPECT_FALSE(fs::exists("acme.txt"));
    EXPECT_EQ(entries(work.path()), std::vector<std::string>{"fresh.txt"});
}

// A pipe, a device or a folder where a file is read or saved is refused at
// once: nothing waits for a writer that never comes.
TEST(KeptFile, WhatIsNotARegularFileIsRefusedWithoutWaiting) {
    TempDir work;
    ASSERT_EQ(::mkfifo("pipe", 0600), 0);
    fs::create_directory("folder");
    SystemFileStore store;
    for (const char* name : {"pipe", "/dev/null"}) {
        EXPECT_EQ(read(name), failure::kDeviceUnavailable) << name;
        EXPECT_THROW(store.read(name), Failure) << name;
        EXPECT_EQ(save(name, "x"), failure::kDeviceUnavailable) << name;
    }
    EXPECT_EQ(read("folder"), failure::kPathFileAccessError);
    EXPECT_EQ(save("folder", "x"), failure::kPathFileAccessError);
}

// The new file a save is writing is recorded before it exists, so the
// signal handler can remove it; once renamed it is no longer the handler's.
TEST(UnfinishedSave, TheSignalHandlerRemovesTheFileOnlyWhileItIsBeingWritten) {
    TempDir work;
    const OwnedFd folder(::open(".", O_PATH | O_DIRECTORY));
    const int fd = unfinished_save::create(folder.get(), ".acme.txt.AbC123");
    ASSERT_GE(fd, 0);
    ::close(fd);
    EXPECT_TRUE(fs::exists(".acme.txt.AbC123"));
    unfinished_save::remove_now();
    EXPECT_FALSE(fs::exists(".acme.txt.AbC123"));

    ::close(unfinished_save::create(folder.get(), ".acme.txt.XyZ789"));
    EXPECT_EQ(unfinished_save::rename_to("acme.txt"), 0);
    unfinished_save::remove_now();
    EXPECT_TRUE(fs::exists("acme.txt"));
    // An existing name is never taken over.
    TempDir::write(".acme.txt.taken1", "another program's");
    EXPECT_LT(unfinished_save::create(folder.get(), ".acme.txt.taken1"), 0);
    unfinished_save::remove_now();
    EXPECT_EQ(TempDir::read(".acme.txt.taken1"), "another program's");
}

// Only a save's own kind of name, left before the run started.
TEST(LeftoverTemporaries, AreTheSavesFilesOfThatNameFromBeforeTheStart) {
    TempDir work;
    const auto now = fs::file_time_type::clock::now();
    for (const char* name : {".acme.txt.AbC123", ".acme.txt.zz9ZZ9", ".acme.txt.toolong",
                             ".acme.txt.ab-123", ".other.txt.AbC123", "acme.txt"}) {
        TempDir::write(name, "x");
        fs::last_write_time(name, now - std::chrono::minutes(1));
    }
    TempDir::write(".acme.txt.new123", "being written by a run started after this one");
    fs::last_write_time(".acme.txt.new123", now + std::chrono::minutes(1));
    fs::create_symlink("acme.txt", "link.txt");
    timespec started{};
    ::clock_gettime(CLOCK_REALTIME, &started);
    for (const char* name : {"acme.txt", "link.txt"})
        EXPECT_EQ(leftover_temporaries(name, started),
                  (std::vector<std::string>{".acme.txt.AbC123", ".acme.txt.zz9ZZ9"}))
            << name;
    EXPECT_EQ(leftover_temporaries("missing.txt", started), std::vector<std::string>{});
}

}  // namespace
}  // namespace merivs
