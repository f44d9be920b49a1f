#include "engine/rewire.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/graph.h"
#include "engine/network.h"
#include "engine/random.h"

using namespace smallworld::engine;

namespace {

// A ring lattice of n nodes, each joined to its k nearest on each side.
Graph lattice(std::uint32_t n, std::uint32_t k) {
    std::vector<Edge> edges;
    for (std::uint32_t u = 0; u < n; ++u) {
        for (std::uint32_t step = 1; step <= k; ++step) {
            edges.emplace_back(u, (u + step) % n);
        }
    }
    return makeGraph(n, edges);
}

std::vector<std::uint32_t> degrees(const Graph& g) {
    std::vector<std::uint32_t> degree(g.nodes);
    for (const auto& [u, v] : g.edges) {
        ++degree[u];
        ++degree[v];
    }
    return degree;
}

}  // namespace

// Every reference has the network's degrees, no loop or repeated edge, its
// adjacency agrees with its edge list, and it is connected.
TEST(Rewire, KeepsDegreesSimplicityAndConnection) {
    // A sparse lattice (k=1 is a ring: most swaps would cut it) and a denser one
    // across several words per row.
    for (const auto& [n, k] : {std::pair{40u, 1u}, {150u, 3u}}) {
        const Graph network = lattice(n, k);
        for (std::uint64_t reference = 0; reference < 5; ++reference) {
            Graph g = network;
            RandomStream random = referenceStream(7, "net", reference);
            const std::uint64_t wanted = 10 * g.edges.size();
            const RewireCount count = rewire(g, wanted, kTrialsPerSwap * wanted, random);
            EXPECT_EQ(count.swaps, wanted) << "swaps made, not tried";
            EXPECT_GT(count.trials, count.swaps) << "the ring refuses most";
            EXPECT_EQ(degrees(g), degrees(network));
            std::set<Edge> distinct(g.edges.begin(), g.edges.end());
            EXPECT_EQ(distinct.size(), g.edges.size()) << "no repeated edge";
            std::size_t listed = 0;
            for (std::uint32_t u = 0; u < g.nodes; ++u) {
                listed += degree(g, u);
            }
            EXPECT_EQ(listed, 2 * g.edges.size());
            for (const auto& [u, v] : g.edges) {
                EXPECT_LT(u, v);
                EXPECT_TRUE(hasEdge(g, u, v));
            }
            EXPECT_EQ(findComponents(g).sizes.size(), 1u) << "still connected";
        }
    }
}

TEST(Rewire, AReferenceIsItsStreamsAlone) {
    const Graph network = lattice(100, 3);
    const auto reference = [&](std::uint64_t seed, const char* name, std::uint64_t index) {
        Graph g = network;
        RandomStream random = referenceStream(seed, name, index);
        rewire(g, 1000, 100000, random);
        return g.edges;
    };
    EXPECT_EQ(reference(1, "a", 3), reference(1, "a", 3));
    EXPECT_NE(reference(1, "a", 3), reference(1, "a", 4));
    EXPECT_NE(reference(1, "a", 3), reference(1, "b", 3));
    EXPECT_NE(reference(1, "a", 3), reference(2, "a", 3));
}

// The stream is plain integer arithmetic: these values hold on every
// platform and compiler, and a change to them changes every study's results.
TEST(Rewire, TheRandomStreamIsFixed) {
    RandomStream random = referenceStream(1, "sub-01", 0);
    const std::uint64_t first = nextRandom(random);
    const std::uint32_t below = randomBelow(random, 1000);
    EXPECT_EQ(first, 2649977625640646938u);
    EXPECT_EQ(below, 14u);
}

// A graph that allows few or no swaps stops at the cap on trials, and the
// ratios say how many references met it and how many swaps were made.
TEST(Rewire, TheCapOnTrialsStopsARigidGraph) {
    Graph rigid = makeGraph(4, {{0, 1}, {0, 2}, {1, 2}, {2, 3}});  // a triangle with a tail
    RandomStream random = referenceStream(1, "rigid", 0);
    const RewireCount count = rewire(rigid, 8, 8000, random);
    EXPECT_EQ(count.swaps, 0u);
    EXPECT_EQ(count.trials, 8000u);
    ReferenceSettings settings;
    settings.references = 3;
    const Ratios ratios = computeRatios(rigid, settings, [](std::size_t, std::size_t) {});
    EXPECT_EQ(ratios.cappedReferences, 3u);
    EXPECT_EQ(ratios.swapsPerEdge, 0.0);
    EXPECT_EQ(ratios.acceptedShare, 0.0);
    // Every reference is the graph: means of equal numbers are those
    // numbers, their spread 0, the ratios exactly 1.
    EXPECT_EQ(ratios.clusteringRandMean, ratios.clustering);
    EXPECT_EQ(ratios.pathLengthRandSd, 0.0);
    EXPECT_EQ(ratios.lambda, 1.0);
    EXPECT_EQ(ratios.gamma, 1.0);
    EXPECT_EQ(ratios.sigmaSe, 0.0);

    const Ratios loose = computeRatios(lattice(60, 3), settings, [](std::size_t, std::size_t) {});
    EXPECT_EQ(loose.cappedReferences, 0u);
    EXPECT_EQ(loose.swapsPerEdge, 10.0);
    EXPECT_GT(loose.sigmaSe, 0.0);
}

TEST(Rewire, ReachesTellsComponentsApart) {
    const Graph g = makeGraph(6, {{0, 1}, {1, 2}, {2, 3}, {4, 5}});
    EXPECT_TRUE(reaches(g, 0, 2)) << "a common neighbour";
    EXPECT_TRUE(reaches(g, 0, 3)) << "a search";
    EXPECT_FALSE(reaches(g, 0, 5));
}
