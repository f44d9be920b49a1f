// The strength-keeping deal of weights: the same deal as ranking every edge
// left anew before each weight (the rule as the Brain Connectivity Toolbox
// states it, written out here the slow way), bit for bit.
#include "engine/strengths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <set>
#include <utility>
#include <vector>

#include "engine/random.h"

using namespace smallworld::engine;

namespace {

// Every edge left ranked anew by (the product of its ends' strengths left,
// its index), a rank drawn, the edge of that rank given the weight of that
// rank among the weights left.
std::vector<double> dealtByRankingAll(const Graph& g, std::vector<double> left, std::vector<double> weights,
                                      RandomStream random) {
    std::vector<double> dealt(g.edges.size());
    std::vector<std::uint32_t> edges(g.edges.size());
    std::iota(edges.begin(), edges.end(), 0u);
    while (!edges.empty()) {
        std::vector<std::pair<double, std::uint32_t>> ranked;
        for (const std::uint32_t e : edges) {
            ranked.emplace_back(left[g.edges[e].first] * left[g.edges[e].second], e);
        }
        std::sort(ranked.begin(), ranked.end());
        const std::uint32_t r = randomBelow(random, static_cast<std::uint32_t>(edges.size()));
        const std::uint32_t chosen = ranked[r].second;
        dealt[chosen] = weights[r];
        left[g.edges[chosen].first] -= weights[r];
        left[g.edges[chosen].second] -= weights[r];
        weights.erase(weights.begin() + r);
        edges.erase(std::find(edges.begin(), edges.end(), chosen));
    }
    return dealt;
}

}  // namespace

TEST(Strengths, TheDealIsTheOneOfRankingEveryEdgeAnew) {
    for (const std::uint32_t nodes : {5u, 30u, 120u}) {
        for (std::uint64_t seed = 1; seed <= 4; ++seed) {
            RandomStream random = referenceStream(seed, nodes, 0);
            std::set<Edge> chosen;
            for (std::uint32_t u = 1; u < nodes; ++u) {
                chosen.insert({randomBelow(random, u), u});  // a tree, then chords
            }
            for (std::uint32_t k = 0; k < 3 * nodes; ++k) {
                const std::uint32_t a = randomBelow(random, nodes);
                const std::uint32_t b = randomBelow(random, nodes);
                if (a != b) {
                    chosen.insert({std::min(a, b), std::max(a, b)});
                }
            }
            Graph g = makeGraph(nodes, std::vector<Edge>(chosen.begin(), chosen.end()));
            g.weights.resize(g.edges.size());
            for (double& w : g.weights) {
                w = seed == 4 ? 0.5 : static_cast<double>(randomBelow(random, 1000) + 1) / 1000.0;  // ties too
            }
            const std::vector<double> strengths = strengthsOf(g);
            std::vector<double> sorted = g.weights;
            std::sort(sorted.begin(), sorted.end());
            const RandomStream dealing = referenceStream(seed, nodes, 7);
            const std::vector<double> expected = dealtByRankingAll(g, strengths, sorted, dealing);
            RandomStream stream = dealing;
            dealWeightsKeepingStrengths(g, strengths, sorted, stream);
            EXPECT_EQ(g.weights, expected) << nodes << " nodes, seed " << seed;
        }
    }
}
