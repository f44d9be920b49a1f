// One network's ratios: the arithmetic between the kernels and the table,
// the references' streams and swaps, and the choice of the graph analysed.
#include "engine/network.h"
#include "engine/parallel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <new>
#include <cmath>
#include <functional>
#include <utility>
#include <limits>
#include <vector>

#include "engine/clustering.h"
#include "engine/directed.h"
#include "engine/graph.h"
#include "engine/random.h"
#include "engine/rewire.h"
#include "engine/weighted.h"
#include "engine_graphs.h"

using namespace smallworld::engine;

namespace {

Ratios ratiosOf(const Graph& g, std::uint32_t references, ClusteringKind kind = ClusteringKind::AverageLocal) {
    ReferenceSettings settings;
    settings.references = references;
    settings.clustering = kind;
    return computeRatios(g, settings, [](std::size_t, std::size_t) {});
}

}  // namespace

// Each number is its definition: the ratios of the means, the sample
// standard deviation (one reference: 0; two: |x0 - x1| / sqrt 2, reference
// 0 being the same in both runs), the standard errors by the delta method,
// S x m swaps a reference, the share of trials that were swaps.
TEST(NetworkRatios, EachNumberIsItsDefinition) {
    const Graph g = ringLattice(30, 3);  // 30 nodes, 90 edges
    const Ratios one = ratiosOf(g, 1);
    const Ratios two = ratiosOf(g, 2);
    EXPECT_DOUBLE_EQ(one.clustering, 0.6) << "3(k - 1) / (2(2k - 1))";
    EXPECT_DOUBLE_EQ(one.pathLength, 85.0 / 29.0);
    for (const Ratios& r : {one, two}) {
        EXPECT_EQ(r.gamma, r.clustering / r.clusteringRandMean);
        EXPECT_EQ(r.lambda, r.pathLength / r.pathLengthRandMean);
        EXPECT_EQ(r.sigma, r.gamma / r.lambda);
        EXPECT_EQ(r.swapsPerEdge, 10.0) << "10 swaps an edge: S x m, not S x n";
        EXPECT_GT(r.acceptedShare, 0.0);
        EXPECT_LE(r.acceptedShare, 1.0);
        EXPECT_EQ(r.cappedReferences, 0u);
    }
    EXPECT_EQ(one.clusteringRandSd, 0.0);
    EXPECT_EQ(one.pathLengthRandSd, 0.0);
    EXPECT_EQ(one.sigmaSe, 0.0);

    const double secondC = 2 * two.clusteringRandMean - one.clusteringRandMean;
    const double secondL = 2 * two.pathLengthRandMean - one.pathLengthRandMean;
    EXPECT_NE(secondC, one.clusteringRandMean) << "each reference draws from its own stream";
    EXPECT_NE(secondL, one.pathLengthRandMean);
    EXPECT_NEAR(two.clusteringRandSd, std::fabs(one.clusteringRandMean - secondC) / std::sqrt(2.0), 1e-12);
    EXPECT_NEAR(two.pathLengthRandSd, std::fabs(one.pathLengthRandMean - secondL) / std::sqrt(2.0), 1e-12);
    const double relativeC = two.clusteringRandSd / std::sqrt(2.0) / two.clusteringRandMean;
    const double relativeL = two.pathLengthRandSd / std::sqrt(2.0) / two.pathLengthRandMean;
    EXPECT_DOUBLE_EQ(two.gammaSe, two.gamma * relativeC);
    EXPECT_DOUBLE_EQ(two.lambdaSe, two.lambda * relativeL);
    EXPECT_DOUBLE_EQ(two.sigmaSe, two.sigma * std::sqrt(relativeC * relativeC + relativeL * relativeL));
}

// The references are measured as the network is: a graph no swap can change
// (a triangle with a tail) is its own reference under either clustering,
// its gamma exactly 1.
TEST(NetworkRatios, TheReferencesAreMeasuredAsTheNetworkIs) {
    const Graph rigid = makeGraph(4, {{0, 1}, {0, 2}, {1, 2}, {2, 3}});
    const std::pair<ClusteringKind, double> kinds[] = {{ClusteringKind::AverageLocal, 7.0 / 12.0},
                                                       {ClusteringKind::Transitivity, 3.0 / 5.0}};
    for (const auto& [kind, expected] : kinds) {
        const Ratios r = ratiosOf(rigid, 2, kind);
        EXPECT_DOUBLE_EQ(r.clustering, expected);
        EXPECT_EQ(r.clusteringRandMean, r.clustering);
        EXPECT_EQ(r.gamma, 1.0);
    }
}

