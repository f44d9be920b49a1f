/*
 * Builds graphs whose bit rows and edge list agree, labels their connected components breadth
 * first, and cuts one component out as a graph of its own. The cut relies on labels found for that
 * same graph, and goes back through makeGraph with the nodes renumbered from 0.
 */
#include "ratios/graph.h"

#include <algorithm>

namespace smallworld::ratios {

Graph makeGraph(std::uint32_t nodes, const std::vector<Edge>& edges) {
    Graph g;
    g.nodes = nodes;
    // Rounded up to whole words: 64 nodes take one word a row, 65 take two.
    g.words = (nodes + 63) / 64;
    g.rows.assign(static_cast<std::size_t>(nodes) * g.words, 0);
    g.edges.reserve(edges.size());
    for (const auto& [u, v] : edges) {
        setAdjacent(g, u, v, true);
        // A repeated pair would set the same bits again but stand twice in this list, hence the
        // precondition that each comes once.
        g.edges.emplace_back(std::min(u, v), std::max(u, v));
    }
    return g;
}

Components findComponents(const Graph& g) {
    constexpr std::uint32_t kNone = ~std::uint32_t{0};
    Components found{std::vector<std::uint32_t>(g.nodes, kNone), {}};
    std::vector<std::uint32_t> queue;
    for (std::uint32_t start = 0; start < g.nodes; ++start) {
        if (found.of[start] != kNone) {
            continue;
        }
        const auto component = static_cast<std::uint32_t>(found.sizes.size());
        found.of[start] = component;
        queue.assign(1, start);
        // Nothing is taken off the queue; head only moves on, so at the end the queue's length is
        // the component's size.
        for (std::size_t head = 0; head < queue.size(); ++head) {
            const std::uint64_t* neighbours = row(g, queue[head]);
            for (std::size_t w = 0; w < g.words; ++w) {
                for (std::uint64_t bits = neighbours[w]; bits != 0; bits &= bits - 1) {
                    const auto v = static_cast<std::uint32_t>(w * 64 + static_cast<std::size_t>(lowestBit(bits)));
                    if (found.of[v] == kNone) {
                        // Marked when queued, not when visited: a node reached from two neighbours
                        // would otherwise be queued and counted twice.
                        found.of[v] = component;
                        queue.push_back(v);
                    }
                }
            }
        }
        found.sizes.push_back(static_cast<std::uint32_t>(queue.size()));
    }
    return found;
}

Graph componentGraph(const Graph& g, const Components& components, std::uint32_t component) {
    std::vector<std::uint32_t> index(g.nodes, 0);
    std::uint32_t kept = 0;
    for (std::uint32_t u = 0; u < g.nodes; ++u) {
        if (components.of[u] == component) {
            // Numbers are given in ascending order, so nodes 1, 4 and 6 become 0, 1 and 2.
            index[u] = kept++;
        }
    }
    std::vector<Edge> edges;
    for (const auto& [u, v] : g.edges) {
        // One end is enough to test, since both ends of an edge lie in the same component.
        if (components.of[u] == component) {
            edges.emplace_back(index[u], index[v]);
        }
    }
    return makeGraph(kept, edges);
}

}  // namespace smallworld::ratios
