#include "engine/graph.h"

#include <algorithm>
#include <utility>

#include "engine/directed.h"

namespace smallworld::engine {

void replaceNeighbour(Graph& g, std::uint32_t u, std::uint32_t from, std::uint32_t to) {
    std::uint32_t* first = g.neighbours.data() + g.offsets[u];
    const std::size_t count = g.offsets[u + 1] - g.offsets[u];
    const std::size_t at = countBelow(first, count, from);
    const std::size_t place = countBelow(first, count, to);  // where to goes, from still counted
    // The neighbours between the old place and the new one move by one, in
    // one block move.
    if (place > at) {
        std::copy(first + at + 1, first + place, first + at);
        first[place - 1] = to;
    } else {
        std::copy_backward(first + place, first + at, first + at + 1);
        first[place] = to;
    }
}

Layout chooseLayout(std::uint32_t nodes, std::size_t edges) {
    // A search step costs a row's n / 64 words with bit sets and a node's
    // neighbours in the sparse layout: bit sets while a row has no more
    // words than a node has neighbours on average (2m / n), which also keeps
    // them the smaller of the two (n * n / 8 bytes against 16 bytes an edge).
    // Since the bit sets' check looks for a path of three edges before it
    // searches, they win down to that density: a reference of a small world
    // at 2 % took 6.9 ms against 18 at 1,000 nodes, 30 against 79 at 2,000,
    // 190 against 467 at 4,000 and 408 against 1,066 at 5,000, at 1.6 % 1.8 s
    // against 2.5 at 8,000; at 0.4 % the sparse layout's spanning tree wins,
    // 0.12 s against 2.6 at 5,000 (bench/ratios_kernels_bench.cpp).
    const std::uint64_t n = nodes;
    const auto m = static_cast<std::uint64_t>(edges);
    return n * n <= 128 * m ? Layout::BitSets : Layout::Sparse;
}

Graph makeGraph(std::uint32_t nodes, const std::vector<Edge>& edges) {
    return makeGraph(nodes, edges, chooseLayout(nodes, edges.size()));
}

Graph makeGraph(std::uint32_t nodes, const std::vector<Edge>& edges, Layout layout) {
    Graph g;
    g.nodes = nodes;
    g.layout = layout;
    g.edges.reserve(edges.size());
    for (const auto& [u, v] : edges) {
        g.edges.emplace_back(std::min(u, v), std::max(u, v));
    }
    if (layout == Layout::BitSets) {
        g.words = (nodes + 63) / 64;
        g.rows.assign(static_cast<std::size_t>(nodes) * g.words, 0);
        for (const auto& [u, v] : edges) {
            g.rows[static_cast<std::size_t>(u) * g.words + v / 64] |= std::uint64_t{1} << (v % 64);
            g.rows[static_cast<std::size_t>(v) * g.words + u / 64] |= std::uint64_t{1} << (u % 64);
        }
        return g;
    }
    g.offsets.assign(static_cast<std::size_t>(nodes) + 1, 0);
    for (const auto& [u, v] : edges) {
        ++g.offsets[u + 1];
        ++g.offsets[v + 1];
    }
    for (std::uint32_t u = 0; u < nodes; ++u) {
        g.offsets[u + 1] += g.offsets[u];
    }
    g.neighbours.resize(2 * edges.size());
    std::vector<std::size_t> next(g.offsets.begin(), g.offsets.end() - 1);
    for (const auto& [u, v] : edges) {
        g.neighbours[next[u]++] = v;
        g.neighbours[next[v]++] = u;
    }
    for (std::uint32_t u = 0; u < nodes; ++u) {
        std::sort(g.neighbours.begin() + static_cast<std::ptrdiff_t>(g.offsets[u]),
                  g.neighbours.begin() + static_cast<std::ptrdiff_t>(g.offsets[u + 1]));
    }
    return g;
}

Components findComponents(const Graph& g) {
    if (g.directed) {
        return strongComponents(g);
    }
    constexpr std::uint32_t kNone = ~std::uint32_t{0};
    Components found{std::vector<std::uint32_t>(g.nodes, kNone), {}};
    std::vector<std::uint32_t> queue;
    std::vector<std::uint32_t> adjacent;  // the neighbours of the node at the head
    for (std::uint32_t start = 0; start < g.nodes; ++start) {
        if (found.of[start] != kNone) {
            continue;
        }
        const auto component = static_cast<std::uint32_t>(found.sizes.size());
        found.of[start] = component;
        queue.assign(1, start);
        for (std::size_t head = 0; head < queue.size(); ++head) {
            const std::uint32_t u = queue[head];
            if (g.layout == Layout::Sparse) {
                adjacent.assign(firstNeighbour(g, u), endNeighbour(g, u));
            } else {
                adjacent.clear();
                for (std::size_t w = 0; w < g.words; ++w) {
                    for (std::uint64_t bits = row(g, u)[w]; bits != 0; bits &= bits - 1) {
                        adjacent.push_back(static_cast<std::uint32_t>(w * 64 + static_cast<std::size_t>(lowestBit(bits))));
                    }
                }
            }
            for (const std::uint32_t v : adjacent) {
                if (found.of[v] == kNone) {
                    found.of[v] = component;
                    queue.push_back(v);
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
            index[u] = kept++;
        }
    }
    std::vector<Edge> edges;
    std::vector<double> weights;
    for (std::size_t k = 0; k < g.edges.size(); ++k) {
        const auto [u, v] = g.edges[k];
        if (components.of[u] == component && components.of[v] == component) {
            edges.emplace_back(index[u], index[v]);
            if (!g.weights.empty()) {
                weights.push_back(g.weights[k]);
            }
        }
    }
    Graph componentOnly = g.directed ? makeDigraph(kept, edges, weights) : makeGraph(kept, edges);
    componentOnly.weights = std::move(weights);
    return componentOnly;
}

}  // namespace smallworld::engine
