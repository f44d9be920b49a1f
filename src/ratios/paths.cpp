#include "ratios/paths.h"

namespace smallworld::ratios {

double meanPathLength(const Graph& g) {
    std::vector<std::uint64_t> reached(g.words);
    std::vector<std::uint64_t> frontier(g.words);
    std::vector<std::uint64_t> next(g.words);
    std::uint64_t total = 0;  // exact: the sum of all distances
    for (std::uint32_t source = 0; source < g.nodes; ++source) {
        std::fill(reached.begin(), reached.end(), 0);
        std::fill(frontier.begin(), frontier.end(), 0);
        reached[source / 64] = frontier[source / 64] = std::uint64_t{1} << (source % 64);
        for (std::uint64_t distance = 1;; ++distance) {
            std::fill(next.begin(), next.end(), 0);
            for (std::size_t w = 0; w < g.words; ++w) {
                for (std::uint64_t bits = frontier[w]; bits != 0; bits &= bits - 1) {
                    const std::uint64_t* neighbours =
                        row(g, static_cast<std::uint32_t>(w * 64 + static_cast<std::size_t>(__builtin_ctzll(bits))));
                    for (std::size_t k = 0; k < g.words; ++k) {
                        next[k] |= neighbours[k];
                    }
                }
            }
            std::uint64_t found = 0;
            for (std::size_t k = 0; k < g.words; ++k) {
                next[k] &= ~reached[k];
                reached[k] |= next[k];
                found += static_cast<std::uint64_t>(__builtin_popcountll(next[k]));
            }
            if (found == 0) {
                break;
            }
            total += found * distance;
            frontier.swap(next);
        }
    }
    const double orderedPairs = static_cast<double>(g.nodes) * (static_cast<double>(g.nodes) - 1.0);
    return orderedPairs == 0 ? 0.0 : static_cast<double>(total) / orderedPairs;
}

}  // namespace smallworld::ratios
