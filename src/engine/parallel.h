// Spreading independent work items over the cores: each item is computed
// by whichever thread takes it, and its result goes to its own place, so
// the results do not depend on the number of threads or their timing.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <mutex>
#include <new>
#include <numeric>
#include <system_error>
#include <thread>
#include <vector>

namespace smallworld::engine {

// The threads a computation may share: how many, and what each one made
// for it runs first (as runParallel's onHelperStart).
struct Threads {
    unsigned count = 1;
    void (*onHelperStart)() = nullptr;
};

// Runs work(i) for every i below count on up to threads threads, the calling
// thread one of them. A thread that cannot be made (a process or memory
// limit) leaves its share to the others, down to the calling thread alone.
// What any thread's work throws is thrown here, after every thread ended.
// onDone(finished) is called on the calling thread after each of its items;
// onHelperStart, when given, first on each thread made here (a program
// holds its interrupts back there, for its main thread to handle).
template <typename Work, typename Done>
void runParallel(std::size_t count, unsigned threads, const Work& work, const Done& onDone,
                 void (*onHelperStart)() = nullptr) {
    std::atomic<std::size_t> next{0};
    std::atomic<std::size_t> finished{0};
    // What a thread's work threw (the first, a failed allocation say): the
    // others take no more items, and it is thrown here once all have ended.
    std::exception_ptr failure;
    std::mutex failing;
    const auto fail = [&] {
        const std::lock_guard<std::mutex> lock(failing);
        if (!failure) {
            failure = std::current_exception();
        }
        next = count;
    };
    const auto helper = [&] {
        try {
            if (onHelperStart != nullptr) {
                onHelperStart();
            }
            for (std::size_t i; (i = next++) < count;) {
                work(i);
                ++finished;
            }
        } catch (...) {
            fail();
        }
    };
    std::vector<std::thread> helpers;
    const std::size_t wanted = std::min<std::size_t>(threads, count);
    try {
        for (std::size_t k = 1; k < wanted; ++k) {
            helpers.emplace_back(helper);
        }
    } catch (const std::system_error&) {
    } catch (const std::bad_alloc&) {
    }
    try {
        for (std::size_t i; (i = next++) < count;) {
            work(i);
            onDone(++finished);
        }
    } catch (...) {
        fail();
    }
    for (std::thread& thread : helpers) {
        thread.join();
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
}

// The sum over the sources below count of sumFrom(source, state), the
// sources shared among threads, each thread with its own state from
// makeState(); each source's sum is kept in its own place and the sums are
// added in source order, so the total is the same on any number of threads.
// stop, when set, ends it early (the total is then not to be used).
template <typename MakeState, typename SumFrom>
double sumOverSources(std::uint32_t count, Threads threads, const std::atomic<bool>* stop,
                      const MakeState& makeState, const SumFrom& sumFrom) {
    std::vector<double> sums(count, 0.0);
    std::atomic<std::uint32_t> next{0};
    const unsigned workers = std::max(1u, std::min(threads.count, count));
    runParallel(
        workers, workers,
        [&](std::size_t) {
            auto state = makeState();
            for (std::uint32_t source; (source = next++) < count;) {
                if (stop != nullptr && stop->load(std::memory_order_relaxed)) {
                    break;
                }
                sums[source] = sumFrom(source, state);
            }
        },
        [](std::size_t) {}, threads.onHelperStart);
    return std::accumulate(sums.begin(), sums.end(), 0.0);  // left to right
}

}  // namespace smallworld::engine
