/*
 * Serves the program's file calls from pages built into it, the browser's local storage and
 * browser downloads. Finding and reading by offset try the settings file first, then the built-in
 * pages; writing sends the settings to storage and other names to a download. The versioned pair,
 * read_versioned and replace_by_renaming, works on local storage under whatever name it is given.
 * Failures the page reports as numbers become Failure exceptions here.
 */
#include "browser_file_store.h"

#include <emscripten.h>

#include <algorithm>
#include <cctype>
#include <functional>

#include "bundled_pages.h"
#include "toolkit/failure.h"

// The size of the kept file, or -1 when there is none.
EM_JS(int, merivs_page_kept_size, (const char* name),
      { return Module.merivsPage.keptSize(UTF8ToString(name)); });

// Copies the whole file with no limit, so `out` must have room for the size merivs_page_kept_size
// gave just before.
EM_JS(void, merivs_page_kept_copy, (const char* name, char* out),
      { HEAPU8.set(Module.merivsPage.keptBytes(UTF8ToString(name)), out); });

// 0 when kept, 1 when the storage is full, 2 when the page may not keep files.
EM_JS(int, merivs_page_keep, (const char* name, const char* bytes, int size),
      { return Module.merivsPage.keep(UTF8ToString(name), HEAPU8.slice(bytes, bytes + size)); });

// slice hands the page its own copy, which stays valid after the caller's string is gone.
EM_JS(void, merivs_page_save, (const char* name, const char* bytes, int size),
      { Module.merivsPage.saveFile(UTF8ToString(name), HEAPU8.slice(bytes, bytes + size)); });

