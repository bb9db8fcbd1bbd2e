/*
 * Reads a tab-separated table in blocks of whole lines and hands them to a callback on one or more
 * threads. The constructor takes the header row and leaves the bytes after it in pending_, where
 * next() starts each block and puts back the part of a line at its end. read_all reads on the
 * calling thread and queues blocks for the workers, which share the queue, the line counts and the
 * errors under one mutex. A table can be gone through once, as the input is not rewound.
 */
#include "sources/tab_table.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>

#include "toolkit/input_error.h"

namespace merivs {

namespace {

constexpr std::size_t kReadSize = 1 << 20;

// At most this many blocks wait for a thread, so that memory does not grow
// with the table.
constexpr std::size_t kBlocksWaitingPerThread = 2;

}  // namespace

// `at` must not be past the end of `lines`, or substr throws. After a last line without a newline
// it is left one past the size, so callers loop while it is below the size: "ab" read from 0 gives
// "ab" and leaves 3.
std::string_view next_line(std::string_view lines, std::size_t& at) {
    const std::size_t end = std::min(lines.find('\n', at), lines.size());
    std::string_view line = lines.substr(at, end - at);
    at = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

// The cells are views into `line`. Splitting stops at `count`, so three cells asked for two give
// the first two. Fewer than `count` means that the line ran out; a tab at the end gives a last,
// empty cell.
void split_cells(std::string_view line, std::size_t count, std::vector<std::string_view>& cells) {
    cells.clear();
    const char* at = line.data();
    const char* const end = at + line.size();
    while (cells.size() < count) {
        const auto* tab = static_cast<const char*>(std::memchr(at, '\t', end - at));
        if (tab == nullptr) {
            cells.emplace_back(at, static_cast<std::size_t>(end - at));
            return;
        }
        cells.emplace_back(at, static_cast<std::size_t>(tab - at));
        at = tab + 1;
    }
}

TabTable::TabTable(ByteInput& input, std::string name) : input_(input), name_(std::move(name)) {
    for (;;) {
        const std::size_t end = pending_.find('\n');
        // A header with no newline after it is accepted once the input has ended.
        if (end != std::string::npos || at_end_) {
            if (pending_.empty()) throw InputError(0, name_ + " has no header row");
            std::size_t at = 0;
            std::vector<std::string_view> cells;
            const std::string_view line = next_line(pending_, at);
            split_cells(line, static_cast<std::size_t>(-1), cells);
            // Copied into strings, because the cells point into pending_, which is changed next.
            for (const std::string_view cell : cells) header_.emplace_back(cell);
            pending_.erase(0, std::min(at, pending_.size()));
            return;
        }
        const std::size_t size = pending_.size();
        pending_.resize(size + kReadSize);
        const std::size_t got = input_.read(pending_.data() + size, kReadSize);
        pending_.resize(size + got);
        // Only a read of 0 bytes is the end; a short read is not.
        at_end_ = got == 0;
    }
}

std::size_t TabTable::column(std::string_view column) const {
    const auto found = std::find(header_.begin(), header_.end(), column);
    return found == header_.end() ? std::string::npos
                                  : static_cast<std::size_t>(found - header_.begin());
}

std::vector<std::size_t> TabTable::columns(std::span<const std::string_view> columns) const {
    std::vector<std::size_t> found;
    std::string missing;
    for (const std::string_view name : columns) {
        // Every name is looked up before anything is thrown, so the message lists all the missing
        // columns at once.
        found.push_back(column(name));
        if (found.back() != std::string::npos) continue;
        if (!missing.empty()) missing += ", ";
        missing += name;
    }
    if (!missing.empty()) throw InputError(0, name_ + ": " + missing + " missing from its header");
    return found;
}

bool TabTable::next(std::string& lines, std::size_t target) {
    // The lines are read straight into `lines`, after what was left of the last
    // block; only the part of a line at its end is carried over.
    lines.swap(pending_);
    pending_.clear();
    while (!at_end_ && lines.size() < target) {
        const std::size_t size = lines.size();
        lines.resize(std::max(target, size + kReadSize));
        const std::size_t got = input_.read(lines.data() + size, lines.size() - size);
        lines.resize(size + got);
        at_end_ = got == 0;
    }
    if (lines.empty()) return false;
    // At the end of the input the block is given as it is, so the last line need not end in a
    // newline.
    if (!at_end_) {
        const std::size_t last_end = lines.rfind('\n');
        // A line longer than the block is read on until it ends.
        if (last_end == std::string::npos) {
            pending_.swap(lines);
            // The swap puts the unfinished line back where next() starts, and the larger target
            // makes it read more: 1 MiB without a newline is tried again with 2 MiB.
            return next(lines, pending_.size() + target);
        }
        pending_.assign(lines, last_end + 1);
        lines.resize(last_end + 1);
    }
    return true;
}

void TabTable::read_all(unsigned threads,
                        const std::function<void(std::string_view, unsigned)>& block) {
    constexpr std::size_t kBlock = 1 << 20;
    std::mutex mutex;
    std::condition_variable changed;
    struct Block {
        std::string lines;
        std::size_t number = 0;
    };
    std::deque<Block> waiting;
    // Per block handed out, its line count, known once it is worked on.
    std::vector<std::size_t> line_counts;
    bool done = false;
    std::exception_ptr failure;                                 // of the program, or of reading
    // Kept apart from `failure` because its line counts from its own block, and becomes a line of
    // the table only when the blocks before it are counted.
    std::optional<std::pair<std::size_t, InputError>> refusal;  // the earliest block's
    const auto work_on = [&](Block& taken, unsigned thread) {
        const auto lines =
            static_cast<std::size_t>(std::count(taken.lines.begin(), taken.lines.end(), '\n'));
        try {
            block(taken.lines, thread);
        } catch (const InputError& error) {
            std::lock_guard lock(mutex);
            line_counts[taken.number] = lines;
            // Blocks may be refused out of order: if 5 is refused and then 3, 3 takes its place,
            // so the error reported does not depend on which thread was faster.
            if (!refusal || refusal->first > taken.number) refusal.emplace(taken.number, error);
            changed.notify_all();
            return false;
        }
        std::lock_guard lock(mutex);
        line_counts[taken.number] = lines;
        return true;
    };
    const auto work = [&](unsigned thread) {
        for (;;) {
            Block taken;
            {
                std::unique_lock lock(mutex);
                changed.wait(lock, [&] { return !waiting.empty() || done || failure || refusal; });
                // `done` alone does not stop a worker while blocks are waiting, so the queue is
                // emptied first. A failure or refusal stops it at once.
                if (failure || refusal || waiting.empty()) return;
                taken = std::move(waiting.front());
                waiting.pop_front();
            }
            // A place in the queue is now free, and the reader may be waiting for one.
            changed.notify_all();
            try {
                if (!work_on(taken, thread)) return;
            } catch (...) {
                // An exception that left a thread's function would end the program, so it is kept
                // here and rethrown after the joins.
                std::lock_guard lock(mutex);
                if (!failure) failure = std::current_exception();
                changed.notify_all();
                return;
            }
        }
    };
    std::vector<std::thread> workers;
    if (threads > 1)
        for (unsigned thread = 0; thread < threads; ++thread) workers.emplace_back(work, thread);
    try {
        for (std::size_t number = 0;; ++number) {
            Block read;
            read.number = number;
            if (!next(read.lines, kBlock)) break;
            std::unique_lock lock(mutex);
            // The entry must exist before the block is handed out, since workers write to it by
            // number. It is added under the lock because growing the vector may move it.
            line_counts.push_back(0);
            if (threads <= 1) {
                // work_on takes the same mutex, which a thread must not lock twice.
                lock.unlock();
                if (!work_on(read, 0)) break;
                continue;
            }
            // With 4 threads the reader pauses at 8 waiting blocks. It must also wake on a failure
            // or refusal, as workers then stop taking blocks and no place might come free.
            changed.wait(lock, [&] {
                return waiting.size() < kBlocksWaitingPerThread * threads || failure || refusal;
            });
            if (failure || refusal) break;
            waiting.push_back(std::move(read));
            changed.notify_all();
        }
    } catch (...) {
        // An error while reading must not skip the joins below: destroying a thread that is still
        // joinable ends the program.
        std::lock_guard lock(mutex);
        if (!failure) failure = std::current_exception();
    }
    {
        std::lock_guard lock(mutex);
        done = true;
    }
    changed.notify_all();
    for (std::thread& worker : workers) worker.join();
    // A failure goes before a refusal: the block that failed has no line count, so a line worked
    // out from the counts could be wrong.
    if (failure) std::rethrow_exception(failure);
    if (!refusal) return;
    // Every block before the refused one was worked on to its end.
    std::size_t line = 1;
    for (std::size_t number = 0; number < refusal->first; ++number) line += line_counts[number];
    line += static_cast<std::size_t>(refusal->second.line());
    throw InputError(0, name_ + " line " + std::to_string(line) + ": " + refusal->second.what());
}

}  // namespace merivs
