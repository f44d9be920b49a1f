// Random references of a network: double-edge swaps that keep every node's
// degree, the graph simple, and the graph connected.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "engine/graph.h"
#include "engine/random.h"

namespace smallworld::engine {

struct RewireCount {
    std::uint64_t swaps = 0;   // made
    std::uint64_t trials = 0;  // taken, made or not
};

// Makes swaps swaps on g, which must be connected, taking at most maxTrials
// trials: each picks two edges (a,b) and (c,d), the second in either
// orientation, and replaces them by (a,d) and (c,b) when the four nodes are
// distinct and neither new edge exists; a swap that would disconnect the
// graph is undone and counts as a trial only.
// stop, when given and set, ends the swaps early (the reference is then
// not to be used).
// keepConnected false takes every swap that keeps the graph simple (Maslov
// and Sneppen's swaps as the Brain Connectivity Toolbox's randmio_und makes
// them), for a graph that is not connected to begin with.
RewireCount rewire(Graph& g, std::uint64_t swaps, std::uint64_t maxTrials, RandomStream& random,
                   const std::atomic<bool>* stop = nullptr, bool keepConnected = true);

// Makes swaps swaps as rewire does, taking only those that bring the two
// edges no farther from the diagonal of a ring ordering of the nodes,
// position[u] being u's place on the ring: D(a,b) + D(c,d) >= D(a,d) + D(c,b),
// D the distance around the ring (the latticisation of Sporns and Zwi 2004,
// as the Brain Connectivity Toolbox's latmio_und_connected makes it).
RewireCount latticise(Graph& g, std::uint64_t swaps, std::uint64_t maxTrials,
                      const std::vector<std::uint32_t>& position, RandomStream& random,
                      const std::atomic<bool>* stop = nullptr);

// A lattice as networkx's lattice_reference makes it, for reproducing
// results computed with networkx: iterations rounds, each ending at its first
// swap or after int(2m / (n - 1)) tries; a try draws two edges of four
// distinct nodes and swaps when neither new edge exists, the graph stays
// connected and D(a,b) + D(c,d) >= D(a,c) + D(b,d) (D the ring distance).
// That test compares the pairs (a,c) and (b,d), not the new edges, and the
// rounds give up early, so its lattices are less ordered than latticise's.
RewireCount latticiseAsNetworkx(Graph& g, std::uint64_t iterations, const std::vector<std::uint32_t>& position,
                                RandomStream& random, const std::atomic<bool>* stop = nullptr);

// A ring order of the nodes drawn from random (a place for each node).
std::vector<std::uint32_t> randomRingOrder(std::uint32_t nodes, RandomStream& random);

// A graph's identity for its random streams: a hash of its nodes and edges
// as they are held, whatever its file is called or wherever it lives.
std::uint64_t hashGraph(const Graph& g);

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
