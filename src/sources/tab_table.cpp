#include "sources/tab_table.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>

#include "toolkit/input_error.h"

namespace merivs {

namespace {

constexpr std::size_t kReadSize = 1 << 20;

// At most this many blocks wait for a thread, so that memory does not grow
// with the table.
constexpr std::size_t kBlocksWaitingPerThread = 2;

}  // namespace

std::string_view next_line(std::string_view lines, std::size_t& at) {
    const std::size_t end = std::min(lines.find('\n', at), lines.size());
    std::string_view line = lines.substr(at, end - at);
    at = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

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
        if (end != std::string::npos || at_end_) {
            if (pending_.empty()) throw InputError(0, name_ + " has no header row");
            std::size_t at = 0;
            std::vector<std::string_view> cells;
            const std::string_view line = next_line(pending_, at);
            split_cells(line, static_cast<std::size_t>(-1), cells);
            for (const std::string_view cell : cells) header_.emplace_back(cell);
            pending_.erase(0, std::min(at, pending_.size()));
            return;
        }
        const std::size_t size = pending_.size();
        pending_.resize(size + kReadSize);
        const std::size_t got = input_.read(pending_.data() + size, kReadSize);
        pending_.resize(size + got);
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
        found.push_back(column(name));
        if (found.back() != std::string::npos) continue;
        if (!missing.empty()) missing += ", ";
        missing += name;
    }
    if (!missing.empty()) throw InputError(0, name_ + ": " + missing + " missing from its header");
    return found;
}

bool TabTable::next(std::string& lines, std::size_t& first_line, std::size_t target) {
    while (!at_end_ && pending_.size() < target) {
        const std::size_t size = pending_.size();
        pending_.resize(size + kReadSize);
        const std::size_t got = input_.read(pending_.data() + size, kReadSize);
        pending_.resize(size + got);
        at_end_ = got == 0;
    }
    if (pending_.empty()) return false;
    std::size_t cut = pending_.size();
    if (!at_end_) {
        const std::size_t last_end = pending_.rfind('\n');
        // A line longer than the block is read on until it ends.
        if (last_end == std::string::npos)
            return next(lines, first_line, pending_.size() + kReadSize);
        cut = last_end + 1;
    }
    lines.assign(pending_, 0, cut);
    pending_.erase(0, cut);
    first_line = line_;
    line_ += static_cast<std::size_t>(std::count(lines.begin(), lines.end(), '\n'));
    return true;
}

void TabTable::read_all(unsigned threads,
                        const std::function<void(std::string_view, std::size_t, unsigned)>& block) {
    constexpr std::size_t kBlock = 1 << 20;
    if (threads <= 1) {
        std::string lines;
        std::size_t first_line = 0;
        while (next(lines, first_line, kBlock)) block(lines, first_line, 0);
        return;
    }
    struct Block {
        std::string lines;
        std::size_t first_line = 0;
    };
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<Block> waiting;
    bool done = false;
    std::exception_ptr failure;
    const auto work = [&](unsigned thread) {
        for (;;) {
            Block taken;
            {
                std::unique_lock lock(mutex);
                changed.wait(lock, [&] { return !waiting.empty() || done || failure; });
                if (failure || waiting.empty()) return;
                taken = std::move(waiting.front());
                waiting.pop_front();
            }
            changed.notify_all();
            try {
                block(taken.lines, taken.first_line, thread);
            } catch (...) {
                std::lock_guard lock(mutex);
                if (!failure) failure = std::current_exception();
                changed.notify_all();
                return;
            }
        }
    };
    std::vector<std::thread> workers;
    for (unsigned thread = 0; thread < threads; ++thread) workers.emplace_back(work, thread);
    try {
        for (;;) {
            Block read;
            if (!next(read.lines, read.first_line, kBlock)) break;
            std::unique_lock lock(mutex);
            changed.wait(lock, [&] {
                return waiting.size() < kBlocksWaitingPerThread * threads || failure;
            });
            if (failure) break;
            waiting.push_back(std::move(read));
            changed.notify_all();
        }
    } catch (...) {
        std::lock_guard lock(mutex);
        if (!failure) failure = std::current_exception();
    }
    {
        std::lock_guard lock(mutex);
        done = true;
    }
    changed.notify_all();
    for (std::thread& worker : workers) worker.join();
    if (failure) std::rethrow_exception(failure);
}

}  // namespace merivs
