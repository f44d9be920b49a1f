// The characteristic path length of a connected graph: the mean
// shortest-path length over all ordered pairs of distinct nodes.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "engine/graph.h"
#include "engine/parallel.h"

namespace smallworld::engine {

// A breadth-first search from every node, a batch of sources at a time with
// a bit per source; the sum of the distances is exact.
// stop, when given and set, ends the searches early (the result is then
// not to be used). threads: the threads that may share the batches (the
// result is the same for any number).
double meanPathLength(const Graph& g, const std::atomic<bool>* stop = nullptr, Threads threads = {});

// How many ordered pairs of distinct nodes lie at each distance d (counts[d],
// counts[0] = 0), by the same searches; pairs that no path joins are in no
// count, so it is defined on a disconnected graph too.
std::vector<std::uint64_t> distanceCounts(const Graph& g, const std::atomic<bool>* stop = nullptr,
                                          Threads threads = {});

}  // namespace smallworld::engine
