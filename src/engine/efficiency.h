// Efficiency (Latora and Marchiori 2001): how well a graph exchanges
// information, defined on disconnected graphs too, where the path length is
// not (a pair that no path joins adds 0).
#pragma once

#include <atomic>

#include "engine/graph.h"
#include "engine/parallel.h"

namespace smallworld::engine {

// E_glob = the mean of 1 / d(u, v) over the n(n - 1) ordered pairs of
// distinct nodes; 0 below two nodes (as networkx's global_efficiency).
// threads as meanPathLength's.
double globalEfficiency(const Graph& g, const std::atomic<bool>* stop = nullptr, Threads threads = {});

// E_loc = the mean over the nodes of the global efficiency of the subgraph
// induced by each node's neighbours (the node left out); a node of degree
// below 2 counts as 0 (as networkx's local_efficiency).
double localEfficiency(const Graph& g, const std::atomic<bool>* stop = nullptr);

}  // namespace smallworld::engine
