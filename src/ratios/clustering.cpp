/*
 * Gets either clustering measure from one pass over the adjacency bits: every neighbour's row is
 * intersected with the node's own, and the hits feed both a sum of local coefficients and two
 * totals over the whole graph. The kind only decides which of them is divided at the end.
 */
#include "ratios/clustering.h"

namespace smallworld::ratios {

double clustering(const Graph& g, ClusteringKind kind) {
    double localSum = 0.0;
    std::uint64_t closedPairs = 0;  // neighbour pairs that are adjacent, counted both ways
    std::uint64_t pairs = 0;        // neighbour pairs, counted both ways
    for (std::uint32_t u = 0; u < g.nodes; ++u) {
        const std::uint64_t* neighbours = row(g, u);
        std::uint64_t degree = 0;
        std::uint64_t links = 0;  // twice the edges among u's neighbours
        for (std::size_t w = 0; w < g.words; ++w) {
            degree += static_cast<std::uint64_t>(bitCount(neighbours[w]));
            for (std::uint64_t bits = neighbours[w]; bits != 0; bits &= bits - 1) {
                const auto v = static_cast<std::uint32_t>(w * 64 + static_cast<std::size_t>(lowestBit(bits)));
                const std::uint64_t* other = row(g, v);
                for (std::size_t k = 0; k < g.words; ++k) {
                    // An adjacent pair of neighbours is met from both its ends, which matches the
                    // degree * (degree - 1) ordered pairs below: in a triangle each node has links
                    // 2 and degree 2, so 2 / (2 * 1) = 1.
                    links += static_cast<std::uint64_t>(bitCount(neighbours[k] & other[k]));
                }
            }
        }
        // With fewer than two neighbours the divisor would be 0. Such a node adds nothing to the
        // sum but still counts in the mean's g.nodes.
        if (degree >= 2) {
            localSum += static_cast<double>(links) / static_cast<double>(degree * (degree - 1));
            pairs += degree * (degree - 1);
            closedPairs += links;
        }
    }
    if (kind == ClusteringKind::Transitivity) {
        // A closed pair is also a pair, so this test keeps a zero divisor out too.
        return closedPairs == 0 ? 0.0 : static_cast<double>(closedPairs) / static_cast<double>(pairs);
    }
    return g.nodes == 0 ? 0.0 : localSum / g.nodes;
}

}  // namespace smallworld::ratios
