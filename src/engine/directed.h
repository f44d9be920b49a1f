// Directed networks: arcs u -> v held as bit-set rows (row u: u's
// successors) and columns (inRows, row v: v's predecessors), both n * n / 8
// bytes; Graph::edges holds each arc (source, target) once. Their measures
// are Fagiolo's clustering and the mean directed distance, and their
// references keep every node's in- and out-degree and strong connectivity
// (the Brain Connectivity Toolbox's randmio_dir_connected and
// latmio_dir_connected).
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/graph.h"
#include "engine/parallel.h"
#include "engine/random.h"
#include "engine/rewire.h"
#include "engine/weighted.h"

namespace smallworld::engine {

// The most nodes a directed graph may have: its two bit sets take n * n / 4
// bytes, 256 MiB at this size, and every reference made at once a copy.
constexpr std::uint32_t kMostDirectedNodes = 32768;

// The directed graph of nodes with these arcs (source != target, each once)
// and, where given, their weights, held in (source, target) order.
Graph makeDigraph(std::uint32_t nodes, const std::vector<Edge>& arcs, const std::vector<double>& weights = {});

inline const std::uint64_t* inRow(const Graph& g, std::uint32_t v) {
    return g.inRows.data() + static_cast<std::size_t>(v) * g.words;
}

inline void flipArc(Graph& g, std::uint32_t u, std::uint32_t v) {
    g.rows[static_cast<std::size_t>(u) * g.words + v / 64] ^= std::uint64_t{1} << (v % 64);
    g.inRows[static_cast<std::size_t>(v) * g.words + u / 64] ^= std::uint64_t{1} << (u % 64);
}

inline bool hasArc(const Graph& g, std::uint32_t u, std::uint32_t v) {
    return (row(g, u)[v / 64] >> (v % 64) & 1U) != 0;
}

// The strongly connected components (each node reaches every other of its
// own by arcs), numbered in the order of their lowest node, as
// findComponents numbers components.
Components strongComponents(const Graph& g);

// Fagiolo's (2007) clustering of each node i, t_i / (d_i(d_i - 1) - 2 d<->_i)
// with t_i the directed triangles through i (1/2 sum over j, h of (a_ij +
// a_ji)(a_ih + a_hi)(a_jh + a_hj)), d_i its in- plus out-degree and d<->_i its
// reciprocated pairs, 0 where the denominator is 0; averaged over the nodes
// (networkx's clustering of a DiGraph).
double directedClustering(const Graph& g);

// Fagiolo's clustering of a weighted directed graph (Graph::weights, all
// positive): t_i as above with each triangle counted as the cube root of
// the product of its three arcs' weights, each divided by the largest
// weight (networkx's clustering of a DiGraph with weight=, the Brain
// Connectivity Toolbox's clustering_coef_wd); averaged over the nodes.
double directedWeightedClustering(const Graph& g);

// The mean over ordered pairs of distinct nodes of the shortest directed
// path's length, an arc's length 1 / w (inverse) or -log w (neglog), by a
// search with a binary heap from each node; stop ends it early. Lengths
// are summed in node order for each source, the sources' sums in node order
// (so the same on any number of threads, which share the sources).
double directedWeightedPathLength(const Graph& g, LengthKind length, const std::atomic<bool>* stop = nullptr,
                                  Threads threads = {});

// Makes swaps swaps on a strongly connected g, taking at most maxTrials
// trials: each picks two arcs a -> b and c -> d and replaces them by a -> d
// and c -> b when the four nodes are distinct, neither new arc exists and
// accept(a, b, c, d) (when given) allows it; a swap after which a no longer
// reaches b or c no longer reaches d (so the graph is no longer strongly
// connected) is undone and counts as a trial only.
RewireCount rewireDirected(Graph& g, std::uint64_t swaps, std::uint64_t maxTrials, RandomStream& random,
                           const std::atomic<bool>* stop,
                           const std::function<bool(std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t)>& accept);

}  // namespace smallworld::engine
