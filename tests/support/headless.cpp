/*
 * Keys, print jobs and files are held in memory here, so a console can be driven without real
 * devices. Keys come from two queues, printed bytes gather in a job until it is finished, and
 * files sit in a map from name to bytes. Failures are thrown before the map changes, so a failed
 * replacement leaves the old bytes to compare against.
 */
#include "support/headless.h"

#include <functional>
#include <stdexcept>

#include "toolkit/failure.h"
#include "toolkit/keys.h"

namespace merivs::testing {

void HeadlessKeys::type_chars(std::string_view chars) {
    for (char c : chars) type(std::string(1, c));
}

void HeadlessKeys::type_line(std::string_view chars) {
    type_chars(chars);
    type("\r");
}

std::string HeadlessKeys::wait_key() {
    // After type("A") and then type_now("B"), the first wait returns B and the second A.
    if (!immediate_.empty()) return poll_key();
    if (typed_.empty()) throw ScriptExhausted();
    std::string key = std::move(typed_.front());
    typed_.pop_front();
    return key;
}

std::string HeadlessKeys::poll_key() {
    // Keys waiting in typed_ are not looked at, so a program that only polls never receives them.
    if (immediate_.empty()) return {};
    std::string key = std::move(immediate_.front());
    immediate_.pop_front();
    return key;
}

void MemoryPrinter::write(std::string_view bytes) {
    try {
        if (!fail_with.empty()) throw Failure(fail_with);
        faults.pass();
    } catch (const Failure&) {
        // Dropping the job keeps its earlier bytes out of the next one: "ab", a failed write, then
        // "cd" and finish() print just "cd".
        job_.clear();
        throw;
    }
    job_ += bytes;
}

void MemoryPrinter::finish() {
    try {
        faults.pass();
    } catch (const Failure&) {
        job_.clear();
        throw;
    }
    printed += job_;
    job_.clear();
    ++jobs;
}

std::optional<FoundFile> MemoryFileStore::find(std::string_view name) {
    if (files.contains(std::string(name))) return FoundFile{std::string(name), std::string(name)};
    const std::string wanted = keys::upper(name);
    // The map runs in byte order: with "A.TXT" and "A.txt" held, "a.txt" finds "A.TXT".
    for (const auto& [stored, bytes] : files)
        if (keys::upper(stored) == wanted) return FoundFile{stored, stored};
    return std::nullopt;
}

std::string MemoryFileStore::read_at(const std::string& path, std::uint64_t offset,
                                     std::size_t limit) {
    if (limit > read_limit)
        throw std::logic_error("a read of " + std::to_string(limit) + " bytes, more than " +
                               std::to_string(read_limit));
    if (!fail_read.empty()) throw Failure(fail_read);
    faults.pass();
    const auto file = files.find(path);
    if (file == files.end()) throw Failure(failure::kFileNotFound);
    const std::string& bytes = file->second;
    // Past the end, substr would throw std::out_of_range; a read there gives no bytes instead.
    if (offset >= bytes.size()) return {};
    return bytes.substr(static_cast<std::size_t>(offset), limit);
}

void MemoryFileStore::replace_with(const std::string& name, const Contents& make_contents,
                                   Tail tail) {
    if (!fail_open.empty()) throw Failure(fail_open);
    faults.pass();
    std::string bytes = make_contents();
    ++contents_made;
    if (!fail_write.empty()) throw Failure(fail_write);
    faults.pass();
    // Looked up after make_contents has run, so the tail comes from the file as it stands then.
    const auto old = files.find(name);
    // Keeping the tail, "XY" over "abcdef" leaves "XYcdef".
    if (tail == Tail::kKeep && old != files.end() && old->second.size() > bytes.size())
        bytes += old->second.substr(bytes.size());
    files[name] = std::move(bytes);
}

FileVersion MemoryFileStore::version_of(const std::string& name) const {
    const auto file = files.find(name);
    if (file == files.end()) return {};
    return FileVersion{{}, "held", std::hash<std::string>{}(file->second)};
}

VersionedBytes MemoryFileStore::read_versioned(const std::string& path, std::size_t limit) {
    std::string bytes = read(path, limit);
    // The version covers the whole file, even where `limit` cut the bytes short.
    return {std::move(bytes), version_of(path)};
}

FileStore::Replacement MemoryFileStore::replace_by_renaming(
    const std::string& name, std::string_view contents, const std::optional<FileVersion>& expected,
    IfChanged if_changed) {
    if (!fail_open.empty()) throw Failure(fail_open);
    faults.pass();  // the new file written
    // A refusal is returned, not thrown, and passes one failure point instead of two.
    if (expected && if_changed == IfChanged::kKeep && version_of(name) != *expected)
        return {false, version_of(name)};
    if (!fail_write.empty()) throw Failure(fail_write);
    faults.pass();  // renamed over the old one
    files[name] = std::string(contents);
    return {true, version_of(name)};
}

}  // namespace merivs::testing