// --largest-component keeps the largest; of equal ones, the one holding
// the lowest node. Here two components of five nodes, told apart by their
// edges (a 5-cycle, and one with a chord), each in turn holding node 0.
TEST(NetworkRatios, TheLargestComponentsTieGoesToTheLowestNode) {
    const auto twoComponents = [](std::uint32_t cycleOffset, std::uint32_t chordedOffset) {
        std::vector<Edge> edges;
        for (const std::uint32_t offset : {cycleOffset, chordedOffset}) {
            for (std::uint32_t k = 0; k < 5; ++k) {
                const std::uint32_t u = offset + 2 * k;
                const std::uint32_t v = offset + 2 * ((k + 1) % 5);
                edges.emplace_back(std::min(u, v), std::max(u, v));
            }
        }
        edges.emplace_back(chordedOffset, chordedOffset + 4);
        return makeGraph(10, edges);  // the components interleaved: even and odd nodes
    };
    ReferenceSettings settings;
    settings.largestComponent = true;
    for (const auto& [cycle, chorded, edges] : {std::tuple{0u, 1u, 5u}, {1u, 0u, 6u}}) {
        const Prepared prepared = prepareNetwork(twoComponents(cycle, chorded), settings);
        ASSERT_TRUE(prepared.ok) << prepared.reason;
        EXPECT_EQ(prepared.droppedNodes, 5u);
        EXPECT_EQ(prepared.graph.edges.size(), edges) << "the component holding node 0";
    }
}

// The references are random graphs with the network's degrees, as
// networkx's random_reference makes them: the mean clustering of ours agrees
// with networkx's within a few standard errors. A swap that never turns
// its second edge round reaches only half the graphs and misses by far.
// networkx's figures: 300 references of this ring lattice (40 nodes, 3 a
// side) by random_reference(G, niter=10, connectivity=True, seed=0..299),
// networkx 3.x as Debian packs it.
TEST(NetworkRatios, ReferencesAreAsRandomAsNetworkxs) {
    constexpr double kNetworkxMean = 0.11300000000000004;
    constexpr double kNetworkxStandardError = 0.0011659896108350415;  // SD 0.0202 over 300
    const Ratios r = ratiosOf(ringLattice(40, 3), 300);
    const double ours = r.clusteringRandSd / std::sqrt(300.0);
    EXPECT_NEAR(r.clusteringRandMean, kNetworkxMean, 4 * std::hypot(ours, kNetworkxStandardError));
}

// A study's numbers are its graph's, seed's and settings' alone, on every
// platform and for good: these were computed by this engine when the test
// was written (seed 1, 3 references, 10 swaps an edge). Any change to the
// streams, to a trial's draws (the second edge drawn from all m, turned
// round half the time) or to the swap rule changes them, and with them
// every result users hold.
TEST(NetworkRatios, AGraphsNumbersAreFixed) {
    const Ratios r = ratiosOf(ringLattice(30, 3), 3);
    EXPECT_EQ(r.clusteringRandMean, 0.16888888888888895);
    EXPECT_EQ(r.pathLengthRandMean, 2.0145593869731799);
    EXPECT_EQ(r.sigma, 2.4417956656346735);
    EXPECT_EQ(r.sigmaSe, 0.21073439905744032);
    EXPECT_EQ(r.acceptedShare, 0.62981105668299509);
}

// Lattice references add omega and SWI by their definitions and leave every
// random reference's number as it was: their streams are apart.
TEST(NetworkRatios, OmegaAndSwiAreTheirDefinitions) {
    const Graph g = ringLattice(30, 3);
    ReferenceSettings settings;
    settings.references = 3;
    const Ratios plain = computeRatios(g, settings, [](std::size_t, std::size_t) {});
    EXPECT_TRUE(std::isnan(plain.omega));
    EXPECT_TRUE(std::isnan(plain.clusteringLattMean));
    settings.latticeReferences = 4;
    for (const LatticeOrder order : {LatticeOrder::Random, LatticeOrder::File}) {
        settings.latticeOrder = order;
        const Ratios r = computeRatios(g, settings, [](std::size_t, std::size_t) {});
        EXPECT_EQ(r.clusteringRandMean, plain.clusteringRandMean);
        EXPECT_EQ(r.sigma, plain.sigma);
        EXPECT_GE(r.clusteringLattMax, r.clusteringLattMean);
        EXPECT_GE(r.clusteringLattMax, r.clustering) << "C_latt is at least the network's own";
        EXPECT_EQ(r.omega, r.pathLengthRandMean / r.pathLength - r.clustering / r.clusteringLattMax);
        EXPECT_EQ(r.swi, (r.pathLength - r.pathLengthLattMean) / (r.pathLengthRandMean - r.pathLengthLattMean) *
                             ((r.clustering - r.clusteringRandMean) / (r.clusteringLattMax - r.clusteringRandMean)));
        if (order == LatticeOrder::Random) {
            EXPECT_EQ(r.latticeSwapsPerEdge, 5.0);
            EXPECT_EQ(r.cappedLattices, 0u);
        } else {
            // A ring lattice on its own order: no swap brings an edge nearer
            // the diagonal, so each lattice is the network, at the cap.
            EXPECT_EQ(r.latticeSwapsPerEdge, 0.0);
            EXPECT_EQ(r.cappedLattices, 4u);
            EXPECT_EQ(r.clusteringLattMean, r.clustering);
            EXPECT_EQ(r.pathLengthLattMean, r.pathLength);
        }
    }
}

