#pragma once

#include <string>
#include <string_view>

namespace merivs {

// Gives a named file new contents, whole or not at all. The file is opened
// by the exact name it is given, for reading and writing, and created when
// missing; it keeps its identity (permissions, owner, links), as the new
// contents are written over the old from the first byte; the file is then
// cut to their length unless its tail is to be kept.
//
// Failures come back as the errno of the step that failed. After a failed
// write a file that existed holds its old contents again, and one that the
// writer created is removed, as it is when the writer is dropped unwritten.
// Writes `contents` over the regular file open on `fd` from its first
// byte, makes them durable, then cuts the file to their length unless its
// tail is to be kept, and makes that durable too. A failure puts the
// overwritten bytes and the old length back when `restore` is set. 0 or
// the errno of the step that failed.
int write_in_place(int fd, std::string_view contents, bool keep_tail, bool restore);

class WholeFileWriter {
  public:
    // Opens or creates the file; open_error() says whether that worked.
    explicit WholeFileWriter(std::string path);
    ~WholeFileWriter();
    WholeFileWriter(const WholeFileWriter&) = delete;
    WholeFileWriter& operator=(const WholeFileWriter&) = delete;

    int open_error() const { return open_error_; }

    // Writes `contents`, makes them durable and closes the file; 0 or the
    // errno of the failure. Called once, on a writer that opened.
    int write(std::string_view contents, bool keep_tail = false);

  private:
    int close_file();

    std::string path_;
    int fd_ = -1;
    int open_error_ = 0;
    bool created_ = false;
    bool written_ = false;
};

}  // namespace merivs
