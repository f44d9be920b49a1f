// A simple undirected graph as the kernels share it, in one of two layouts,
// and the list of its edges, each once, for drawing edges at random.
// - Bit sets: a bit per node pair, rows of 64-bit words; an edge test is one
//   bit, a node's neighbours one row, n * n / 8 bytes in all.
// - Sparse: each node's neighbours sorted in a slice of one array (its
//   degree, which a swap keeps, fixes the slice); an edge test is a binary
//   search, and memory grows with the edges, not the square of the nodes.
// Both give the same results bit for bit; only time and memory differ.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace smallworld::engine {

using Edge = std::pair<std::uint32_t, std::uint32_t>;

enum class Layout { BitSets, Sparse };

struct Graph {
    std::uint32_t nodes = 0;
    Layout layout = Layout::BitSets;
    std::size_t words = 0;                // bit sets: words per row
    std::vector<std::uint64_t> rows;      // bit sets: row u holds bit v when u and v are adjacent
    std::vector<std::size_t> offsets;     // sparse: u's neighbours are neighbours[offsets[u], offsets[u + 1])
    std::vector<std::uint32_t> neighbours;
    std::vector<Edge> edges;              // u < v, each edge once
    std::vector<double> weights;          // weighted analyses: edges[k]'s weight (a swap keeps it with its slot)
    // Directed (engine/directed.h): bit sets only, rows holding each node's
    // successors and inRows its predecessors; edges the arcs (source, target).
    bool directed = false;
    std::vector<std::uint64_t> inRows;
};

// The number of set bits. Without the POPCNT instruction (not in the
// baseline of x86-64 or of 32-bit Windows) the compiler's builtin calls a
// library routine; this bit-parallel sum makes the clustering kernel twice
// as fast as that (0.10 ms instead of 0.22 ms on the benchmark graph,
// bench/ratios_kernels_bench.cpp).
inline int bitCount(std::uint64_t x) {
#ifdef __POPCNT__
    return __builtin_popcountll(x);
#else
    x = x - ((x >> 1) & 0x5555555555555555ULL);
    x = (x & 0x3333333333333333ULL) + ((x >> 2) & 0x3333333333333333ULL);
    x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0FULL;
    return static_cast<int>((x * 0x0101010101010101ULL) >> 56);
#endif
}

// The index of the lowest set bit of x, which is not 0.
inline int lowestBit(std::uint64_t x) {
    return __builtin_ctzll(x);
}

inline const std::uint64_t* row(const Graph& g, std::uint32_t u) {
    return g.rows.data() + static_cast<std::size_t>(u) * g.words;
}

inline const std::uint32_t* firstNeighbour(const Graph& g, std::uint32_t u) {
    return g.neighbours.data() + g.offsets[u];
}

inline const std::uint32_t* endNeighbour(const Graph& g, std::uint32_t u) {
    return g.neighbours.data() + g.offsets[u + 1];
}

// How many of the count sorted values are below value. Without branches on
// the values: std::lower_bound's mispredicted branches took half the time of
// the swaps in the sparse layout.
inline std::size_t countBelow(const std::uint32_t* values, std::size_t count, std::uint32_t value) {
    if (count == 0) {
        return 0;
    }
    const std::uint32_t* first = values;
    while (count > 1) {
        const std::size_t half = count / 2;
        first += static_cast<std::size_t>(first[half - 1] < value) * half;  // no branch: a multiply
        count -= half;
    }
    return static_cast<std::size_t>(first - values) + (*first < value ? 1 : 0);
}

inline std::size_t degree(const Graph& g, std::uint32_t u) {
    if (g.layout == Layout::Sparse) {
        return g.offsets[u + 1] - g.offsets[u];
    }
    std::size_t count = 0;
    for (std::size_t w = 0; w < g.words; ++w) {
        count += static_cast<std::size_t>(bitCount(row(g, u)[w]));
    }
    return count;
}

inline bool hasEdge(const Graph& g, std::uint32_t u, std::uint32_t v) {
    if (g.layout == Layout::Sparse) {
        const std::size_t count = g.offsets[u + 1] - g.offsets[u];
        const std::size_t at = countBelow(firstNeighbour(g, u), count, v);
        return at != count && firstNeighbour(g, u)[at] == v;
    }
    return (row(g, u)[v / 64] >> (v % 64) & 1U) != 0;
}

inline void flipBit(Graph& g, std::uint32_t u, std::uint32_t v) {
    g.rows[static_cast<std::size_t>(u) * g.words + v / 64] ^= std::uint64_t{1} << (v % 64);
}

// In u's sorted neighbours, from replaced by to.
void replaceNeighbour(Graph& g, std::uint32_t u, std::uint32_t from, std::uint32_t to);

// Turns the edges (a,b) and (c,d) into (a,d) and (c,b), which must not be
// there; the edge list is left to the caller. Every degree stays as it was.
inline void swapEdgeEnds(Graph& g, std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    if (g.layout == Layout::Sparse) {
        replaceNeighbour(g, a, b, d);
        replaceNeighbour(g, b, a, c);
        replaceNeighbour(g, c, d, b);
        replaceNeighbour(g, d, c, a);
        return;
    }
    for (const auto& [u, v] : {Edge{a, b}, Edge{c, d}, Edge{a, d}, Edge{c, b}}) {
        flipBit(g, u, v);
        flipBit(g, v, u);
    }
}

// The layout a graph of these nodes and edges is given: the faster of the
// two (bench/ratios_kernels_bench.cpp prints both).
Layout chooseLayout(std::uint32_t nodes, std::size_t edges);

// The graph of nodes with these edges (u != v, each pair once).
Graph makeGraph(std::uint32_t nodes, const std::vector<Edge>& edges);
Graph makeGraph(std::uint32_t nodes, const std::vector<Edge>& edges, Layout layout);

// The connected components' sizes and each node's component, numbered in
// the order of their lowest node; of a directed graph, its strongly
// connected components.
struct Components {
    std::vector<std::uint32_t> of;     // node -> component
    std::vector<std::uint32_t> sizes;  // component -> nodes
};
Components findComponents(const Graph& g);

// The subgraph of the nodes of one component, in their order (its arcs,
// of a directed graph).
Graph componentGraph(const Graph& g, const Components& components, std::uint32_t component);

}  // namespace smallworld::engine
