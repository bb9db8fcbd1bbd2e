/*
 * Lets minizip read a zip through a ByteInput: the callbacks turn its reads, tells and seeks into
 * calls on one Stream, whose address minizip carries as its opaque pointer. The constructor sets
 * up that Stream, opens the archive and lists the names; open() then selects a member, and the
 * returned ByteInput inflates it through the archive's own handle. Handle and position are shared,
 * so reads of two members cannot be interleaved.
 */
#include "sources/zip_archive.h"

#include <minizip/unzip.h>

#include <algorithm>
#include <cstdio>
#include <limits>

#include "toolkit/failure.h"
#include "toolkit/input_error.h"

namespace merivs {

// One open stream, moved about in by seek.
struct ZipArchive::Stream {
    ByteInput* input = nullptr;
    std::uint64_t length = 0;
    std::uint64_t at = 0;
    bool failed = false;
};

namespace {

using ZipStream = ZipArchive::Stream;

// The pointer returned here is what minizip passes to the other callbacks as `stream`.
voidpf open_stream(voidpf opaque, const void*, int) {
    return opaque;
}

uLong read_stream(voidpf, voidpf stream, void* buffer, uLong size) {
    auto* zip = static_cast<ZipStream*>(stream);
    std::size_t total = 0;
    try {
        // A ByteInput may give less than asked before its end, so reading goes on until `size` is
        // met or 0 comes back.
        while (total < size) {
            const std::size_t got =
                zip->input->read(static_cast<char*>(buffer) + total, size - total);
            if (got == 0) break;
            total += got;
        }
    } catch (const Failure&) {
        // An exception must not unwind through minizip's C code; the flag keeps the failure for
        // stream_error.
        zip->failed = true;
    }
    zip->at += total;
    return static_cast<uLong>(total);
}

uLong write_stream(voidpf, voidpf, const void*, uLong) {
    return 0;
}

ZPOS64_T tell_stream(voidpf, voidpf stream) {
    return static_cast<ZipStream*>(stream)->at;
}

long seek_stream(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
    auto* zip = static_cast<ZipStream*>(stream);
    std::uint64_t to = offset;
    // `offset` is unsigned, so a step back arrives wrapped and the sum wraps again: from 100, a
    // step of -10 gives 90.
    if (origin == ZLIB_FILEFUNC_SEEK_CUR) to = zip->at + offset;
    if (origin == ZLIB_FILEFUNC_SEEK_END) to = zip->length + offset;
    // The length itself is allowed, as seeking to the end gives the size; a target below 0 has
    // wrapped to a huge value and is refused.
    if (to > zip->length) return -1;
    try {
        zip->input->seek(to);
    } catch (const Failure&) {
        zip->failed = true;
        return -1;
    }
    zip->at = to;
    return 0;
}

// Nothing is closed here, since the ZipArchive owns both the Stream and its input.
int close_stream(voidpf, voidpf) {
    return 0;
}

int stream_error(voidpf, voidpf stream) {
    return static_cast<ZipStream*>(stream)->failed ? 1 : 0;
}

}  // namespace

class ZipArchive::Member : public ByteInput {
  public:
    Member(unzFile unzip, std::string name) : unzip_(unzip), name_(std::move(name)) {}
    Member(const Member&) = delete;
    Member& operator=(const Member&) = delete;
    // Ends only the current member; the handle stays open for the next one.
    ~Member() override { unzCloseCurrentFile(unzip_); }

    std::size_t read(char* buffer, std::size_t size) override {
        // The count comes back as an int, negative for an error, so larger requests are cut to
        // what an int holds.
        const auto asked =
            static_cast<unsigned>(std::min<std::size_t>(size, std::numeric_limits<int>::max()));
        const int got = unzReadCurrentFile(unzip_, buffer, asked);
        if (got < 0) throw InputError(0, name_ + " in the zip is damaged");
        return static_cast<std::size_t>(got);
    }
    bool rereadable() const override { return true; }

  private:
    unzFile unzip_;
    std::string name_;
};

ZipArchive::ZipArchive(std::unique_ptr<ByteInput> input) : input_(std::move(input)) {
    const std::optional<std::uint64_t> length = input_->length();
    if (!length) throw InputError(0, "a zip is read from a file, not a stream");
    stream_ = std::make_unique<Stream>(Stream{input_.get(), *length, 0, false});
    zlib_filefunc64_def functions{};
    functions.zopen64_file = open_stream;
    functions.zread_file = read_stream;
    functions.zwrite_file = write_stream;
    functions.ztell64_file = tell_stream;
    functions.zseek64_file = seek_stream;
    functions.zclose_file = close_stream;
    functions.zerror_file = stream_error;
    functions.opaque = stream_.get();
    unzip_ = unzOpen2_64("", &functions);
    if (unzip_ == nullptr) throw InputError(0, "not a zip archive that can be read");
    for (int status = unzGoToFirstFile(unzip_); status == UNZ_OK;
         status = unzGoToNextFile(unzip_)) {
        unz_file_info64 info{};
        char name[1024];
        if (unzGetCurrentFileInfo64(unzip_, &info, name, sizeof name, nullptr, 0, nullptr, 0) !=
            UNZ_OK)
            break;
        members_.emplace_back(name);
    }
}

// Runs before the fields are destroyed, so the Stream and input still exist while minizip closes.
ZipArchive::~ZipArchive() {
    if (unzip_ != nullptr) unzClose(unzip_);
}

std::unique_ptr<ByteInput> ZipArchive::open(const std::string& name) {
    // The 1 makes the name match case-sensitive.
    if (unzLocateFile(unzip_, name.c_str(), 1) != UNZ_OK || unzOpenCurrentFile(unzip_) != UNZ_OK)
        throw InputError(0, name + " in the zip cannot be read");
    return std::make_unique<Member>(unzip_, name);
}

bool starts_as_zip(std::string_view bytes) {
    return bytes.starts_with(std::string_view("PK\x03\x04", 4));
}

}  // namespace merivs
