#include "common/overlap.h"

#include <algorithm>
#include <cstdlib>

namespace smallworld {

OverlapPlan overlapPlan() {
    // About 32 requests in flight hide a network file system's round trips;
    // more buy little and cost threads.
    constexpr std::size_t kThreads = 32;
    // A few descriptors stay for the calling thread: the data directory, the
    // table, the standard streams' replacements.
    constexpr std::size_t kKeptDescriptors = 8;
    const std::size_t free = os::freeDescriptors();
    const std::size_t affordable = free > kKeptDescriptors ? free - kKeptDescriptors : 0;
    const char* forced = std::getenv("SMALLWORLD_THREADS");
    const long count = forced != nullptr ? std::strtol(forced, nullptr, 10) : 0;
    if (count >= 1) {
        const std::size_t asked = std::min<std::size_t>(static_cast<std::size_t>(count), os::kTemporarySlots);
        return OverlapPlan{std::max<std::size_t>(1, std::min(asked, affordable)), false};
    }
    return OverlapPlan{std::max<std::size_t>(1, std::min(kThreads, affordable)), true};
}

}  // namespace smallworld
