#include "overlap.h"

#include <cstdlib>

namespace smallworld {

OverlapPlan overlapPlan() {
    // About 32 requests in flight hide a network file system's round trips;
    // more buy little and cost threads.
    constexpr std::size_t kThreads = 32;
    const char* forced = std::getenv("SMALLWORLD_THREADS");
    const long count = forced != nullptr ? std::strtol(forced, nullptr, 10) : 0;
    if (count >= 1 && count <= 256) {
        return OverlapPlan{static_cast<std::size_t>(count), false};
    }
    return OverlapPlan{kThreads, true};
}

}  // namespace smallworld
