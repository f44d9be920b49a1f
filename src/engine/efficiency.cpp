/*
 * Reduces a graph to one of two efficiency numbers, in either layout. The global one works from a
 * table of how many pairs lie at each distance, which distanceCounts supplies. The local one runs
 * its own breadth-first searches inside each node's neighbourhood, renumbered from 0 so that a
 * whole search level fits in a few words. A local run that is stopped returns 0, which looks like
 * a real result, so a caller must test the flag before using it.
 */
#include "engine/efficiency.h"

#include <vector>

#include "engine/paths.h"

namespace smallworld::engine {

double globalEfficiency(const Graph& g, const std::atomic<bool>* stop, Threads threads) {
    if (g.nodes < 2) {
        return 0.0;
    }
    // counts[d] is the number of ordered pairs at distance d; d = 0 is skipped, as 1 / d has no
    // value there. For a path of three nodes, 4 pairs at distance 1 and 2 at distance 2 give (4 +
    // 1) / 6 = 0.83.
    const std::vector<std::uint64_t> counts = distanceCounts(g, stop, threads);
    double sum = 0;  // by distance, in one order: the same bits everywhere
    for (std::size_t d = 1; d < counts.size(); ++d) {
        sum += static_cast<double>(counts[d]) / static_cast<double>(d);
    }
    // As a double, n * (n - 1) cannot wrap, as 32-bit integers would from 65,537 nodes on.
    const double n = g.nodes;
    return sum / (n * (n - 1.0));
}

namespace {

// The neighbours of u in the order of their numbers, in either layout.
template <typename Visit>
void forEachNeighbour(const Graph& g, std::uint32_t u, const Visit& visit) {
    if (g.layout == Layout::Sparse) {
        for (const std::uint32_t* v = firstNeighbour(g, u); v != endNeighbour(g, u); ++v) {
            visit(*v);
        }
        return;
    }
    const std::uint64_t* adjacent = row(g, u);
    for (std::size_t w = 0; w < g.words; ++w) {
        // bits &= bits - 1 clears the lowest set bit, so lowestBit never sees 0 and the numbers
        // come out ascending.
        for (std::uint64_t bits = adjacent[w]; bits != 0; bits &= bits - 1) {
            visit(static_cast<std::uint32_t>(w * 64 + static_cast<std::size_t>(lowestBit(bits))));
        }
    }
}

}  // namespace

double localEfficiency(const Graph& g, const std::atomic<bool>* stop) {
    if (g.nodes == 0) {
        return 0.0;
    }
    // The subgraph of u's k neighbours as k bit-set rows of words words; a
    // search from each of them a level at a time, a level being the union of
    // the last level's rows less what was reached.
    std::vector<std::int64_t> place(g.nodes, -1);
    std::vector<std::uint32_t> members;
    std::vector<std::uint64_t> rows;
    std::vector<std::uint64_t> reached;
    std::vector<std::uint64_t> level;
    std::vector<std::uint64_t> next;
    double total = 0;
    for (std::uint32_t u = 0; u < g.nodes; ++u) {
        if (stop != nullptr && stop->load(std::memory_order_relaxed)) {
            return 0.0;  // the caller, told to stop, uses nothing of it
        }
        members.clear();
        forEachNeighbour(g, u, [&](std::uint32_t v) { members.push_back(v); });
        const std::size_t k = members.size();
        // Fewer than two neighbours form no pair, and k(k - 1) would be 0. Nothing is in place
        // yet, so skipping leaves nothing to reset.
        if (k < 2) {
            continue;
        }
        const std::size_t words = (k + 63) / 64;
        for (std::size_t i = 0; i < k; ++i) {
            place[members[i]] = static_cast<std::int64_t>(i);
        }
        rows.assign(k * words, 0);
        for (std::size_t i = 0; i < k; ++i) {
            // place is -1 for nodes outside the neighbourhood, u itself included, so edges leading
            // there are dropped.
            forEachNeighbour(g, members[i], [&](std::uint32_t v) {
                if (place[v] >= 0) {
                    const auto j = static_cast<std::size_t>(place[v]);
                    rows[i * words + j / 64] |= std::uint64_t{1} << (j % 64);
                }
            });
        }
        double sum = 0;
        for (std::size_t source = 0; source < k; ++source) {
            reached.assign(words, 0);
            level.assign(words, 0);
            // The source counts as reached from the start, so a path back to it adds nothing.
            reached[source / 64] = level[source / 64] = std::uint64_t{1} << (source % 64);
            for (std::uint64_t distance = 1;; ++distance) {
                next.assign(words, 0);
                for (std::size_t w = 0; w < words; ++w) {
                    for (std::uint64_t bits = level[w]; bits != 0; bits &= bits - 1) {
                        const std::size_t i = w * 64 + static_cast<std::size_t>(lowestBit(bits));
                        for (std::size_t x = 0; x < words; ++x) {
                            next[x] |= rows[i * words + x];
                        }
                    }
                }
                std::uint64_t found = 0;
                for (std::size_t w = 0; w < words; ++w) {
                    next[w] &= ~reached[w];
                    reached[w] |= next[w];
                    found += static_cast<std::uint64_t>(bitCount(next[w]));
                }
                // An empty level ends the search, also when some neighbours were never reached.
                // With three neighbours and one edge among them, sum is 2 and u adds 2 / 6.
                if (found == 0) {
                    break;
                }
                sum += static_cast<double>(found) / static_cast<double>(distance);
                level.swap(next);
            }
        }
        total += sum / (static_cast<double>(k) * static_cast<double>(k - 1));
        // Clearing just the k entries that were set costs less than refilling all of place; a
        // stale entry would join the next node's subgraph.
        for (const std::uint32_t v : members) {
            place[v] = -1;
        }
    }
    return total / static_cast<double>(g.nodes);
}

}  // namespace smallworld::engine
