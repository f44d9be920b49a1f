/*
 * Runs computeRatios on a worker thread while the caller polls it. The two sides share an atomic
 * count and stop flag, and an end flag under a mutex; the ratios and any exception are read here
 * once the worker has been joined.
 */
#include "engine/listening.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>

namespace smallworld::engine {

Listened computeRatiosListening(const Graph& g, ReferenceSettings settings,
                                const std::function<bool(std::size_t, std::size_t)>& listen) {
    std::atomic<bool> stop{false};
    std::atomic<std::size_t> done{0};
    std::mutex mutex;
    std::condition_variable ended;
    bool over = false;
    std::exception_ptr failure;
    Listened result;
    const std::size_t total = std::size_t{settings.references} + settings.latticeReferences;
    settings.stop = &stop;

    const auto compute = [&] {
        try {
            result.ratios = computeRatios(g, settings, [&](std::size_t count, std::size_t) { done = count; });
        } catch (const Stopped&) {
            // asked for by listen
        } catch (...) {
            // An exception that left the thread's function would terminate the process, so it
            // crosses over as a pointer.
            failure = std::current_exception();
        }
        const std::lock_guard<std::mutex> lock(mutex);
        over = true;
        ended.notify_all();
    };
    std::thread worker;
    try {
        worker = std::thread(compute);
    } catch (const std::system_error&) {
        compute();  // no thread to be had (a process limit): computed here, unheard
    }

    std::exception_ptr heard;
    for (bool finished = false; !finished;) {
        {
            std::unique_lock<std::mutex> lock(mutex);
            finished = ended.wait_for(lock, std::chrono::milliseconds(50), [&] { return over; });
        }
        try {
            // The last call reports total, and its answer is ignored, since nothing is left to
            // stop.
            if (listen(finished ? total : done.load(), total) && !finished) {
                stop = true;
                result.stopped = true;
            }
        } catch (...) {
            heard = std::current_exception();
            stop = true;
            result.stopped = true;
        }
        if (result.stopped) {
            break;
        }
    }
    // The worker uses this function's locals by reference, so it is joined before any return or
    // throw below.
    if (worker.joinable()) {
        worker.join();
    }
    // When both sides threw, listen's exception is the one passed on.
    if (heard) {
        std::rethrow_exception(heard);
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
    return result;
}

}  // namespace smallworld::engine