// A network more clustered than any of its lattices (cliques of 6 in a
// ring, each joined to the next by one edge) is its own C_latt; lattice k's
// stream is its own, whatever the number of random references; and the
// lattices' numbers under a random ring order are fixed (recorded), so that
// a change to how a ring is drawn shows.
TEST(NetworkRatios, LatticesAreRaisedApartAndFixed) {
    std::vector<Edge> edges;
    constexpr std::uint32_t kCliques = 6;
    constexpr std::uint32_t kSize = 6;
    for (std::uint32_t c = 0; c < kCliques; ++c) {
        for (std::uint32_t i = 0; i < kSize; ++i) {
            for (std::uint32_t j = i + 1; j < kSize; ++j) {
                if (!(i == 0 && j == kSize - 1)) {  // the link to the next clique takes this degree
                    edges.push_back({c * kSize + i, c * kSize + j});
                }
            }
        }
        const std::uint32_t next = (c + 1) % kCliques * kSize;
        edges.push_back({std::min(c * kSize + kSize - 1, next), std::max(c * kSize + kSize - 1, next)});
    }
    const Graph caves = makeGraph(kCliques * kSize, edges);
    ReferenceSettings settings;
    settings.references = 3;
    settings.latticeReferences = 3;
    const Ratios r = computeRatios(caves, settings, [](std::size_t, std::size_t) {});
    EXPECT_LT(r.clusteringLattMean + 3 * r.clusteringLattSd, r.clustering) << "every lattice less clustered";
    EXPECT_EQ(r.clusteringLattMax, r.clustering);
    EXPECT_EQ(r.omega, r.pathLengthRandMean / r.pathLength - 1.0);
    settings.references = 7;
    const Ratios more = computeRatios(caves, settings, [](std::size_t, std::size_t) {});
    EXPECT_EQ(more.clusteringLattMean, r.clusteringLattMean);
    EXPECT_EQ(more.pathLengthLattMean, r.pathLengthLattMean);
    EXPECT_NE(more.clusteringRandMean, r.clusteringRandMean);
    EXPECT_EQ(r.clusteringLattMean, 0.56666666666666676);
    EXPECT_EQ(r.pathLengthLattMean, 4.0063492063492063);
}

// A caller that stops the work gets Stopped, not numbers of references
// left half made.
TEST(NetworkRatios, StoppedWorkThrows) {
    std::atomic<bool> stop{true};
    ReferenceSettings settings;
    settings.references = 50;
    settings.stop = &stop;
    EXPECT_THROW(computeRatios(ringLattice(30, 3), settings, [](std::size_t, std::size_t) {}), Stopped);
    stop = false;
    EXPECT_NO_THROW(computeRatios(ringLattice(30, 3), settings, [](std::size_t, std::size_t) {}));
}

