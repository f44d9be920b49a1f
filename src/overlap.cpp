#include "overlap.h"

#include <cstdlib>

namespace smallworld {

std::size_t overlapWorkers() {
    // About 32 requests in flight hide a network file system's round trips;
    // more buy little and cost threads.
    constexpr std::size_t kWorkers = 32;
    static const std::size_t workers = [] {
        const char* forced = std::getenv("SMALLWORLD_THREADS");
        const long count = forced != nullptr ? std::strtol(forced, nullptr, 10) : 0;
        return count >= 1 && count <= 256 ? static_cast<std::size_t>(count) : kWorkers;
    }();
    return workers;
}

}  // namespace smallworld
