#include "engine/rewire.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/clustering.h"
#include "engine/directed.h"
#include "engine/graph.h"
#include "engine/network.h"
#include "engine/random.h"
#include "engine_graphs.h"

using namespace smallworld::engine;

namespace {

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
        const Graph network = ringLattice(n, k);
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
    const Graph network = ringLattice(100, 3);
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
// The expected values come from an independent Python transcription of the
// published splitmix64.c and xoshiro256starstar.c (Vigna; Blackman and
// Vigna) with Lemire's bounded integers, not from this code: a changed
// rotation, shift, constant or bound fails here.
TEST(Rewire, TheRandomStreamIsFixed) {
    struct Case {
        std::uint64_t seed;
        std::uint64_t identity;
        std::uint64_t reference;
        std::uint64_t draws[3];
        std::uint32_t below[3];  // under 2, 1000 and 3,000,000,000
    };
    const std::uint64_t sub01 = hashName("sub-01");
    const Case cases[] = {
        {1, sub01, 0, {2649977625640646938u, 262418736099328508u, 14018188168787812404u}, {1, 497, 1606116984}},
        {1, sub01, 1, {4156368514595530318u, 11835345026002083453u, 8899273068695176316u}, {1, 734, 2737648533u}},
        {1, sub01, 2, {9266090194677553696u, 347931540148651440u, 6190027191771388961u}, {1, 659, 1758896394}},
        {20241213, 0xDEADBEEF, 0, {9165492089256647145u, 6271239355123066418u, 8571842521815123920u},
         {1, 421, 159670493}},
        {20241213, 0xDEADBEEF, 7, {6922531000574646364u, 16966353440294328569u, 15738395552786244557u},
         {0, 979, 1585764245}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "seed " << c.seed << ", reference " << c.reference);
        RandomStream random = referenceStream(c.seed, c.identity, c.reference);
        for (const std::uint64_t draw : c.draws) {
            EXPECT_EQ(nextRandom(random), draw);
        }
        const std::uint32_t bounds[3] = {2, 1000, 3000000000u};
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(randomBelow(random, bounds[k]), c.below[k]) << "below " << bounds[k];
        }
    }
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

    const Ratios loose = computeRatios(ringLattice(60, 3), settings, [](std::size_t, std::size_t) {});
    EXPECT_EQ(loose.cappedReferences, 0u);
    EXPECT_EQ(loose.swapsPerEdge, 10.0);
    EXPECT_GT(loose.sigmaSe, 0.0);
}

TEST(Rewire, ReachesTellsComponentsApart) {
    const Graph g = makeGraph(7, {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {5, 6}});
    EXPECT_TRUE(reaches(g, 0, 2)) << "a common neighbour";
    EXPECT_TRUE(reaches(g, 0, 3)) << "a path of three edges";
    EXPECT_TRUE(reaches(g, 0, 4)) << "a search";
    EXPECT_TRUE(reaches(g, 4, 0)) << "a search";
    EXPECT_FALSE(reaches(g, 0, 6));
    EXPECT_FALSE(reaches(g, 6, 1));
}

// A lattice reference keeps what a random one keeps, and no swap moves the
// edges away from the ring's diagonal: the sum of the edges' distances
// around the ring never grows, and a small world latticised on its own ring
// gets back the ring lattice's clustering (then no swap is left to make).
TEST(Rewire, LatticesKeepDegreesAndMoveEdgesTowardTheDiagonal) {
    const std::uint32_t n = 60;
    Graph shuffled = ringLattice(n, 3);  // clustering 0.6
    RandomStream random = referenceStream(3, "shuffle", 0);
    rewire(shuffled, 20 * shuffled.edges.size(), 1000 * 20 * shuffled.edges.size(), random);
    std::vector<std::uint32_t> position(n);
    for (std::uint32_t u = 0; u < n; ++u) {
        position[u] = u;
    }
    const auto spread = [&](const Graph& g) {
        std::uint64_t sum = 0;
        for (const auto& [u, v] : g.edges) {
            sum += std::min(v - u, n - (v - u));
        }
        return sum;
    };
    const double before = clustering(shuffled, ClusteringKind::AverageLocal);
    std::uint64_t lastSpread = spread(shuffled);
    Graph lattice = shuffled;
    RandomStream latticeRandom = referenceStream(3, "lattice", 0);
    for (int round = 0; round < 5; ++round) {  // a swap an edge at a time, checked after each
        const std::uint64_t swaps = lattice.edges.size();
        latticise(lattice, swaps, 1000 * swaps, position, latticeRandom);
        EXPECT_LE(spread(lattice), lastSpread);
        lastSpread = spread(lattice);
    }
    EXPECT_EQ(degrees(lattice), degrees(shuffled));
    EXPECT_EQ(findComponents(lattice).sizes.size(), 1u);
    EXPECT_LT(before, 0.2);
    EXPECT_DOUBLE_EQ(clustering(lattice, ClusteringKind::AverageLocal), 0.6);

    RandomStream orderRandom = referenceStream(1, "order", 0);
    std::vector<std::uint32_t> order = randomRingOrder(n, orderRandom);
    EXPECT_NE(order, position);
    std::sort(order.begin(), order.end());
    EXPECT_EQ(order, position) << "a place for each node";
}

