#include "overlap.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace smallworld;

TEST(Overlap, ResultsComeInOrderWhateverOrderTheWorkEnds) {
    std::vector<std::size_t> consumed;
    runInOrder<std::size_t>(
        1000,
        [](std::size_t i) {
            // Later items often end first.
            std::this_thread::sleep_for(std::chrono::microseconds((1000 - i) % 7 * 50));
            return i * i;
        },
        [&](std::size_t i, std::size_t square) {
            EXPECT_EQ(square, i * i);
            consumed.push_back(i);
            return true;
        });
    ASSERT_EQ(consumed.size(), 1000u);
    for (std::size_t i = 0; i < consumed.size(); ++i) {
        EXPECT_EQ(consumed[i], i);
    }
}

TEST(Overlap, AStopEndsTheRunAndTheWorkAheadStaysBounded) {
    std::atomic<std::size_t> started{0};
    std::size_t last = 0;
    runInOrder<int>(
        100000,
        [&](std::size_t) {
            ++started;
            return 0;
        },
        [&](std::size_t i, int) {
            last = i;
            return i < 10;
        });
    EXPECT_EQ(last, 10u) << "nothing after the stop is consumed";
    EXPECT_LE(started.load(), 11 + 2 * overlapWorkers()) << "work runs at most a window ahead";
}

TEST(Overlap, NoWorkNoThreads) {
    bool called = false;
    runInOrder<int>(0, [&](std::size_t) { called = true; return 0; }, [&](std::size_t, int) { called = true; return true; });
    EXPECT_FALSE(called);
}
