// Overlapped file work: on network storage every file operation waits for a
// round trip to a server, so the work of many items is kept in flight at
// once, while the results are still taken one after another, in order, by
// the calling thread. What the tool prints and writes stays exactly as it is
// with one item at a time.
#pragma once

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "os.h"

namespace smallworld {

// The threads that do the work: 32, or as SMALLWORLD_THREADS says (1 does
// everything on the calling thread, one item after another; for tests).
std::size_t overlapWorkers();

// Runs work(i) for i = 0 .. count-1 on a small pool of threads, at most
// twice as many items ahead of the consumer as there are threads, and hands
// each result to consume(i, result) on the calling thread, in order. When
// consume returns false the run stops: no later result is consumed and no
// more work is started.
template <typename Result, typename Work, typename Consume>
void runInOrder(std::size_t count, const Work& work, const Consume& consume) {
    const std::size_t workers = std::min(overlapWorkers(), count);
    if (workers <= 1) {
        for (std::size_t i = 0; i < count; ++i) {
            Result result = work(i);
            if (!consume(i, result)) {
                return;
            }
        }
        return;
    }
    const std::size_t window = 2 * workers;
    std::vector<std::optional<Result>> ring(window);  // item i in ring[i % window]
    std::mutex mutex;
    std::condition_variable roomForWork;
    std::condition_variable resultReady;
    std::size_t next = 0;      // the next item to start
    std::size_t consumed = 0;  // items taken by the consumer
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
    std::vector<std::thread> threads;
    threads.reserve(workers);
    for (std::size_t k = 0; k < workers; ++k) {
        threads.emplace_back(worker);
    }
    for (std::size_t i = 0; i < count; ++i) {
        std::optional<Result> result;
        {
            std::unique_lock<std::mutex> lock(mutex);
            resultReady.wait(lock, [&] { return ring[i % window].has_value(); });
            result = std::move(ring[i % window]);
            ring[i % window].reset();
        }
        const bool goOn = consume(i, *result);
        {
            const std::lock_guard<std::mutex> lock(mutex);
            consumed = i + 1;
            stop = !goOn;
        }
        if (!goOn) {
            break;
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
