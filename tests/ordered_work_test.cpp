#include "batch/ordered_work.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

namespace merivs {
namespace {

struct Numbered {
    int number = 0;
    int squared = 0;
};

// Tasks that take uneven times, so that later ones finish first.
void square_slowly(Numbered& task) {
    std::this_thread::sleep_for(std::chrono::microseconds((task.number * 7919) % 300));
    task.squared = task.number * task.number;
}

TEST(OrderedWork, DeliversInTheOrderMadeOnAnyNumberOfThreads) {
    for (const unsigned jobs : {1u, 2u, 8u}) {
        OrderedWork<Numbered> work(jobs, square_slowly);
        int made = 0;
        std::vector<int> delivered;
        const bool finished = work.run(
            [&made](Numbered& task) {
                if (made == 500) return false;
                task.number = made++;
                return true;
            },
            [&delivered](Numbered& task) {
                delivered.push_back(task.squared);
                return true;
            });
        EXPECT_TRUE(finished);
        ASSERT_EQ(delivered.size(), 500u) << jobs;
        for (int i = 0; i < 500; ++i) EXPECT_EQ(delivered[static_cast<std::size_t>(i)], i * i);
    }
}

TEST(OrderedWork, StopsWhenADeliveryRefusesAndRunsAgainAfterwards) {
    OrderedWork<Numbered> work(4, square_slowly);
    int made = 0;
    const auto make = [&made](Numbered& task) {
        task.number = made++;
        return made <= 1000;
    };
    int delivered = 0;
    EXPECT_FALSE(work.run(make, [&delivered](Numbered& task) {
        ++delivered;
        return task.number != 20;
    }));
    EXPECT_EQ(delivered, 21);
    // Nothing made before the stop comes out of the next run.
    made = 0;
    std::vector<int> again;
    EXPECT_TRUE(work.run(
        [&made](Numbered& task) {
            task.number = made++;
            return made <= 10;
        },
        [&again](Numbered& task) {
            again.push_back(task.number);
            return true;
        }));
    EXPECT_EQ(again, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

}  // namespace
}  // namespace merivs
