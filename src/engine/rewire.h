// Random references of a network: double-edge swaps that keep every node's
// degree, the graph simple, and the graph connected.
#pragma once

#include <cstdint>

#include "engine/graph.h"
#include "engine/random.h"

namespace smallworld::engine {

// Makes trials swap trials on g, which must be connected: each picks two
// edges (a,b) and (c,d), the second in either orientation, and replaces them
// by (a,d) and (c,b) when the four nodes are distinct and neither new edge
// exists; a swap that would disconnect the graph is undone. A rejected trial
// still counts. Returns the number of swaps made.
std::uint64_t rewire(Graph& g, std::uint64_t trials, RandomStream& random);

// Whether any double-edge swap can change g: false exactly for threshold
// graphs (complete graphs, stars, ...), whose degrees fix every edge: a
// graph is one when removing an isolated node or one adjacent to all the
// others, again and again, empties it (Chvatal and Hammer 1977), which the
// sorted degrees alone decide.
bool anySwapPossible(const Graph& g);

// Whether b can be reached from a (a common neighbour first, else a search
// from a that stops once it reaches b).
bool reaches(const Graph& g, std::uint32_t a, std::uint32_t b);

}  // namespace smallworld::engine
