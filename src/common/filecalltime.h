// The time each thread spends inside the file calls of the platform seam:
// what overlapped file work can hide. A thread held off a busy CPU, or
// computing, adds nothing to it; a round trip to a file server does.
#pragma once

#include <chrono>

namespace smallworld::os {

// Adds the time from its making to its end to the calling thread's count,
// which os::threadFileTime reads.
struct TimedFileCall {
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    TimedFileCall() = default;
    TimedFileCall(const TimedFileCall&) = delete;
    TimedFileCall& operator=(const TimedFileCall&) = delete;
    ~TimedFileCall();
};

}  // namespace smallworld::os
