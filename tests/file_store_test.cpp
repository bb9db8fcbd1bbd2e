/*
 * Runs SystemFileStore on real folders and files and checks what it finds, reads and writes, and
 * what a failed write leaves behind. The fixture makes a temporary folder the working folder, so
 * bare names in the tests land there, and hands the store two more folders to search. Failures
 * arrive as thrown Failure objects, which failure_of turns into text to compare. Failed writes are
 * provoked with names the system refuses, a lowered file size limit or contents that throw. The
 * last tests use WholeFileWriter and executable_folder directly.
 */
#include "platform/file_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <stdexcept>
#include <string>

#include "platform/whole_file_writer.h"
#include "support/temp_dir.h"
#include "toolkit/failure.h"

namespace merivs {
namespace {

using testing::TempDir;
namespace fs = std::filesystem;

// Gives an empty string when nothing is thrown, so an action that wrongly succeeds fails the
// comparison with a message. Exceptions of other types pass through and fail the test.
std::string failure_of(const std::function<void()>& action) {
    try {
        action();
    } catch (const Failure& failure) {
        return failure.what();
    }
    return {};
}

// Gives the name as the folder spells it, which may differ in case from the one asked for, or an
// empty string when nothing is found.
std::string stored_name(FileStore& store, const std::string& name) {
    const std::optional<FoundFile> found = store.find(name);
    return found ? found->name : "";
}

// The working folder, with the store over it and two further page folders.
class FileStoreTest : public ::testing::Test {
  protected:
    // The order of these members matters: the store is built from the paths of `data` and
    // `beside`, so both must be declared before it, and it is destroyed before the folders are.
    TempDir work;
    TempDir data{TempDir::Enter::kNo};
    TempDir beside{TempDir::Enter::kNo};
    SystemFileStore system{{data.path().string(), beside.path().string()}};
    // Most calls go through the interface; failed_writes() is asked of `system`.
    FileStore& store = system;
};

TEST_F(FileStoreTest, FindsOnlyBareNamesOfOrdinaryVisibleFiles) {
    TempDir::write("MERIVS1.TXT", "text\r\n");
    TempDir::write(".hidden", "text\r\n");
    fs::create_directory("folder.txt");
    EXPECT_EQ(stored_name(store, "merivs1.txt"), "MERIVS1.TXT");
    // The last name is 13 bytes long: the 11 of a file that does exist, a zero byte and an x. Cut
    // at the zero byte, it would wrongly be found.
    for (const std::string& name :
         std::vector<std::string>{"missing.txt", "C:merivs1.txt", ".\\merivs1.txt", "./merivs1.txt",
                                  "merivs?.txt", "*.txt", ".hidden", "folder.txt", "merivs1.txt ",
                                  "", std::string("merivs1.txt\0x", 13)})
        EXPECT_FALSE(store.find(name)) << name;
}

// The three files can exist side by side only on a case-sensitive file system. Capitals come
// before small letters in ASCII, so NOTES.TXT sorts before Notes.txt at the second letter, and
// both before notes.txt.
TEST_F(FileStoreTest, PrefersTheExactSpellingAmongNamesDifferingInCase) {
    TempDir::write("notes.txt", "lower");
    TempDir::write("NOTES.TXT", "upper");
    TempDir::write("Notes.txt", "mixed");
    EXPECT_EQ(stored_name(store, "notes.txt"), "notes.txt");
    EXPECT_EQ(stored_name(store, "NOTES.TXT"), "NOTES.TXT");
    // Else the first in byte order, whatever the order of the directory.
    EXPECT_EQ(stored_name(store, "notes.TXT"), "NOTES.TXT");
}

// The working folder first, so a user's own copy wins, then the installed
// pages, then the ones beside the program; each by the same case-blind rule.
TEST_F(FileStoreTest, PagesAreLookedForInTheWorkingFolderThenTheOthersInTurn) {
    TempDir::write(data / "MERIVS1.TXT", "installed 1");
    TempDir::write(beside / "merivs1.txt", "beside 1");
    TempDir::write(beside / "Merivs2.txt", "beside 2");
    TempDir::write(data / "merivs3.txt", "installed 3");
    TempDir::write("merivs3.TXT", "edited 3");
    fs::create_directory("merivs1.txt");  // not a file, so no copy of the page

    // Name and contents are shown together, because the contents tell which folder the copy came
    // from when the spelling alone would not.
    const auto shown = [&](const std::string& name) {
        const std::optional<FoundFile> found = store.find(name);
        return found ? found->name + ": " + store.read(found->path) : "";
    };
    // The folder of that name in the working folder is passed over, and `data` is searched before
    // `beside`, which has a copy too.
    EXPECT_EQ(shown("merivs1.txt"), "MERIVS1.TXT: installed 1");
    EXPECT_EQ(shown("merivs2.txt"), "Merivs2.txt: beside 2");
    EXPECT_EQ(shown("merivs3.txt"), "merivs3.TXT: edited 3");
    EXPECT_EQ(shown("merivs4.txt"), "");
    // A name with a folder part finds nothing, even when it ends in the name of a page that
    // `beside` holds.
    EXPECT_EQ(shown("../" + beside.path().filename().string() + "/merivs1.txt"), "");
}

TEST(SystemFileStore, MissingOrEmptyPageFoldersAreSkipped) {
    TempDir work;
    TempDir::write("merivs.hlp", "help");
    SystemFileStore system({"", "/nonexistent/merivs"});
    FileStore& store = system;
    EXPECT_EQ(stored_name(store, "MERIVS.HLP"), "merivs.hlp");
    // A search that goes through both unusable folders ends in "not found", not in a failure.
    EXPECT_FALSE(store.find("merivs1.txt"));
}

TEST_F(FileStoreTest, ReadGivesTheBytesExactlyOrTheMessage) {
    // The length is given because the bytes hold a zero, at which a plain literal would end. The
    // control bytes and the line end must come back unchanged.
    const std::string bytes("a\0b\x1a\xff\r\n", 7);
    TempDir::write("plain.txt", bytes);
    fs::create_directory("folder");
    EXPECT_EQ(store.read("plain.txt"), bytes);
    // The second argument is the most bytes to read, counted from the start.
    EXPECT_EQ(store.read("plain.txt", 3), bytes.substr(0, 3));
    EXPECT_EQ(store.read_at("plain.txt", 2, 3), bytes.substr(2, 3));
    // Offset 5 of 7 leaves two bytes, so asking for 100 gives those two.
    EXPECT_EQ(store.read_at("plain.txt", 5, 100), bytes.substr(5));
    // An offset at the end (7) or far beyond it gives no bytes and no failure. The largest value
    // does not even fit a signed 64-bit file offset.
    for (const std::uint64_t past_the_end :
         {std::uint64_t{7}, std::uint64_t{1} << 40, std::numeric_limits<std::uint64_t>::max()})
        EXPECT_EQ(store.read_at("plain.txt", past_the_end, 3), "") << past_the_end;
    EXPECT_EQ(failure_of([&] { store.read_at("missing.txt", 2, 3); }), failure::kFileNotFound);
    EXPECT_EQ(failure_of([&] { store.read("missing.txt"); }), failure::kFileNotFound);
    EXPECT_EQ(failure_of([&] { store.read("folder"); }), failure::kPathFileAccessError);
    // Reading from a folder that does not exist counts as a missing file, whereas writing into
    // one, tested below, gives kPathNotFound.
    EXPECT_EQ(failure_of([&] { store.read("gone/file"); }), failure::kFileNotFound);
}

TEST_F(FileStoreTest, ReplaceFailuresCarryTheFileSystemsMessages) {
    // /sys takes no new files even from root, /dev/full opens but refuses every write as if the
    // disk were full, and 300 letters exceed the 255 bytes that usual Linux file systems allow a
    // name.
    const struct {
        std::string name;
        std::string message;
    } cases[] = {
        {"", failure::kBadFileNameOrNumber},
        {"no-such-folder/report.txt", failure::kPathNotFound},
        {"/sys/merivs-report.txt", failure::kPermissionDenied},
        {"/dev/full", failure::kDiskFull},
        {".", failure::kPathFileAccessError},
        {std::string(300, 'n'), failure::kBadFileName},
    };
    for (const auto& c : cases) {
        // The contents are passed as a function, so the test can tell whether the store got as far
        // as asking for them.
        bool asked = false;
        const auto contents = [&] {
            asked = true;
            return std::string("report");
        };
        EXPECT_EQ(failure_of([&] { store.replace_with(c.name, contents, FileStore::Tail::kCut); }),
                  c.message)
            << c.name;
        // Only /dev/full opens; the others fail before the contents are made.
        EXPECT_EQ(asked, c.name == "/dev/full") << c.name;
    }
    EXPECT_TRUE(fs::is_empty(work.path()));
    // Each name once, with its first message, for the note at exit.
    EXPECT_THROW(store.replace("", "again"), Failure);
    // Seven writes have failed by now under six names, the empty one twice. The size must hold
    // before the loop below indexes the list, which is in order of first failure.
    ASSERT_EQ(system.failed_writes().size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(system.failed_writes()[i].name, cases[i].name);
        EXPECT_EQ(system.failed_writes()[i].message, cases[i].message);
    }
}

// The settings folder and the folders above it are made only by a write
// into it; a write anywhere else makes no folder.
TEST(SystemFileStore, MakesItsOwnFolderOnlyWhenAFileIsWrittenIntoIt) {
    // Left outside the working folder, so the store is reached by full paths and nothing lands in
    // `home` by way of a relative name.
    TempDir home(TempDir::Enter::kNo);
    const std::string own = (home / ".config/merivs").string();
    SystemFileStore store({}, own);
    EXPECT_EQ(failure_of([&] { store.replace((home / "elsewhere/report.txt").string(), "r"); }),
              failure::kPathNotFound);
    // A folder below the store's own is not made either, and the failed attempt does not leave the
    // own folder behind, as the check for an empty `home` shows.
    EXPECT_EQ(failure_of([&] { store.replace(own + "/sub/merivs.cfg", "x"); }),
              failure::kPathNotFound);
    EXPECT_TRUE(fs::is_empty(home.path()));

    store.replace(own + "/merivs.cfg", std::string("\x0f\x00\x0c\x00", 4));
    EXPECT_EQ(TempDir::read(own + "/merivs.cfg"), std::string("\x0f\x00\x0c\x00", 4));
    // The folder is open to its owner alone (0700). The mask drops the bits outside the nine for
    // reading, writing and entering.
    EXPECT_EQ(fs::status(own).permissions() & fs::perms::all, fs::perms::owner_all);
    store.replace(own + "/merivs.cfg", "next");
    EXPECT_EQ(TempDir::read(own + "/merivs.cfg"), "next");

    // A file where a folder must go fails the write with the usual message.
    TempDir blocked(TempDir::Enter::kNo);
    // "config" is a plain file, so "config/merivs" cannot be made below it.
    TempDir::write((blocked / "config").string(), "");
    SystemFileStore over_a_file({}, (blocked / "config/merivs").string());
    const std::string path = (blocked / "config/merivs/merivs.cfg").string();
    EXPECT_EQ(failure_of([&] { over_a_file.replace(path, "x"); }), failure::kPathNotFound);
    ASSERT_EQ(over_a_file.failed_writes().size(), 1u);
    EXPECT_EQ(over_a_file.failed_writes()[0].name, path);
}

// Cutting shrinks 5000 bytes to the 3 of "new". Keeping overwrites the first 4 of 8 bytes and
// leaves "rest", so the file stays 8 long; a file that is new has no tail and ends up with the 4
// bytes alone.
TEST_F(FileStoreTest, ReplaceCutsOrKeepsTheOldTail) {
    const std::string pair("\x0f\x00\x0c\x00", 4);
    TempDir::write("cut.txt", std::string(5000, 'x'));
    TempDir::write("kept.cfg", std::string("\x05\x00\x05\x00rest", 8));
    store.replace("cut.txt", "new");
    store.replace("kept.cfg", pair, FileStore::Tail::kKeep);
    store.replace("fresh.cfg", pair, FileStore::Tail::kKeep);
    EXPECT_EQ(TempDir::read("cut.txt"), "new");
    EXPECT_EQ(TempDir::read("kept.cfg"), pair + "rest");
    EXPECT_EQ(TempDir::read("fresh.cfg"), pair);
}

TEST_F(FileStoreTest, NameWithBlanksAndShellCharactersIsOneFileName) {
    // A shell would split this at the blank, run the touch command and expand the star. A single
    // entry with exactly this name shows that none of it happened.
    const std::string name = "my report;$(touch made-by-shell)|'*.txt";
    store.replace(name, "report");
    std::vector<std::string> entries;
    for (const auto& entry : fs::directory_iterator(work.path()))
        entries.push_back(entry.path().filename().string());
    EXPECT_EQ(entries, std::vector<std::string>{name});
    EXPECT_EQ(TempDir::read(name), "report");
}

// The file is written in place, so whatever else names it sees the new
// contents and its permissions stay.
TEST_F(FileStoreTest, ReplaceKeepsTheFilesIdentity) {
    TempDir::write("report.txt", "old contents");
    fs::permissions("report.txt", fs::perms::owner_read | fs::perms::owner_write);
    // The second name tells writing in place from swapping in a new file: after a swap link.txt
    // would still read "old contents".
    fs::create_hard_link("report.txt", "link.txt");
    store.replace("report.txt", "new");
    EXPECT_EQ(TempDir::read("link.txt"), "new");
    EXPECT_EQ(fs::status("report.txt").permissions(),
              fs::perms::owner_read | fs::perms::owner_write);
}

// Names lead to one file through "./", a folder and links; a name of no
// file is the same only as itself.
TEST_F(FileStoreTest, SameFileComparesFilesNotNames) {
    TempDir::write("acme.txt", "analysis");
    // The bytes equal those of acme.txt, so a comparison of contents would take the two for one
    // file.
    TempDir::write("other.txt", "analysis");
    fs::create_directory("folder");
    fs::create_symlink("../acme.txt", "folder/link.txt");
    fs::create_hard_link("acme.txt", "hard.txt");
    const std::string absolute = (work.path() / "acme.txt").string();
    for (const std::string& name :
         std::vector<std::string>{"acme.txt", "./acme.txt", "folder/../acme.txt", "folder/link.txt",
                                  "hard.txt", absolute})
        EXPECT_TRUE(store.same_file(name, "acme.txt")) << name;
    // ACME.TXT is here because find() ignores case and same_file() must not.
    for (const char* name : {"other.txt", "ACME.TXT", "folder", "", "missing.txt"})
        EXPECT_FALSE(store.same_file(name, "acme.txt")) << name;
    // Neither name has a file yet, but both spellings lead to the same place.
    EXPECT_TRUE(store.same_file("./new.txt", "new.txt"));
    // An empty name is the exception: it is not the same even as itself.
    EXPECT_FALSE(store.same_file("", ""));
}

// A file size limit makes the disk "full" after 1000 bytes.
class FullDisk {
  public:
    // Lowers the limit for the whole process, so other files written meanwhile are held to it too;
    // keep the object's scope short.
    FullDisk() {
        getrlimit(RLIMIT_FSIZE, &saved_);
        // By default this signal ends the process. Ignored, it lets the write fail with an error
        // that the store can report.
        old_handler_ = signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        // Only the soft limit is lowered, so the destructor may raise it again without special
        // rights.
        limit.rlim_cur = 1000;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FullDisk() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        signal(SIGXFSZ, old_handler_);
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

  private:
    rlimit saved_{};
    sighandler_t old_handler_;
};

TEST_F(FileStoreTest, FullDiskLeavesTheOldFileOrNone) {
    const std::string old_report = "an older report\r\n";
    TempDir::write("old.txt", old_report);
    // At 2592 bytes against a limit of 1000, the write can start and then fail part of the way,
    // after old bytes may have been overwritten.
    const std::string report(2592, 'r');
    {
        const FullDisk full;
        EXPECT_EQ(failure_of([&] { store.replace("old.txt", report); }), failure::kDiskFull);
        EXPECT_EQ(failure_of([&] { store.replace("new.txt", report); }), failure::kDiskFull);
    }
    EXPECT_EQ(TempDir::read("old.txt"), old_report);
    EXPECT_FALSE(fs::exists("new.txt"));
}

// Making the contents may fail too (a drawing fault): a file created for
// them goes, an old one is left as it was.
TEST_F(FileStoreTest, ContentsThatCannotBeMadeLeaveNoTrace) {
    TempDir::write("old.txt", "old");
    // The return type is spelled out because a body that only throws would be taken to return
    // void. The message must come out as thrown, not turned into one about the file.
    const auto fail = []() -> std::string { throw Failure(failure::kIllegalFunctionCall); };
    for (const char* name : {"old.txt", "new.txt"})
        EXPECT_EQ(failure_of([&] { store.replace_with(name, fail, FileStore::Tail::kCut); }),
                  failure::kIllegalFunctionCall);
    EXPECT_EQ(TempDir::read("old.txt"), "old");
    EXPECT_FALSE(fs::exists("new.txt"));
}

// The names in the working folder, sorted.
std::vector<std::string> folder_entries() {
    // Sorted because a directory is listed in no fixed order. Hidden files are listed as well, so
    // a leftover temporary file of any name shows in the comparisons.
    std::vector<std::string> entries;
    for (const auto& entry : fs::directory_iterator(fs::current_path()))
        entries.push_back(entry.path().filename().string());
    std::sort(entries.begin(), entries.end());
    return entries;
}

// A save without a version to expect writes whatever the name holds.
void save(FileStore& store, const std::string& name, std::string_view contents) {
    store.replace_by_renaming(name, contents, std::nullopt, FileStore::IfChanged::kOverwrite);
}

// A file of one name gets a new file in its place, with its permissions; a
// symbolic link still points at it; a file of two names stays one file,
// written in place, so both names see the new bytes.
TEST_F(FileStoreTest, ReplaceByRenamingPutsANewFileInPlace) {
    TempDir::write("acme.txt", "old");
    fs::permissions("acme.txt", fs::perms::owner_read | fs::perms::owner_write);
    fs::create_symlink("acme.txt", "link.txt");
    // Longer than the 6 bytes that replace it, so writing in place must also cut the old tail.
    TempDir::write("shared.txt", std::string(100, 'o'));
    fs::create_hard_link("shared.txt", "other-name.txt");
    struct stat before {};
    ::stat("acme.txt", &before);
    save(store, "acme.txt", "new");
    struct stat after {};
    ::stat("acme.txt", &after);
    // Another inode number under the same name shows that a new file took the old one's place.
    EXPECT_NE(after.st_ino, before.st_ino);
    // Saving through the link changes acme.txt, which is why it reads "newer" below and not the
    // "new" of the first save.
    save(store, "link.txt", "newer");
    save(store, "fresh.txt", "fresh");
    save(store, "shared.txt", "shared");
    EXPECT_EQ(TempDir::read("acme.txt"), "newer");
    EXPECT_TRUE(fs::is_symlink("link.txt"));
    EXPECT_EQ(fs::status("acme.txt").permissions(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(TempDir::read("fresh.txt"), "fresh");
    EXPECT_EQ(TempDir::read("other-name.txt"), "shared");
    EXPECT_EQ(fs::hard_link_count("shared.txt"), 2u);
    // The four files and the link are all there is, so no helper file is left from the four saves.
    EXPECT_EQ(folder_entries(), (std::vector<std::string>{"acme.txt", "fresh.txt", "link.txt",
                                                          "other-name.txt", "shared.txt"}));
}

TEST_F(FileStoreTest, ReplaceByRenamingFailsLeavingTheOldFileAndNoNewOne) {
    TempDir::write("acme.txt", "old");
    {
        const FullDisk full;
        EXPECT_EQ(failure_of([&] {
                      // 2000 bytes exceed the limit of 1000, so the new contents cannot be
                      // finished.
                      store.replace_by_renaming("acme.txt", std::string(2000, 'n'), std::nullopt,
                                                FileStore::IfChanged::kOverwrite);
                  }),
                  failure::kDiskFull);
    }
    fs::create_directory("folder");
    const struct {
        std::string name;
        std::string message;
    } cases[] = {
        {"", failure::kBadFileNameOrNumber},
        {"no-such-folder/acme.txt", failure::kPathNotFound},
        {"/sys/merivs-acme.txt", failure::kPermissionDenied},
        {"folder", failure::kPathFileAccessError},
    };
    for (const auto& c : cases)
        EXPECT_EQ(failure_of([&] {
                      store.replace_by_renaming(c.name, "new", std::nullopt,
                                                FileStore::IfChanged::kOverwrite);
                  }),
                  c.message)
            << c.name;
    // Checked after the full disk and the four refused names, so none of the five failures touched
    // the old file or left another beside it.
    EXPECT_EQ(TempDir::read("acme.txt"), "old");
    EXPECT_EQ(folder_entries(), (std::vector<std::string>{"acme.txt", "folder"}));
}

TEST(WholeFileWriter, DroppedUnwrittenRemovesOnlyWhatItCreated) {
    TempDir work;
    TempDir::write("old.txt", "old");
    {
        const WholeFileWriter existing("old.txt");
        // The constructor already creates the file. The check inside the block proves it was
        // there, so its absence afterwards means the destructor removed it.
        const WholeFileWriter created("new.txt");
        EXPECT_EQ(existing.open_error(), 0);
        EXPECT_EQ(created.open_error(), 0);
        EXPECT_TRUE(fs::exists("new.txt"));
    }
    EXPECT_EQ(TempDir::read("old.txt"), "old");
    EXPECT_FALSE(fs::exists("new.txt"));
}

TEST(ExecutableFolder, IsTheFolderHoldingTheRunningProgram) {
    const fs::path folder = executable_folder();
    EXPECT_TRUE(folder.is_absolute());
    // Holds while the test program is built under the name file_store_test; renaming it means
    // changing this line.
    EXPECT_TRUE(fs::is_regular_file(folder / "file_store_test"));
}

}  // namespace
}  // namespace merivs
