/*
 * Exercises runInOrder, which makes a result for each index with one function and hands the
 * results in index order to another, until that one returns false. Some tests ask for 32 threads
 * to get overlap; two others leave the decision to the run and count how many items ran off the
 * calling thread. The thread count travels through the process environment, so a setting object
 * must be alive before the run starts and puts the old value back when its scope ends.
 */
#include "common/overlap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <string>
#include <chrono>
#include <thread>
#include <vector>

#include "common/filecalltime.h"

using namespace smallworld;

namespace {

// The pool itself, as a network file system would have it used.
void setThreads(const char* count) {
#ifdef _WIN32
    ::_putenv_s("SMALLWORLD_THREADS", count);
#else
    ::setenv("SMALLWORLD_THREADS", count, 1);
#endif
}

// Sets SMALLWORLD_THREADS for a test, and back as it was after it.
struct ThreadsSetting {
    explicit ThreadsSetting(const char* count) {
        const char* current = std::getenv("SMALLWORLD_THREADS");
        // Copied before the variable is set, because setting it may invalidate the pointer that
        // getenv gave.
        previous = current != nullptr ? current : "";
        setThreads(count);
    }
    ~ThreadsSetting() { setThreads(previous.c_str()); }
    std::string previous;
};

struct ForcedThreads : ThreadsSetting {
    ForcedThreads() : ThreadsSetting("32") {}
};

}  // namespace

// The delay falls as the index rises, in cycles of seven: item 0 sleeps 6 * 50 = 300 microseconds
// and item 6 not at all, so item 6 can be done first. The square ties each result to its own
// index.
TEST(Overlap, ResultsComeInOrderWhateverOrderTheWorkEnds) {
    const ForcedThreads forced;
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
            // A plain vector is enough only as long as calls to the consumer never overlap.
            consumed.push_back(i);
            return true;
        });
    ASSERT_EQ(consumed.size(), 1000u);
    for (std::size_t i = 0; i < consumed.size(); ++i) {
        EXPECT_EQ(consumed[i], i);
    }
}

// The consumer returns false for item 10, so eleven items are consumed and last stays 10. Work
// already begun may still be counted, but only up to two items per thread beyond those eleven: 75
// with 32 threads, out of 100000.
TEST(Overlap, AStopEndsTheRunAndTheWorkAheadStaysBounded) {
    const ForcedThreads forced;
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
    EXPECT_LE(started.load(), 11 + 2 * overlapPlan().threads) << "work runs at most a window ahead";
}

TEST(Overlap, SlowItemsGoOverToThePoolAndFastOnesStayOnTheCallingThread) {
    const ThreadsSetting probing("");
    for (const bool slow : {false, true}) {
        std::atomic<std::size_t> otherThreads{0};
        const std::thread::id caller = std::this_thread::get_id();
        std::size_t consumed = 0;
        runInOrder<int>(
            200,
            [&](std::size_t) {
                if (slow) {
                    // The object has to live through the sleep, so that the wait counts as time
                    // spent in a file call.
                    const os::TimedFileCall call;  // a file call that waits on a server
                    std::this_thread::sleep_for(2 * kSlowItem);
                }
                otherThreads += std::this_thread::get_id() != caller ? 1 : 0;
                return 0;
            },
            [&](std::size_t i, int) {
                EXPECT_EQ(i, consumed++);
                return true;
            });
        EXPECT_EQ(consumed, 200u);
        if (slow) {
            // Exact, not a lower bound: the calling thread works through the probe items and none
            // of those after them.
            EXPECT_EQ(otherThreads.load(), 200 - kProbeItems) << "after the probe, the pool";
        } else {
            EXPECT_EQ(otherThreads.load(), 0u);
        }
    }
}

TEST(Overlap, NoWorkNoThreads) {
    bool called = false;
    runInOrder<int>(0, [&](std::size_t) { called = true; return 0; }, [&](std::size_t, int) { called = true; return true; });
    EXPECT_FALSE(called);
}

// Items that compute while other busy threads hold the CPUs are slow, but
// they do not wait on anything that threads could overlap.
TEST(Overlap, ItemsHeldOffABusyCpuStayOnTheCallingThread) {
    const ThreadsSetting probing("");
    std::atomic<bool> done{false};
    std::vector<std::thread> spinners;
    // hardware_concurrency may return 0 when the count is unknown; at least one CPU is assumed so
    // that there are spinners at all.
    const unsigned cpus = std::max(1u, std::thread::hardware_concurrency());
    for (unsigned k = 0; k < 2 * cpus; ++k) {
        spinners.emplace_back([&] {
            while (!done.load(std::memory_order_relaxed)) {
            }
        });
    }
    std::atomic<std::size_t> otherThreads{0};
    const std::thread::id caller = std::this_thread::get_id();
    runInOrder<int>(
        kProbeItems + 4,
        [&](std::size_t) {
            // Part of this on the CPU, the rest ready but held off it.
            const auto until = std::chrono::steady_clock::now() + 6 * kSlowItem;
            while (std::chrono::steady_clock::now() < until) {
            }
            otherThreads += std::this_thread::get_id() != caller ? 1 : 0;
            return 0;
        },
        [](std::size_t, int) { return true; });
    // Must come before the joins, since the spinners end only when they see it.
    done = true;
    for (std::thread& spinner : spinners) {
        spinner.join();
    }
    EXPECT_EQ(otherThreads.load(), 0u);
}