// Weighted C and L by hand: a triangle 0-1-2 of weights 1, 1/8, 1 (so its
// geometric mean is 1/2) and a tail 2-3 of weight 1/2.
TEST(NetworkRatios, WeightedMeasuresByHand) {
    Graph g = makeGraph(4, {{0, 1}, {0, 2}, {1, 2}, {2, 3}});
    g.weights = {1.0, 0.125, 1.0, 0.5};
    // Nodes 0 and 1: one triangle, k = 2: 1/2 each; node 2: k = 3, 2 x 1/2 /
    // 6 = 1/6; node 3: 0.
    EXPECT_DOUBLE_EQ(weightedClustering(g), (0.5 + 0.5 + 1.0 / 6.0) / 4.0);
    // Lengths 1/w: 0-1 1, 0-2 8 (or 0-1-2: 2), 1-2 1, 2-3 2. Distances: 01 1,
    // 02 2, 03 4, 12 1, 13 3, 23 2: 13, twice over 12 ordered pairs.
    EXPECT_DOUBLE_EQ(weightedPathLength(g, LengthKind::Inverse), 26.0 / 12.0);
    // Lengths -log w: 0, log 8, 0, log 2: 01 0, 02 0, 03 log 2, 12 0, 13 log 2, 23 log 2.
    EXPECT_DOUBLE_EQ(weightedPathLength(g, LengthKind::NegLog), 6.0 * std::log(2.0) / 12.0);
}

// The weighted path length against Floyd-Warshall's, on a small-world graph
// whose weights take each way through the search: lengths within a narrow
// range or a wide one (settled in rounds), ties (integer weights: an edge as
// long as a path of two others), lengths of 0 (weights of 1 under neglog),
// which must not let two edges each stand in for the other, and one edge far
// shorter than the rest (rounds, then the heap).
TEST(NetworkRatios, WeightedPathLengthIsFloydWarshalls) {
    Graph g = ringLattice(40, 3);
    RandomStream random = referenceStream(3, "paths", 0);
    rewire(g, g.edges.size() / 4, 1000 * g.edges.size(), random);
    const auto uniform = [&](double low, double high) {
        return low + (high - low) * static_cast<double>(nextRandom(random) >> 11) * 0x1.0p-53;
    };
    struct Case {
        const char* name;
        LengthKind length;
        std::function<double()> weight;
    };
    const std::vector<Case> cases = {
        {"narrow", LengthKind::Inverse, [&] { return uniform(0.5, 1.0); }},
        {"wide", LengthKind::Inverse, [&] { return uniform(1e-3, 1.0); }},
        {"ties", LengthKind::Inverse, [&] { return std::vector<double>{1.0, 0.5, 0.25}[nextRandom(random) % 3]; }},
        {"zero lengths", LengthKind::NegLog, [&] { return nextRandom(random) % 2 == 0 ? 1.0 : 0.5; }},
        // One edge a million times shorter: each round settles little, and
        // the heap takes over the search part way.
        {"one far shorter edge", LengthKind::Inverse,
         [&, first = true]() mutable { return std::exchange(first, false) ? 1e6 : uniform(0.5, 1.0); }},
    };
    for (const Case& c : cases) {
        g.weights.clear();
        for (std::size_t k = 0; k < g.edges.size(); ++k) {
            g.weights.push_back(c.weight());
        }
        const std::size_t n = g.nodes;
        std::vector<double> d(n * n, std::numeric_limits<double>::infinity());
        for (std::size_t u = 0; u < n; ++u) {
            d[u * n + u] = 0;
        }
        for (std::size_t k = 0; k < g.edges.size(); ++k) {
            const double length = c.length == LengthKind::Inverse ? 1 / g.weights[k] : -std::log(g.weights[k]);
            d[g.edges[k].first * n + g.edges[k].second] = d[g.edges[k].second * n + g.edges[k].first] = length;
        }
        for (std::size_t via = 0; via < n; ++via) {
            for (std::size_t u = 0; u < n; ++u) {
                for (std::size_t v = 0; v < n; ++v) {
                    d[u * n + v] = std::min(d[u * n + v], d[u * n + via] + d[via * n + v]);
                }
            }
        }
        double total = 0;
        for (const double distance : d) {
            total += distance;
        }
        EXPECT_NEAR(weightedPathLength(g, c.length), total / static_cast<double>(n * (n - 1)), 1e-12 * total / static_cast<double>(n * n))
            << c.name;
    }
}

