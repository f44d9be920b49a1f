#include "ratios/rewire.h"

#include <algorithm>

namespace smallworld::ratios {
namespace {

// Search state kept across the trials of one reference.
struct Search {
    std::vector<std::uint64_t> reached;
    std::vector<std::uint64_t> frontier;
    std::vector<std::uint64_t> next;
};

// Level by level from a, a level being the neighbours of the last one not
// reached before; b is reached when one of its neighbours is in the last
// level, which one pass over b's row tells before that level is expanded.
// So a common neighbour costs one pass over two rows, and a b at distance
// three is found without expanding the second level, which on a sparse graph
// holds most nodes (bench/ratios_bench.py: 2,000 nodes at 2 % density,
// 1,830 ms a reference when b was looked for among the expanded levels).
bool reachesWith(const Graph& g, std::uint32_t a, std::uint32_t b, Search& search) {
    const std::uint64_t* rowA = row(g, a);
    const std::uint64_t* rowB = row(g, b);
    const auto touchesB = [&](const std::vector<std::uint64_t>& level) {
        for (std::size_t k = 0; k < g.words; ++k) {
            if ((rowB[k] & level[k]) != 0) {
                return true;
            }
        }
        return false;
    };
    for (std::size_t k = 0; k < g.words; ++k) {
        if ((rowA[k] & rowB[k]) != 0) {
            return true;  // the usual case on a dense graph, and one pass over two rows
        }
    }
    std::copy(rowA, rowA + g.words, search.frontier.begin());
    std::copy(rowA, rowA + g.words, search.reached.begin());
    search.reached[a / 64] |= std::uint64_t{1} << (a % 64);
    for (;;) {
        std::fill(search.next.begin(), search.next.end(), 0);
        for (std::size_t w = 0; w < g.words; ++w) {
            for (std::uint64_t bits = search.frontier[w]; bits != 0; bits &= bits - 1) {
                const std::uint64_t* neighbours =
                    row(g, static_cast<std::uint32_t>(w * 64 + static_cast<std::size_t>(lowestBit(bits))));
                for (std::size_t k = 0; k < g.words; ++k) {
                    search.next[k] |= neighbours[k];
                }
            }
        }
        bool found = false;
        for (std::size_t k = 0; k < g.words; ++k) {
            search.next[k] &= ~search.reached[k];
            search.reached[k] |= search.next[k];
            found = found || search.next[k] != 0;
        }
        if (!found) {
            return false;
        }
        search.frontier.swap(search.next);
        if (touchesB(search.frontier)) {
            return true;
        }
    }
}

}  // namespace

bool reaches(const Graph& g, std::uint32_t a, std::uint32_t b) {
    Search search{std::vector<std::uint64_t>(g.words), std::vector<std::uint64_t>(g.words),
                  std::vector<std::uint64_t>(g.words)};
    return reachesWith(g, a, b, search);
}

std::uint64_t rewire(Graph& g, std::uint64_t trials, RandomStream& random) {
    const auto edgeCount = static_cast<std::uint32_t>(g.edges.size());
    if (edgeCount < 2) {
        return 0;
    }
    Search search{std::vector<std::uint64_t>(g.words), std::vector<std::uint64_t>(g.words),
                  std::vector<std::uint64_t>(g.words)};
    std::uint64_t swaps = 0;
    for (std::uint64_t trial = 0; trial < trials; ++trial) {
        // The same three draws every trial, taken or not.
        const std::uint32_t i = randomBelow(random, edgeCount);
        const std::uint32_t j = randomBelow(random, edgeCount);
        const bool flip = (nextRandom(random) >> 63) != 0;
        if (i == j) {
            continue;
        }
        const auto [a, b] = g.edges[i];
        auto [c, d] = g.edges[j];
        if (flip) {
            std::swap(c, d);
        }
        if (a == c || a == d || b == c || b == d || hasEdge(g, a, d) || hasEdge(g, c, b)) {
            continue;
        }
        setAdjacent(g, a, b, false);
        setAdjacent(g, c, d, false);
        setAdjacent(g, a, d, true);
        setAdjacent(g, c, b, true);
        // The rest of the graph reaches one of a, b, c, d without the two
        // removed edges, and c-b-...-a-d: connected exactly when a reaches b.
        if (!reachesWith(g, a, b, search)) {
            setAdjacent(g, a, d, false);
            setAdjacent(g, c, b, false);
            setAdjacent(g, a, b, true);
            setAdjacent(g, c, d, true);
            continue;
        }
        g.edges[i] = Edge{std::min(a, d), std::max(a, d)};
        g.edges[j] = Edge{std::min(c, b), std::max(c, b)};
        ++swaps;
    }
    return swaps;
}

}  // namespace smallworld::ratios
