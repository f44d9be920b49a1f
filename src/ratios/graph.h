// A simple undirected graph as the kernels share it: a bit per node pair,
// rows of 64-bit words (an edge test is one bit, a node's neighbours one
// row), and the list of edges, each once, for drawing edges at random.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace smallworld::ratios {

using Edge = std::pair<std::uint32_t, std::uint32_t>;

struct Graph {
    std::uint32_t nodes = 0;
    std::size_t words = 0;             // words per row
    std::vector<std::uint64_t> rows;   // row u holds bit v when u and v are adjacent
    std::vector<Edge> edges;           // u < v, each edge once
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
    return g.rows.data() + u * g.words;
}

inline bool hasEdge(const Graph& g, std::uint32_t u, std::uint32_t v) {
    return (row(g, u)[v / 64] >> (v % 64) & 1U) != 0;
}

inline void setAdjacent(Graph& g, std::uint32_t u, std::uint32_t v, bool adjacent) {
    const std::uint64_t bitU = std::uint64_t{1} << (u % 64);
    const std::uint64_t bitV = std::uint64_t{1} << (v % 64);
    std::uint64_t& wordUV = g.rows[u * g.words + v / 64];
    std::uint64_t& wordVU = g.rows[v * g.words + u / 64];
    wordUV = adjacent ? wordUV | bitV : wordUV & ~bitV;
    wordVU = adjacent ? wordVU | bitU : wordVU & ~bitU;
}

// The graph of nodes with these edges (u != v, each pair once).
Graph makeGraph(std::uint32_t nodes, const std::vector<Edge>& edges);

// The connected components' sizes and each node's component, numbered in
// the order of their lowest node.
struct Components {
    std::vector<std::uint32_t> of;     // node -> component
    std::vector<std::uint32_t> sizes;  // component -> nodes
};
Components findComponents(const Graph& g);

// The subgraph of the nodes of one component, in their order.
Graph componentGraph(const Graph& g, const Components& components, std::uint32_t component);

}  // namespace smallworld::ratios