// The sources shared among threads: the same sum to the bit as on one, for
// an undirected network and a directed one (a ring of arcs and random
// chords), weights in (0.5, 1]; large enough that the threads interleave.
TEST(NetworkRatios, WeightedPathLengthsTheSameOnAnyNumberOfThreads) {
    RandomStream random = referenceStream(4, "arcs", 0);
    const auto weight = [&] { return 1.0 - static_cast<double>(nextRandom(random) >> 11) * 0x1.0p-54; };
    Graph g = ringLattice(800, 3);
    rewire(g, g.edges.size() / 4, 1000 * g.edges.size(), random);
    for (std::size_t k = 0; k < g.edges.size(); ++k) {
        g.weights.push_back(weight());
    }
    std::vector<Edge> arcs;
    for (std::uint32_t u = 0; u < 800; ++u) {
        arcs.emplace_back(u, (u + 1) % 800);
        const std::uint32_t v = randomBelow(random, 800);
        if (v != u && v != (u + 1) % 800) {
            arcs.emplace_back(u, v);
        }
    }
    std::vector<double> weights;
    for (std::size_t k = 0; k < arcs.size(); ++k) {
        weights.push_back(weight());
    }
    const Graph d = makeDigraph(800, arcs, weights);
    for (const LengthKind length : {LengthKind::Inverse, LengthKind::NegLog}) {
        const double undirected = weightedPathLength(g, length);
        const double directed = directedWeightedPathLength(d, length);
        EXPECT_TRUE(std::isfinite(undirected) && std::isfinite(directed) && directed > 0);
        for (const unsigned threads : {2u, 3u, 8u}) {
            EXPECT_EQ(weightedPathLength(g, length, nullptr, Threads{threads}), undirected) << threads;
            EXPECT_EQ(directedWeightedPathLength(d, length, nullptr, Threads{threads}), directed) << threads;
        }
    }
    // Each thread made first runs what the program asks (see paths' test).
    static std::atomic<int> started{0};
    weightedPathLength(g, LengthKind::Inverse, nullptr, Threads{3, [] { ++started; }});
    directedWeightedPathLength(d, LengthKind::Inverse, nullptr, Threads{2, [] { ++started; }});
    EXPECT_EQ(started.load(), 3);
}

// Lengths, or sums of lengths, beyond a double are infinite: such a node
// is reached once and settles with an infinite distance (it was queued
// again at each relaxation, past the end of its queue), and L is infinite.
TEST(NetworkRatios, PathsTooLongForADoubleAreInfinite) {
    Graph g = ringLattice(60, 2);
    for (const double weight : {1e-310, 1e-308}) {  // lengths 1/w infinite; finite, but two of them infinite
        g.weights.assign(g.edges.size(), weight);
        EXPECT_EQ(weightedPathLength(g, LengthKind::Inverse), std::numeric_limits<double>::infinity()) << weight;
    }
    EXPECT_EQ(firstBadWeight(g.weights, LengthKind::Inverse).kind, WeightFault::Kind::None);
    g.weights.back() = 1e-310;
    EXPECT_EQ(firstBadWeight(g.weights, LengthKind::Inverse).kind, WeightFault::Kind::LengthOverflows);
    EXPECT_EQ(firstBadWeight(g.weights, LengthKind::NegLog).kind, WeightFault::Kind::None);
}

// A weighted reference's swaps carry each edge's weight: the weights stay
// in their slots of the edge list, so every weight is kept and the edges
// that hold them change.
TEST(NetworkRatios, WeightedReferencesCarryTheirWeights) {
    Graph g = ringLattice(30, 3);
    for (std::size_t k = 0; k < g.edges.size(); ++k) {
        g.weights.push_back(1.0 + static_cast<double>(k % 7));
    }
    const std::vector<Edge> before = g.edges;
    RandomStream random = referenceStream(1, "weighted", 0);
    Graph reference = g;
    rewire(reference, 5 * g.edges.size(), 5000 * g.edges.size(), random);
    EXPECT_EQ(reference.weights, g.weights);
    EXPECT_NE(reference.edges, before);
    ReferenceSettings settings;
    settings.references = 3;
    settings.weighted = true;
    const Ratios r = computeRatios(g, settings, [](std::size_t, std::size_t) {});
    EXPECT_EQ(r.clustering, weightedClustering(g));
    EXPECT_EQ(r.gamma, r.clustering / r.clusteringRandMean);
    settings.weighted = false;
    EXPECT_EQ(computeRatios(g, settings, [](std::size_t, std::size_t) {}).swapsPerEdge, r.swapsPerEdge)
        << "the same swaps as the binary analysis";
}

// What a helper thread's work throws (a failed allocation) reaches the
// calling thread once every thread has ended, instead of ending the process.
TEST(Parallel, AHelpersFailureIsThrownOnTheCallingThread) {
    for (const std::size_t failing : {std::size_t{0}, std::size_t{5}, std::size_t{63}}) {
        std::atomic<std::size_t> ran{0};
        const auto work = [&](std::size_t i) {
            if (i == failing) {
                throw std::bad_alloc();
            }
            ++ran;
        };
        EXPECT_THROW(smallworld::engine::runParallel(64, 4, work, [](std::size_t) {}), std::bad_alloc) << failing;
        EXPECT_LT(ran.load(), 64u);
    }
}
