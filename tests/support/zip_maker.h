#pragma once

#include <minizip/zip.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace merivs::testing {

// Writes a zip at `zip` of `files`, each deflated under its name alone, as
// the SEC packs a quarter's data set.
inline void make_zip(const std::filesystem::path& zip,
                     const std::vector<std::filesystem::path>& files) {
    zipFile archive = zipOpen64(zip.c_str(), APPEND_STATUS_CREATE);
    if (archive == nullptr) throw std::runtime_error("cannot make " + zip.string());
    for (const std::filesystem::path& file : files) {
        std::ifstream in(file, std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), {}};
        zip_fileinfo info{};
        if (zipOpenNewFileInZip64(archive, file.filename().c_str(), &info, nullptr, 0, nullptr, 0,
                                  nullptr, Z_DEFLATED, Z_DEFAULT_COMPRESSION, 0) != ZIP_OK ||
            zipWriteInFileInZip(archive, bytes.data(), static_cast<unsigned>(bytes.size())) !=
                ZIP_OK ||
            zipCloseFileInZip(archive) != ZIP_OK)
            throw std::runtime_error("cannot write " + zip.string());
    }
    zipClose(archive, nullptr);
}

}  // namespace merivs::testing
