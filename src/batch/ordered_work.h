#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace merivs {

// Work done on several threads and handed on in the order it was made: the
// calling thread makes tasks (`make`, false when there are no more) and
// they are delivered (`deliver`, false to stop), while up to `jobs` threads
// run `work` on them. At most 2 x jobs + 2 tasks are under way at once, so
// memory stays bounded; task objects are reused, keeping their buffers, so `make`
// sets every field it uses. `work` must not throw. With one job everything
// runs on the calling thread.
template <typename Task>
class OrderedWork {
  public:
    // What `make` gave: no more tasks, a task, or the last task of all the
    // input there is for now, so that everything made is handed on before
    // `make` is asked again and waits for more.
    enum class Supply { kNoMore, kTask, kLastForNow };
    using Make = std::function<Supply(Task&)>;
    using Step = std::function<bool(Task&)>;
    using Work = std::function<void(Task&)>;
    // Where `deliver` runs: on the calling thread between makings, or on a
    // thread of its own, so that making (reading the input) and delivering
    // (writing the output) go on at once; then `deliver` must touch nothing
    // that `make` does, and what it throws comes out of `run`.
    enum class Delivery { kBetweenMakings, kApart };

    OrderedWork(unsigned jobs, Work work) : jobs_(jobs < 1 ? 1 : jobs), work_(std::move(work)) {}
    OrderedWork(const OrderedWork&) = delete;
    OrderedWork& operator=(const OrderedWork&) = delete;
    ~OrderedWork() { stop_workers(); }

    // Returns false when `deliver` stopped the run.
    bool run(const Make& make, const Step& deliver, Delivery delivery = Delivery::kBetweenMakings);

    // The most tasks under way at once on `jobs` threads.
    static std::size_t most_under_way(unsigned jobs) { return 2 * std::size_t{jobs} + 2; }

  private:
    struct Slot {
        std::unique_ptr<Task> task;
        bool started = false;
        bool done = false;
    };

    bool run_here(const Make& make, const Step& deliver);
    bool run_between_makings(const Make& make, const Step& deliver);
    bool run_apart(const Make& make, const Step& deliver);
    // Puts a made task under way, starting a thread for it if none is idle.
    void start(std::unique_ptr<Task> task);
    // What is under way is finished and thrown away. The lock is let go
    // while a task at work is waited for, so nothing must add tasks meanwhile.
    void drop_under_way(std::unique_lock<std::mutex>& lock);
    void work_loop();
    void stop_workers();
    std::unique_ptr<Task> spare_task();

    const unsigned jobs_;
    const Work work_;
    std::mutex mutex_;
    std::condition_variable work_ready_;
    std::condition_variable slot_done_;
    std::condition_variable room_;  // a task delivered, when delivering apart
    std::deque<std::shared_ptr<Slot>> in_order_;
    std::deque<std::shared_ptr<Slot>> waiting_;
    std::vector<std::unique_ptr<Task>> spares_;
    std::vector<std::thread> workers_;
    unsigned idle_ = 0;
    bool stopping_ = false;
    bool dropping_ = false;  // what is under way is being waited for and dropped
};

template <typename Task>
std::unique_ptr<Task> OrderedWork<Task>::spare_task() {
    if (spares_.empty()) return std::make_unique<Task>();
    std::unique_ptr<Task> task = std::move(spares_.back());
    spares_.pop_back();
    return task;
}

template <typename Task>
bool OrderedWork<Task>::run_here(const Make& make, const Step& deliver) {
    Task task;
    while (make(task) != Supply::kNoMore) {
        work_(task);
        if (!deliver(task)) return false;
    }
    return true;
}

template <typename Task>
void OrderedWork<Task>::start(std::unique_ptr<Task> task) {
    auto slot = std::make_shared<Slot>();
    slot->task = std::move(task);
    in_order_.push_back(slot);
    waiting_.push_back(slot);
    // Threads start as they are needed, so a short run starts few.
    if (idle_ == 0 && workers_.size() < jobs_) {
        workers_.emplace_back([this] { work_loop(); });
    } else {
        work_ready_.notify_one();
    }
}

template <typename Task>
void OrderedWork<Task>::drop_under_way(std::unique_lock<std::mutex>& lock) {
    waiting_.clear();
    dropping_ = true;
    for (const auto& slot : in_order_)
        slot_done_.wait(lock, [&slot] { return slot->done || !slot->started; });
    dropping_ = false;
    for (auto& slot : in_order_) spares_.push_back(std::move(slot->task));
    in_order_.clear();
}

