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