// networkx's rule keeps what every reference keeps, spends its rounds (each
// at most int(2m / (n - 1)) tries, ending at its first swap), and orders the
// graph less than the swaps toward the diagonal do: its test compares the
// pairs (a,c) and (b,d), not the new edges.
TEST(Rewire, NetworkxLatticesSpendTheirRoundsAndOrderLess) {
    const std::uint32_t n = 60;
    Graph shuffled = ringLattice(n, 3);
    RandomStream random = referenceStream(3, "shuffle", 0);
    rewire(shuffled, 20 * shuffled.edges.size(), 1000 * 20 * shuffled.edges.size(), random);
    std::vector<std::uint32_t> position(n);
    for (std::uint32_t u = 0; u < n; ++u) {
        position[u] = u;
    }
    const std::uint64_t rounds = 5 * shuffled.edges.size();
    const std::uint64_t triesEach = 2 * shuffled.edges.size() / (n - 1);  // 6
    double networkxClustering = 0;
    double bctClustering = 0;
    for (std::uint64_t k = 0; k < 5; ++k) {
        Graph lattice = shuffled;
        RandomStream latticeRandom = referenceStream(3, "lattice", k);
        const RewireCount count = latticiseAsNetworkx(lattice, rounds, position, latticeRandom);
        EXPECT_GT(count.swaps, 0u);
        EXPECT_LE(count.swaps, rounds);
        EXPECT_LE(count.trials, rounds * triesEach);
        EXPECT_GT(count.trials, (rounds - count.swaps) * triesEach) << "a round without a swap spends every try";
        EXPECT_EQ(degrees(lattice), degrees(shuffled));
        EXPECT_EQ(std::set<Edge>(lattice.edges.begin(), lattice.edges.end()).size(), lattice.edges.size());
        EXPECT_EQ(findComponents(lattice).sizes.size(), 1u);
        networkxClustering += clustering(lattice, ClusteringKind::AverageLocal) / 5;

        Graph bct = shuffled;
        RandomStream bctRandom = referenceStream(3, "lattice", k);
        latticise(bct, rounds, 1000 * rounds, position, bctRandom);
        bctClustering += clustering(bct, ClusteringKind::AverageLocal) / 5;
    }
    EXPECT_GT(networkxClustering, clustering(shuffled, ClusteringKind::AverageLocal) + 0.1);
    EXPECT_LT(networkxClustering, bctClustering - 0.1) << networkxClustering << " " << bctClustering;
}

// A directed ring with a few chords, where most swaps of two arcs would
// split it into cycles: every reference and lattice keeps each node's in-
// and out-degree, no loop or repeated arc, its rows agree with its arcs,
// and it stays strongly connected, having made its swaps.
TEST(Rewire, DirectedReferencesKeepInAndOutDegreesAndStrongConnection) {
    const std::uint32_t n = 30;
    std::vector<Edge> arcs;
    for (std::uint32_t u = 0; u < n; ++u) {
        arcs.emplace_back(u, (u + 1) % n);
    }
    for (const auto& [u, v] : {Edge{0, 15}, Edge{15, 0}, Edge{7, 22}, Edge{22, 3}, Edge{10, 20}, Edge{25, 5}}) {
        arcs.emplace_back(u, v);
    }
    const Graph network = makeDigraph(n, arcs);
    const auto inAndOut = [&](const Graph& g) {
        std::vector<std::pair<std::uint32_t, std::uint32_t>> degree(g.nodes);
        for (const auto& [u, v] : g.edges) {
            ++degree[u].second;
            ++degree[v].first;
        }
        return degree;
    };
    EXPECT_EQ(findComponents(network).sizes.size(), 1u);
    std::vector<std::uint32_t> position(n);
    for (std::uint32_t u = 0; u < n; ++u) {
        position[u] = u;
    }
    for (std::uint64_t reference = 0; reference < 20; ++reference) {
        Graph g = network;
        RandomStream random = referenceStream(5, "directed", reference);
        const std::uint64_t wanted = 5 * g.edges.size();
        const RewireCount count = reference % 2 == 0 ? rewire(g, wanted, kTrialsPerSwap * wanted, random)
                                                     : latticise(g, wanted, kTrialsPerSwap * wanted, position, random);
        if (reference % 2 == 0) {
            EXPECT_EQ(count.swaps, wanted);
        } else {
            EXPECT_GT(count.swaps, 0u);  // a ring already in its order: most swaps would take arcs farther
        }
        EXPECT_EQ(inAndOut(g), inAndOut(network));
        EXPECT_EQ(findComponents(g).sizes.size(), 1u) << reference;
        const Graph rebuilt = makeDigraph(n, g.edges);
        EXPECT_EQ(rebuilt.rows, g.rows);
        EXPECT_EQ(rebuilt.inRows, g.inRows);
        std::set<Edge> distinct(g.edges.begin(), g.edges.end());
        EXPECT_EQ(distinct.size(), g.edges.size());
        EXPECT_TRUE(std::none_of(g.edges.begin(), g.edges.end(), [](const Edge& e) { return e.first == e.second; }));
    }
    // Two cycles joined one way only: two strongly connected components,
    // numbered by their lowest node; an arc's reverse is another graph.
    const Graph oneWay = makeDigraph(6, {{0, 1}, {1, 2}, {2, 0}, {2, 3}, {3, 4}, {4, 5}, {5, 3}});
    const Components parts = findComponents(oneWay);
    EXPECT_EQ(parts.sizes, (std::vector<std::uint32_t>{3, 3}));
    EXPECT_EQ(parts.of, (std::vector<std::uint32_t>{0, 0, 0, 1, 1, 1}));
    EXPECT_NE(hashGraph(makeDigraph(3, {{0, 1}, {1, 2}, {2, 0}})), hashGraph(makeGraph(3, {{0, 1}, {1, 2}, {0, 2}})));
}
