#pragma once

#include <string>
#include <string_view>

namespace merivs {

// Gives a named file new contents, whole or not at all. The file is opened
// by the exact name it is given, for reading and writing, and created when
// missing; it keeps its identity (permissions, owner, links), as the new
// contents are written over the old from the first byte and the file is
// then cut to their length.
//
// Failures are thrown as merivs::Failure with the file system's message
// ("Bad file name or number", "Path not found", "Permission denied",
// "Disk full", ...). After a failed write a file that existed holds its
// old contents again, and one that the writer created is removed.
class WholeFileWriter {
  public:
    explicit WholeFileWriter(std::string path);
    ~WholeFileWriter();
    WholeFileWriter(const WholeFileWriter&) = delete;
    WholeFileWriter& operator=(const WholeFileWriter&) = delete;

    // Writes `contents`, makes them durable and closes the file. Called once.
    void write(std::string_view contents);

  private:
    void write_in_place(std::string_view contents);
    void close_file();

    std::string path_;
    int fd_ = -1;
    bool created_ = false;
    bool written_ = false;
};

}  // namespace merivs
