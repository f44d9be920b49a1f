// Clustering and path length on graphs whose values are known by hand; the
// corpus comparison with networkx is tests/ratios_oracle_test.py.
#include <gtest/gtest.h>

#include <atomic>

#include "engine/clustering.h"
#include "engine/efficiency.h"
#include "engine/graph.h"
#include "engine/network.h"
#include "engine/paths.h"
#include "engine/rewire.h"

using namespace smallworld::engine;

TEST(GraphMeasures, KnownGraphs) {
    struct Case {
        const char* what;
        std::uint32_t nodes;
        std::vector<Edge> edges;
        double averageLocal, transitivity, pathLength;
    };
    const Case cases[] = {
        // A triangle with a tail: local 1, 1, 1/3, 0; 3 closed of 5 triples.
        {"triangle with a tail", 4, {{0, 1}, {0, 2}, {1, 2}, {2, 3}}, (1 + 1 + 1.0 / 3) / 4, 3.0 / 5, 16.0 / 12},
        {"path of four", 4, {{0, 1}, {1, 2}, {2, 3}}, 0, 0, 20.0 / 12},
        {"complete graph of five", 5, {{0, 1}, {0, 2}, {0, 3}, {0, 4}, {1, 2}, {1, 3}, {1, 4}, {2, 3}, {2, 4}, {3, 4}},
         1, 1, 1},
    };
    for (const Case& c : cases) {
        const Graph g = makeGraph(c.nodes, c.edges);
        EXPECT_DOUBLE_EQ(clustering(g, ClusteringKind::AverageLocal), c.averageLocal) << c.what;
        EXPECT_DOUBLE_EQ(clustering(g, ClusteringKind::Transitivity), c.transitivity) << c.what;
        EXPECT_DOUBLE_EQ(meanPathLength(g), c.pathLength) << c.what;
    }
    // Across the 64-node boundary of a row's first word and the 128 sources
    // of a search batch: a ring of 130, in both layouts.
    std::vector<Edge> ring;
    for (std::uint32_t u = 0; u < 130; ++u) {
        ring.emplace_back(u, (u + 1) % 130);
    }
    for (const Layout layout : {Layout::BitSets, Layout::Sparse}) {
        EXPECT_DOUBLE_EQ(meanPathLength(makeGraph(130, ring, layout)), 65.0 * 65 / 129);  // sum 2*(1+...+64)+65 over 129
    }
}

// The searches' batches shared among threads give the same counts, whichever
// thread takes which batch: rings of 700 nodes (six batches) and of 300 and
// 401 side by side (pairs across the two are counted nowhere).
TEST(GraphMeasures, DistancesTheSameOnAnyNumberOfThreads) {
    const auto ring = [](std::uint32_t from, std::uint32_t size, std::vector<Edge>& edges) {
        for (std::uint32_t k = 0; k < size; ++k) {
            edges.emplace_back(from + k, from + (k + 1) % size);
        }
    };
    const auto ringCounts = [](std::uint32_t size, std::vector<std::uint64_t>& counts) {
        for (std::uint32_t d = 1; 2 * d <= size; ++d) {
            counts.resize(std::max<std::size_t>(counts.size(), d + 1), 0);
            counts[d] += 2 * d == size ? size : 2 * size;
        }
    };
    std::vector<Edge> one, two;
    ring(0, 700, one);
    ring(0, 300, two);
    ring(300, 401, two);
    std::vector<std::uint64_t> oneCounts(1, 0), twoCounts(1, 0);
    ringCounts(700, oneCounts);
    ringCounts(300, twoCounts);
    ringCounts(401, twoCounts);
    for (const Layout layout : {Layout::BitSets, Layout::Sparse}) {
        const Graph g = makeGraph(700, one, layout);
        const Graph h = makeGraph(701, two, layout);
        for (const unsigned threads : {1u, 2u, 3u, 8u}) {
            EXPECT_EQ(distanceCounts(g, nullptr, Threads{threads}), oneCounts) << threads;
            EXPECT_EQ(distanceCounts(h, nullptr, Threads{threads}), twoCounts) << threads;
            EXPECT_EQ(meanPathLength(g, nullptr, Threads{threads}), 350.0 * 350 / 699) << threads;
        }
    }
    // Each thread made for the searches first runs what the program asks (it
    // holds the interrupts there, for its main thread to handle).
    static std::atomic<int> started{0};
    meanPathLength(makeGraph(700, one), nullptr, Threads{3, [] { ++started; }});
    EXPECT_EQ(started.load(), 2);
}

