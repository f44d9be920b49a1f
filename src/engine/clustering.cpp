#include "engine/clustering.h"

#include <vector>

#include "engine/directed.h"

namespace smallworld::engine {
namespace {

// Twice the edges among u's neighbours.
struct LinksInBitSets {
    const Graph& g;
    std::uint64_t operator()(std::uint32_t u) const {
        const std::uint64_t* neighbours = row(g, u);
        std::uint64_t links = 0;
        for (std::size_t w = 0; w < g.words; ++w) {
            for (std::uint64_t bits = neighbours[w]; bits != 0; bits &= bits - 1) {
                const auto v = static_cast<std::uint32_t>(w * 64 + static_cast<std::size_t>(lowestBit(bits)));
                const std::uint64_t* other = row(g, v);
                for (std::size_t k = 0; k < g.words; ++k) {
                    links += static_cast<std::uint64_t>(bitCount(neighbours[k] & other[k]));
                }
            }
        }
        return links;
    }
};

// The same with neighbour lists: u's neighbours are marked with u + 1, then each
// neighbour's neighbours are looked up among the marks.
struct LinksInSparse {
    const Graph& g;
    std::vector<std::uint32_t> mark = std::vector<std::uint32_t>(g.nodes, 0);
    std::uint64_t operator()(std::uint32_t u) {
        for (const std::uint32_t* v = firstNeighbour(g, u); v != endNeighbour(g, u); ++v) {
            mark[*v] = u + 1;
        }
        std::uint64_t links = 0;
        for (const std::uint32_t* v = firstNeighbour(g, u); v != endNeighbour(g, u); ++v) {
            for (const std::uint32_t* w = firstNeighbour(g, *v); w != endNeighbour(g, *v); ++w) {
                links += mark[*w] == u + 1 ? 1 : 0;
            }
        }
        return links;
    }
};

template <typename Links>
double clusteringWith(const Graph& g, ClusteringKind kind, Links&& linksOf) {
    double localSum = 0.0;
    std::uint64_t closedPairs = 0;  // neighbour pairs that are adjacent, counted both ways
    std::uint64_t pairs = 0;        // neighbour pairs, counted both ways
    for (std::uint32_t u = 0; u < g.nodes; ++u) {
        const auto d = static_cast<std::uint64_t>(degree(g, u));
        if (d >= 2) {
            const std::uint64_t links = linksOf(u);
            localSum += static_cast<double>(links) / static_cast<double>(d * (d - 1));
            pairs += d * (d - 1);
            closedPairs += links;
        }
    }
    if (kind == ClusteringKind::Transitivity) {
        return closedPairs == 0 ? 0.0 : static_cast<double>(closedPairs) / static_cast<double>(pairs);
    }
    return g.nodes == 0 ? 0.0 : localSum / g.nodes;
}

}  // namespace

double clustering(const Graph& g, ClusteringKind kind) {
    if (g.directed) {
        return directedClustering(g);  // its one kind: the mean of Fagiolo's local clustering
    }
    if (g.layout == Layout::Sparse) {
        return clusteringWith(g, kind, LinksInSparse{g});
    }
    return clusteringWith(g, kind, LinksInBitSets{g});
}

}  // namespace smallworld::engine