template <typename Task>
bool OrderedWork<Task>::run(const Make& make, const Step& deliver, Delivery delivery) {
    if (jobs_ == 1) return run_here(make, deliver);
    if (delivery == Delivery::kApart) return run_apart(make, deliver);
    return run_between_makings(make, deliver);
}

template <typename Task>
bool OrderedWork<Task>::run_between_makings(const Make& make, const Step& deliver) {
    const std::size_t depth = most_under_way(jobs_);
    bool made_all = false;
    bool handing_on = false;  // until everything made is handed on
    for (;;) {
        // What is finished at the front is handed on before more is made,
        // since making may wait for input that comes slowly.
        if (!in_order_.empty()) {
            std::shared_ptr<Slot> first = in_order_.front();
            bool ready = false;
            {
                std::unique_lock lock(mutex_);
                if (made_all || handing_on || in_order_.size() >= depth)
                    slot_done_.wait(lock, [&first] { return first->done; });
                ready = first->done;
                if (ready) in_order_.pop_front();
            }
            if (ready) {
                const bool go_on = deliver(*first->task);
                spares_.push_back(std::move(first->task));
                if (!go_on) {
                    std::unique_lock lock(mutex_);
                    drop_under_way(lock);
                    return false;
                }
                continue;
            }
        } else if (made_all) {
            return true;
        }
        handing_on = false;
        std::unique_ptr<Task> task = spare_task();
        const Supply made = make(*task);
        if (made == Supply::kNoMore) {
            spares_.push_back(std::move(task));
            made_all = true;
            continue;
        }
        handing_on = made == Supply::kLastForNow;
        std::lock_guard lock(mutex_);
        start(std::move(task));
    }
}

template <typename Task>
bool OrderedWork<Task>::run_apart(const Make& make, const Step& deliver) {
    const std::size_t depth = most_under_way(jobs_);
    // Shared by both threads under the lock.
    bool made_all = false;
    bool stopped = false;
    std::exception_ptr failure;
    // The task at the front stays in `in_order_` while it is delivered, so
    // that it counts among those under way.
    std::thread deliverer([&] {
        std::unique_lock lock(mutex_);
        for (;;) {
            slot_done_.wait(lock, [&] {
                return stopped || (made_all && in_order_.empty()) ||
                       (!in_order_.empty() && in_order_.front()->done);
            });
            if (stopped || in_order_.empty()) return;
            Task& task = *in_order_.front()->task;
            lock.unlock();
            bool go_on = false;
            try {
                go_on = deliver(task);
            } catch (...) {
                failure = std::current_exception();
            }
            lock.lock();
            spares_.push_back(std::move(in_order_.front()->task));
            in_order_.pop_front();
            if (!go_on) {
                // Stopped first: the maker may take the lock while what is
                // under way is waited for, and must then add nothing.
                stopped = true;
                drop_under_way(lock);
            }
            room_.notify_one();
        }
    });
    const auto stop_delivering = [&] {
        {
            std::lock_guard lock(mutex_);
            made_all = true;
        }
        slot_done_.notify_all();
        deliverer.join();
    };
    try {
        for (;;) {
            std::unique_ptr<Task> task;
            {
                std::unique_lock lock(mutex_);
                room_.wait(lock, [&] { return stopped || in_order_.size() < depth; });
                if (stopped) break;
                task = spare_task();
            }
            const Supply made = make(*task);
            std::unique_lock lock(mutex_);
            if (made == Supply::kNoMore || stopped) {
                spares_.push_back(std::move(task));
                break;
            }
            start(std::move(task));
            if (made == Supply::kLastForNow)
                room_.wait(lock, [&] { return stopped || in_order_.empty(); });
        }
    } catch (...) {
        {
            std::lock_guard lock(mutex_);
            stopped = true;
        }
        stop_delivering();
        std::unique_lock lock(mutex_);
        drop_under_way(lock);
        throw;
    }
    stop_delivering();
    if (failure) std::rethrow_exception(failure);
    return !stopped;
}

template <typename Task>
void OrderedWork<Task>::work_loop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        ++idle_;
        work_ready_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
        --idle_;
        if (stopping_) return;
        std::shared_ptr<Slot> slot = waiting_.front();
        waiting_.pop_front();
        slot->started = true;
        lock.unlock();
        work_(*slot->task);
        lock.lock();
        slot->done = true;
        // Only the task at the front is waited for, but while what is under
        // way is dropped: a wake for any other would be for nothing.
        if (dropping_ || (!in_order_.empty() && in_order_.front() == slot)) slot_done_.notify_all();
    }
}

template <typename Task>
void OrderedWork<Task>::stop_workers() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    work_ready_.notify_all();
    for (std::thread& worker : workers_) worker.join();
}

}  // namespace merivs
