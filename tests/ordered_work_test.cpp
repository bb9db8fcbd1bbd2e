/*
 * Runs a maker, several worker threads and a delivery callback through one run call and checks
 * that results reach the callback in the order they were made. The maker's return value steers the
 * run, and the callback's return value decides whether it goes on. The work function sleeps for
 * uneven times, so finishing order differs from making order and a result passed on as soon as it
 * was done would show. Most cases go through both delivery modes, and some use the same object
 * again after a stop or an exception.
 */
#include "batch/ordered_work.h"

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

namespace merivs {
namespace {

struct Numbered {
    int number = 0;
    int squared = 0;
};

using Work = OrderedWork<Numbered>;
using Supply = Work::Supply;
using Delivery = Work::Delivery;
constexpr Delivery kDeliveries[] = {Delivery::kBetweenMakings, Delivery::kApart};

// Tasks that take uneven times, so that later ones finish first.
void square_slowly(Numbered& task) {
    // Neighbouring numbers get very different sleeps: task 2 waits 238 microseconds and task 3
    // waits 57, so task 3 can be done first. With numbers below 1000 the product stays well inside
    // an int.
    std::this_thread::sleep_for(std::chrono::microseconds((task.number * 7919) % 300));
    task.squared = task.number * task.number;
}

// Makes tasks 0 .. count-1.
Work::Make counting_to(int count, int& made) {
    // The count is copied because the lambda outlives this call. The counter is held by reference,
    // so it must outlive the run, and a test can set it back to 0 to number tasks afresh.
    return [count, &made](Numbered& task) {
        if (made == count) return Supply::kNoMore;
        task.number = made++;
        return Supply::kTask;
    };
}

TEST(OrderedWork, DeliversInTheOrderMadeOnAnyNumberOfThreads) {
    for (const Delivery delivery : kDeliveries) {
        for (const unsigned jobs : {1u, 2u, 8u}) {
            Work work(jobs, square_slowly);
            int made = 0;
            std::vector<int> delivered;
            EXPECT_TRUE(work.run(
                counting_to(500, made),
                [&delivered](Numbered& task) {
                    delivered.push_back(task.squared);
                    return true;
                },
                delivery));
            ASSERT_EQ(delivered.size(), 500u) << jobs;
            for (int i = 0; i < 500; ++i) EXPECT_EQ(delivered[static_cast<std::size_t>(i)], i * i);
        }
    }
}

TEST(OrderedWork, HandsEverythingOnBeforeMakingMoreWhenAsked) {
    Work work(4, square_slowly);
    int made = 0;
    int delivered = 0;
    std::vector<int> delivered_when_made;
    // Every tenth task is all the input there is for now.
    const auto make = [&](Numbered& task) {
        if (made == 100) return Supply::kNoMore;
        // Noted before the task gets its number, so the index into this vector is the number of
        // the task being made. Both callbacks use the plain int without a lock, so they must not
        // overlap in this run.
        delivered_when_made.push_back(delivered);
        task.number = made++;
        // The counter has already moved on here: task 9 leaves it at 10 and is the one marked as
        // last for now.
        return made % 10 == 0 ? Supply::kLastForNow : Supply::kTask;
    };
    EXPECT_TRUE(work.run(make, [&delivered](Numbered&) {
        ++delivered;
        return true;
    }));
    EXPECT_EQ(delivered, 100);
    // Between multiples of ten the count depends on timing, so those entries are not checked.
    // Entry 0 would be 0 in any case.
    for (int i = 10; i < 100; i += 10)
        EXPECT_EQ(delivered_when_made[static_cast<std::size_t>(i)], i);
}

TEST(OrderedWork, StopsWhenADeliveryRefusesAndRunsAgainAfterwards) {
    for (const Delivery delivery : kDeliveries) {
        Work work(4, square_slowly);
        int made = 0;
        int delivered = 0;
        EXPECT_FALSE(work.run(
            counting_to(1000, made),
            [&delivered](Numbered& task) {
                ++delivered;
                return task.number != 20;
            },
            delivery));
        // Task 20 is counted before it is refused, so tasks 0 to 20 give 21. A higher count would
        // mean a delivery after the refusal.
        EXPECT_EQ(delivered, 21);
        // Nothing made before the stop comes out of the next run.
        made = 0;
        std::vector<int> again;
        EXPECT_TRUE(work.run(
            counting_to(10, made),
            [&again](Numbered& task) {
                again.push_back(task.number);
                return true;
            },
            delivery));
        EXPECT_EQ(again, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    }
}

TEST(OrderedWork, NothingIsMadeUnderWayOnceADeliveryApartStopped) {
    // Making takes a while, as reading a slow pipe does, so that tasks come
    // while what was under way at the stop is being finished.
    for (int round = 0; round < 20; ++round) {
        // The overlap being tested depends on timing, so a new object is tried in each of 20
        // rounds.
        Work work(4, square_slowly);
        int made = 0;
        const auto slowly = [&made](Numbered& task) {
            if (made == 200) return Supply::kNoMore;
            std::this_thread::sleep_for(std::chrono::microseconds(50));
            task.number = made++;
            return Supply::kTask;
        };
        int delivered = 0;
        EXPECT_FALSE(work.run(
            slowly,
            [&delivered](Numbered& task) {
                ++delivered;
                return task.number != 5;
            },
            Delivery::kApart));
        EXPECT_EQ(delivered, 6);
    }
}

TEST(OrderedWork, WhatADeliveryApartThrowsComesOutOfTheRun) {
    Work work(4, square_slowly);
    int made = 0;
    int delivered = 0;
    EXPECT_THROW(work.run(
                     counting_to(1000, made),
                     [&delivered](Numbered& task) {
                         ++delivered;
                         if (task.number == 30) throw std::runtime_error("No space left on device");
                         return true;
                     },
                     Delivery::kApart),
                 std::runtime_error);
    EXPECT_EQ(delivered, 31);
    // So does what making throws, with the delivery thread stopped.
    made = 0;
    // Uses the object whose last run ended in an exception, so this also shows that it can run
    // again. Tasks 0 to 49 are handed over before the throw.
    const auto failing = [&made](Numbered& task) {
        if (made == 50) throw std::runtime_error("Input/output error");
        task.number = made++;
        return Supply::kTask;
    };
    EXPECT_THROW(work.run(
                     failing, [](Numbered&) { return true; }, Delivery::kApart),
                 std::runtime_error);
}

}  // namespace
}  // namespace merivs
