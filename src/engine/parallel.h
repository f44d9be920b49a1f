// Spreading independent work items over the cores: each item is computed
// by whichever thread takes it, and its result goes to its own place, so
// the results do not depend on the number of threads or their timing.
#pragma once

#include <atomic>
#include <cstddef>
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
// onDone(finished) is called on the calling thread after each of its items;
// onHelperStart, when given, first on each thread made here (a program
// holds its interrupts back there, for its main thread to handle).
template <typename Work, typename Done>
void runParallel(std::size_t count, unsigned threads, const Work& work, const Done& onDone,
                 void (*onHelperStart)() = nullptr) {
    std::atomic<std::size_t> next{0};
    std::atomic<std::size_t> finished{0};
    const auto helper = [&] {
        if (onHelperStart != nullptr) {
            onHelperStart();
        }
        for (std::size_t i; (i = next++) < count;) {
            work(i);
            ++finished;
        }
    };
    std::vector<std::thread> helpers;
    const std::size_t wanted = std::min<std::size_t>(threads, count);
    try {
        for (std::size_t k = 1; k < wanted; ++k) {
            helpers.emplace_back(helper);
        }
    } catch (const std::system_error&) {
    }
    for (std::size_t i; (i = next++) < count;) {
        work(i);
        onDone(++finished);
    }
    for (std::thread& thread : helpers) {
        thread.join();
    }
}

}  // namespace smallworld::engine
