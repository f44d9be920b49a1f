// The characteristic path length of a connected graph: the mean
// shortest-path length over all ordered pairs of distinct nodes.
#pragma once

#include "ratios/graph.h"

namespace smallworld::ratios {

// A breadth-first search from every node over bit-set frontiers: a level is
// the union of the frontier's rows less the nodes already reached.
double meanPathLength(const Graph& g);

}  // namespace smallworld::ratios