// Efficiency on graphs worked by hand, connected or not; networkx's
// functions are the oracle of tests/test_module.py.
TEST(GraphMeasures, EfficiencyOfKnownGraphs) {
    struct Case {
        const char* what;
        std::uint32_t nodes;
        std::vector<Edge> edges;
        double global, local;
    };
    const Case cases[] = {
        // Pairs at distance 1: 4 of 6, at 2: 0-3 and 1-3. Node 2's neighbours
        // 0, 1 and 3 have one edge among them, 3 apart: 1 pair of 3 joined.
        {"triangle with a tail", 4, {{0, 1}, {0, 2}, {1, 2}, {2, 3}}, (4 + 2 * 0.5) / 6, (1 + 1 + 1.0 / 3) / 4},
        {"path of three", 3, {{0, 1}, {1, 2}}, (2 + 0.5) / 3, 0},
        // Two triangles and an isolated node: 12 ordered pairs at 1 of 42.
        {"two triangles and a node", 7, {{0, 1}, {1, 2}, {0, 2}, {3, 4}, {4, 5}, {3, 5}}, 12.0 / 42, 6.0 / 7},
        // A star's leaves: no edge among them.
        {"star of four leaves", 5, {{0, 1}, {0, 2}, {0, 3}, {0, 4}}, (8 + 12 * 0.5) / 20, 0},
        {"one node", 1, {}, 0, 0},
    };
    for (const Case& c : cases) {
        for (const Layout layout : {Layout::BitSets, Layout::Sparse}) {
            const Graph g = makeGraph(c.nodes, c.edges, layout);
            EXPECT_DOUBLE_EQ(globalEfficiency(g), c.global) << c.what;
            EXPECT_DOUBLE_EQ(localEfficiency(g), c.local) << c.what;
        }
    }
    // A node's neighbourhood wider than a word: the hub of a wheel of 100
    // sees a ring of 100, whose efficiency is the mean of 1/d around it.
    std::vector<Edge> wheel;
    for (std::uint32_t u = 1; u <= 100; ++u) {
        wheel.emplace_back(0, u);
        wheel.emplace_back(u, u % 100 + 1);
    }
    double ring = 0;
    for (std::uint32_t d = 1; d < 100; ++d) {
        ring += 1.0 / std::min(d, 100 - d);
    }
    ring /= 99;
    // A rim node sees the hub and its two rim neighbours: a path of three.
    const double rim = (4 + 2 * 0.5) / 6;
    EXPECT_NEAR(localEfficiency(makeGraph(101, wheel)), (ring + 100 * rim) / 101, 1e-12);
}

TEST(GraphMeasures, DisconnectedTinyAndRigidNetworksAreRefused) {
    const Graph triangleAndPath = makeGraph(8, {{0, 1}, {1, 2}, {0, 2}, {3, 4}, {4, 5}, {5, 6}, {6, 7}});
    const Prepared refused = prepareNetwork(triangleAndPath, {});
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.refusal, Refusal::Disconnected);
    EXPECT_EQ(refused.reason, "disconnected: 2 components");
    ReferenceSettings largest;
    largest.largestComponent = true;
    const Prepared kept = prepareNetwork(triangleAndPath, largest);
    ASSERT_TRUE(kept.ok) << kept.reason;
    EXPECT_EQ(kept.droppedNodes, 3u);
    EXPECT_EQ(kept.graph.edges, (std::vector<Edge>{{0, 1}, {1, 2}, {2, 3}, {3, 4}}));
    EXPECT_EQ(prepareNetwork(makeGraph(3, {{0, 1}, {1, 2}}), {}).reason,
              "too small to rewire: 3 nodes, 2 edges (at least 4 and 2)");
    // Graphs whose degrees fix every edge have no random reference: no swap
    // can change them, and a reference equal to the graph would report
    // sigma 1 as a finding.
    const std::string rigid =
        "no random reference: the degrees allow no other graph (a star, or a threshold graph), so no swap can change it";
    const std::pair<Graph, std::string> cases[] = {
        {makeGraph(5, {{0, 1}, {0, 2}, {0, 3}, {0, 4}, {1, 2}, {1, 3}, {1, 4}, {2, 3}, {2, 4}, {3, 4}}),
         "complete: every pair of nodes is an edge, so no swap can make a random reference"},
        {makeGraph(5, {{0, 1}, {0, 2}, {0, 3}, {0, 4}}), rigid},
        {makeGraph(4, {{0, 1}, {0, 2}, {1, 2}, {2, 3}}), rigid},  // a triangle with a tail
        {makeGraph(5, {{0, 1}, {0, 2}, {0, 3}, {0, 4}, {1, 2}, {1, 3}}), rigid},
        {makeGraph(4, {{0, 1}, {1, 2}, {2, 3}}), ""},            // a path: a swap makes 0-2, 1-3
        {makeGraph(4, {{0, 1}, {1, 2}, {2, 3}, {3, 0}}), ""},    // a square: its diagonals
    };
    for (const auto& [graph, reason] : cases) {
        EXPECT_EQ(anySwapPossible(graph), reason.empty()) << reason;
        EXPECT_EQ(prepareNetwork(graph, {}).reason, reason);
    }
}