namespace merivs {

namespace {

bool same_ignoring_case(std::string_view a, std::string_view b) {
    // With both ends given, names of different lengths are unequal, so a mere prefix does not
    // match. The casts keep bytes above 127 from reaching tolower as negative numbers.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

// find never finds a name with a folder, a drive or a wildcard in it.
bool plain_name(std::string_view name) {
    return !name.empty() && name.find_first_of("/\\:*?") == std::string_view::npos;
}

// The name a download is offered under: the typed name without a DOS
// drive or folder, which the browser's downloads folder replaces.
std::string download_name(const std::string& name) {
    // "A:\OUT.TXT" has its last separator at 2 and gives "OUT.TXT"; "A:" gives an empty name,
    // which replace_with refuses.
    const std::size_t folder_end = name.find_last_of("/\\:");
    return folder_end == std::string::npos ? name : name.substr(folder_end + 1);
}

const BundledPage* bundled_page(std::string_view name) {
    for (const BundledPage& page : bundled_pages())
        if (page.name == name) return &page;
    return nullptr;
}

// A kept file's version: local storage has no more to tell than the bytes.
FileVersion kept_version(const std::optional<std::string>& bytes) {
    // A missing file has the default version, which differs from that of an empty file.
    if (!bytes) return {};
    return FileVersion{{}, "kept", std::hash<std::string>{}(*bytes)};
}

// Keeps `bytes` in local storage as the file `name`.
void keep(const std::string& name, std::string_view bytes) {
    const int kept = merivs_page_keep(name.c_str(), bytes.data(), static_cast<int>(bytes.size()));
    if (kept == 1) throw Failure(failure::kDiskFull);
    // Takes 2 and any other code that is neither 0 nor 1.
    if (kept != 0) throw Failure(failure::kPermissionDenied);
}

}  // namespace

BrowserFileStore::BrowserFileStore(std::string settings_name)
    : settings_name_(std::move(settings_name)) {}

bool BrowserFileStore::is_settings(std::string_view name) const {
    return same_ignoring_case(name, settings_name_);
}

std::optional<std::string> kept_browser_file(const std::string& name) {
    const int size = merivs_page_kept_size(name.c_str());
    // Size 0 is a kept but empty file, and comes back as an empty string.
    if (size < 0) return std::nullopt;
    std::string bytes(static_cast<std::size_t>(size), '\0');
    merivs_page_kept_copy(name.c_str(), bytes.data());
    return bytes;
}

std::optional<std::string> BrowserFileStore::stored_settings() const {
    return kept_browser_file(settings_name_);
}

std::optional<FoundFile> BrowserFileStore::find(std::string_view name) {
    if (!plain_name(name)) return std::nullopt;
    // Until settings have been kept, the name falls through to the bundled pages. The result
    // carries the stored spelling, not the typed one, because bundled_page matches exactly when
    // read_at is given the path.
    if (is_settings(name) && stored_settings()) return FoundFile{settings_name_, settings_name_};
    for (const BundledPage& page : bundled_pages()) {
        if (same_ignoring_case(page.name, name))
            return FoundFile{std::string(page.name), std::string(page.name)};
    }
    return std::nullopt;
}

std::string BrowserFileStore::read_at(const std::string& path, std::uint64_t offset,
                                      std::size_t limit) {
    // Declared out here because `bytes` views into it until the return.
    std::optional<std::string> settings;
    std::string_view bytes;
    if (is_settings(path)) {
        settings = stored_settings();
        if (!settings) throw Failure(failure::kFileNotFound);
        bytes = *settings;
    } else if (const BundledPage* page = bundled_page(path)) {
        bytes = page->bytes;
    } else {
        throw Failure(failure::kFileNotFound);
    }
    // Tested before the cast, so a large offset is not cut short and substr cannot throw. With 10
    // bytes, offset 8 and limit 5, the last 2 are returned.
    if (offset >= bytes.size()) return {};
    return std::string(bytes.substr(static_cast<std::size_t>(offset), limit));
}

void BrowserFileStore::replace_with(const std::string& name, const Contents& make_contents,
                                    Tail tail) {
    if (name.empty()) throw Failure(failure::kBadFileNameOrNumber);
    if (is_settings(name)) {
        std::string bytes = make_contents();
        if (tail == Tail::kKeep) {
            const std::optional<std::string> old = stored_settings();
            // Old bytes past the new end survive: 6 new bytes over 10 old ones keep the old last
            // 4.
            if (old && old->size() > bytes.size()) bytes += old->substr(bytes.size());
        }
        keep(settings_name_, bytes);
        return;
    }
    const std::string offered = download_name(name);
    // Refused before make_contents runs, so no contents are made for a name that cannot be used.
    if (offered.empty()) throw Failure(failure::kBadFileName);
    const std::string bytes = make_contents();
    merivs_page_save(offered.c_str(), bytes.data(), static_cast<int>(bytes.size()));
}

FileStore::Replacement BrowserFileStore::replace_by_renaming(
    const std::string& name, std::string_view contents, const std::optional<FileVersion>& expected,
    IfChanged if_changed) {
    if (name.empty()) throw Failure(failure::kBadFileNameOrNumber);
    // Without an expected version, or with another IfChanged, the file is overwritten unread. On a
    // mismatch nothing is written and the caller gets the version found.
    if (expected && if_changed == IfChanged::kKeep) {
        FileVersion now = kept_version(kept_browser_file(name));
        if (now != *expected) return {false, std::move(now)};
    }
    keep(name, contents);
    // Hashed from the bytes just kept, so it can serve as `expected` next time.
    return {true, kept_version(std::string(contents))};
}

VersionedBytes BrowserFileStore::read_versioned(const std::string& path, std::size_t limit) {
    std::optional<std::string> kept = kept_browser_file(path);
    if (!kept) throw Failure(failure::kFileNotFound);
    // Taken before the cut to `limit`, so that a partial read still carries the whole file's
    // version, as replace_by_renaming compares it.
    FileVersion version = kept_version(kept);
    if (kept->size() > limit) kept->resize(limit);
    return {std::move(*kept), std::move(version)};
}

}  // namespace merivs
