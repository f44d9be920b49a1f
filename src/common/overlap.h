// Overlapped file work: on network storage every file operation waits for a
// round trip to a server, so the work of many items is kept in flight at
// once, while the results are still taken one after another, in order, by
// the calling thread. What the tool prints and writes stays exactly as it is
// with one item at a time.
#pragma once

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include "common/os.h"

namespace smallworld {

// How the work is spread over threads.
struct OverlapPlan {
    std::size_t threads;  // 1: every item on the calling thread, one after another
    bool probe;           // first find out whether the items are slow enough to pay for threads
};

// 32 threads after a probe; SMALLWORLD_THREADS=N forces N threads without a
// probe (1: none), for tests, at most os::kTemporarySlots. Either way no
// more threads than there are descriptors to spare, one each.
OverlapPlan overlapPlan();

// Items that spend longer than this on average inside file calls are worth
// threads: a file operation on local disk takes microseconds, a round trip
// to a file server a fraction of a millisecond or more, and several make an
// item. Computing, or being held off a busy CPU by another process, is no
// waiting that threads could overlap; only the time in the file calls
// counts (wall time less CPU time counted both).
constexpr std::chrono::microseconds kSlowItem{500};
constexpr std::size_t kProbeItems = 16;

// Runs work(i) for i = 0 .. count-1 and hands each result to consume(i,
// result) on the calling thread, in order. When consume returns false the
// run stops: no later result is consumed and no more work is started. The
// first items run on the calling thread; when they turn out slow, the rest
// run on a pool of threads, at most twice as many items ahead of the
// consumer as there are threads.
template <typename Result, typename Work, typename Consume>
void runInOrder(std::size_t count, const Work& work, const Consume& consume) {
    const OverlapPlan plan = overlapPlan();
    std::size_t first = 0;
    // The items from first on, one after another on the calling thread.
    const auto runHere = [&](std::size_t from) {
        for (std::size_t i = from; i < count; ++i) {
            Result result = work(i);
            if (!consume(i, result)) {
                return;
            }
        }
    };
    if (plan.threads <= 1) {
        runHere(0);
        return;
    }
    if (plan.probe) {
        const std::size_t probed = std::min(count, kProbeItems);
        std::chrono::nanoseconds waiting{};
        for (; first < probed; ++first) {
            const std::chrono::nanoseconds startFileTime = os::threadFileTime();
            Result result = work(first);
            waiting += os::threadFileTime() - startFileTime;
            if (!consume(first, result)) {
                return;
            }
        }
        if (first == count || waiting < kSlowItem * static_cast<int>(probed)) {
            runHere(first);
            return;
        }
    }

    const std::size_t workers = std::min(plan.threads, count - first);
    const std::size_t window = 2 * workers;
    std::vector<std::optional<Result>> ring(window);  // item i in ring[i % window]
    std::mutex mutex;
    std::condition_variable roomForWork;
    std::condition_variable resultReady;
    std::size_t next = first;      // the next item to start
    std::size_t consumed = first;  // items taken by the consumer
    bool stop = false;

    const auto worker = [&] {
        os::holdInterruptsInThisThread();
        for (;;) {
            std::size_t i = 0;
            {
                std::unique_lock<std::mutex> lock(mutex);
                roomForWork.wait(lock, [&] { return stop || next >= count || next < consumed + window; });
                if (stop || next >= count) {
                    return;
                }
                i = next++;
            }
            Result result = work(i);
            {
                const std::lock_guard<std::mutex> lock(mutex);
                ring[i % window] = std::move(result);
            }
            resultReady.notify_one();
        }
    };
    // A thread that cannot be made (a process or memory limit) leaves the
    // work to those that could, down to the calling thread alone.
    std::vector<std::thread> threads;
    threads.reserve(workers);
    try {
        for (std::size_t k = 0; k < workers; ++k) {
            threads.emplace_back(worker);
        }
    } catch (const std::system_error&) {
    }
    if (threads.empty()) {
        runHere(first);
        return;
    }
    for (std::size_t i = first; i < count; ++i) {
        std::optional<Result> result;
        {
            std::unique_lock<std::mutex> lock(mutex);
            resultReady.wait(lock, [&] { return ring[i % window].has_value(); });
            result = std::move(ring[i % window]);
            ring[i % window].reset();
        }
        if (!consume(i, *result)) {
            break;
        }
        {
            const std::lock_guard<std::mutex> lock(mutex);
            consumed = i + 1;
        }
        roomForWork.notify_one();
    }
    {
        const std::lock_guard<std::mutex> lock(mutex);
        stop = true;
    }
    roomForWork.notify_all();
    for (std::thread& thread : threads) {
        thread.join();
    }
}

}  // namespace smallworld
