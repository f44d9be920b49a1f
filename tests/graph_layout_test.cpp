// The two layouts of a graph are interchangeable: the same components,
// measures, connectivity answers and references, bit for bit, so the layout
// the tool picks changes time and memory only.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/clustering.h"
#include "engine/directed.h"
#include "engine/efficiency.h"
#include "engine/graph.h"
#include "engine/network.h"
#include "engine/paths.h"
#include "engine/random.h"
#include "engine/rewire.h"
#include "engine_graphs.h"

using namespace smallworld::engine;

namespace {

struct Network {
    std::string what;
    std::uint32_t nodes;
    std::vector<Edge> edges;
};

std::vector<Network> networks() {
    std::vector<Network> all;
    Network ring{"ring lattice of 150, 3 a side", 150, {}};
    for (std::uint32_t u = 0; u < 150; ++u) {
        for (std::uint32_t step = 1; step <= 3; ++step) {
            ring.edges.emplace_back(u, (u + step) % 150);
        }
    }
    all.push_back(ring);
    // Random pairs: hubs and leaves, and more than one component.
    Network random{"random, 300 nodes, 500 pairs", 300, {}};
    RandomStream stream = referenceStream(5, "layout", 0);
    while (random.edges.size() < 500) {
        const std::uint32_t u = randomBelow(stream, 300);
        const std::uint32_t v = randomBelow(stream, u % 7 == 0 ? 20 : 300);  // low nodes become hubs
        const Edge edge{std::min(u, v), std::max(u, v)};
        if (u != v && std::find(random.edges.begin(), random.edges.end(), edge) == random.edges.end()) {
            random.edges.push_back(edge);
        }
    }
    all.push_back(random);
    all.push_back({"two triangles and a tail", 7, {{0, 1}, {1, 2}, {0, 2}, {3, 4}, {4, 5}, {3, 5}, {5, 6}}});
    // Sparse and tree-like, where many swaps cut the graph and the parts a
    // cut leaves are large: the sparse layout's spanning tree is cut, mended,
    // searched past its limits and made again. (Its reaches() between
    // neighbours caught the bit sets' search missing a neighbour of degree 1.)
    Network thin{"random, 2000 nodes, mean degree 3", 2000, {}};
    for (std::uint32_t u = 1; u < 2000; ++u) {
        thin.edges.emplace_back(randomBelow(stream, u), u);  // a random tree
    }
    while (thin.edges.size() < 3000) {
        const std::uint32_t u = randomBelow(stream, 2000);
        const std::uint32_t v = randomBelow(stream, 2000);
        const Edge edge{std::min(u, v), std::max(u, v)};
        if (u != v && std::find(thin.edges.begin(), thin.edges.end(), edge) == thin.edges.end()) {
            thin.edges.push_back(edge);
        }
    }
    all.push_back(thin);
    return all;
}

// The sparse layout's lists are sorted and hold exactly the edge list.
void expectListsMatchEdges(const Graph& g) {
    std::vector<std::vector<std::uint32_t>> expected(g.nodes);
    for (const auto& [u, v] : g.edges) {
        expected[u].push_back(v);
        expected[v].push_back(u);
    }
    for (std::uint32_t u = 0; u < g.nodes; ++u) {
        std::sort(expected[u].begin(), expected[u].end());
        EXPECT_EQ(std::vector<std::uint32_t>(firstNeighbour(g, u), endNeighbour(g, u)), expected[u]) << "node " << u;
    }
}

}  // namespace

TEST(GraphLayout, BothLayoutsGiveTheSameResults) {
    for (const Network& network : networks()) {
        SCOPED_TRACE(network.what);
        const Graph bits = makeGraph(network.nodes, network.edges, Layout::BitSets);
        const Graph lists = makeGraph(network.nodes, network.edges, Layout::Sparse);
        const Components components = findComponents(bits);
        EXPECT_EQ(findComponents(lists).of, components.of);
        EXPECT_EQ(findComponents(lists).sizes, components.sizes);
        for (std::uint32_t a = 0; a < network.nodes; a += 3) {
            for (std::uint32_t b = a + 1; b < network.nodes; b += 5) {
                EXPECT_EQ(reaches(lists, a, b), reaches(bits, a, b)) << a << " to " << b;
            }
        }
        // The largest component, rewired in both layouts from the same stream.
        const auto largest = static_cast<std::uint32_t>(
            std::max_element(components.sizes.begin(), components.sizes.end()) - components.sizes.begin());
        const Graph component = componentGraph(bits, components, largest);
        // The last one long enough to run through the search's marks and start again.
        for (const auto& [k, swapsPerEdge] : {std::pair<std::uint64_t, std::size_t>{0, 10}, {1, 10}, {2, 400}}) {
            if (swapsPerEdge > 10 && component.nodes > 1000) {
                continue;  // the marks' wrap is the small graphs' to show; this one would take a minute
            }
            Graph referenceBits = makeGraph(component.nodes, component.edges, Layout::BitSets);
            Graph referenceLists = makeGraph(component.nodes, component.edges, Layout::Sparse);
            RandomStream first = referenceStream(1, network.what, k);
            RandomStream second = referenceStream(1, network.what, k);
            const std::uint64_t swaps = swapsPerEdge * component.edges.size();
            const RewireCount countLists = rewire(referenceLists, swaps, kTrialsPerSwap * swaps, second);
            const RewireCount countBits = rewire(referenceBits, swaps, kTrialsPerSwap * swaps, first);
            EXPECT_EQ(countLists.swaps, countBits.swaps);
            EXPECT_EQ(countLists.trials, countBits.trials);
            EXPECT_EQ(referenceLists.edges, referenceBits.edges);
            expectListsMatchEdges(referenceLists);
            for (const ClusteringKind kind : {ClusteringKind::AverageLocal, ClusteringKind::Transitivity}) {
                EXPECT_EQ(clustering(referenceLists, kind), clustering(referenceBits, kind));
            }
            EXPECT_EQ(meanPathLength(referenceLists), meanPathLength(referenceBits));
            EXPECT_EQ(globalEfficiency(referenceLists), globalEfficiency(referenceBits));
            EXPECT_EQ(localEfficiency(referenceLists), localEfficiency(referenceBits));
        }
        // Lattices: the graph grows deep, its tree past use.
        Graph latticeBits = makeGraph(component.nodes, component.edges, Layout::BitSets);
        Graph latticeLists = makeGraph(component.nodes, component.edges, Layout::Sparse);
        RandomStream first = referenceStream(2, network.what, 0);
        RandomStream second = referenceStream(2, network.what, 0);
        const std::vector<std::uint32_t> position = randomRingOrder(component.nodes, first);
        randomRingOrder(component.nodes, second);
        const std::uint64_t swaps = 5 * component.edges.size();
        const RewireCount countLists = latticise(latticeLists, swaps, kTrialsPerSwap * swaps, position, second);
        const RewireCount countBits = latticise(latticeBits, swaps, kTrialsPerSwap * swaps, position, first);
        EXPECT_EQ(countLists.trials, countBits.trials);
        EXPECT_EQ(latticeLists.edges, latticeBits.edges);
    }
}

namespace {

// A random tree (so connected), or of arcs a cycle (so strongly
// connected), and random pairs, each once.
std::vector<Edge> randomConnectedEdges(std::uint32_t n, std::size_t pairs, RandomStream& stream, bool arcs = false) {
    std::vector<Edge> edges;
    for (std::uint32_t u = 1; u < n; ++u) {
        edges.push_back(arcs ? Edge{u - 1, u} : Edge{randomBelow(stream, u), u});
    }
    if (arcs) {
        edges.emplace_back(n - 1, 0);
    }
    while (edges.size() < pairs) {
        const std::uint32_t u = randomBelow(stream, n);
        const std::uint32_t v = randomBelow(stream, n);
        if (u != v) {
            edges.push_back(arcs ? Edge{u, v} : Edge{std::min(u, v), std::max(u, v)});
        }
    }
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    return edges;
}

}  // namespace

// Graphs large enough that the swaps draw their trials ahead and fetch what
// they will read (edges and rows or lists past 1.5 MiB), cut short by the
// trials' cap between two trials drawn ahead: the same swaps, and the stream
// left where the next draw expects it (a strength-keeping reference deals
// its weights from it).
TEST(GraphLayout, TrialsDrawnAheadChangeNothing) {
    // Recorded from the code that drew each trial as it came: lists of 2.2
    // MB (their bit sets would take a minute), and arcs, whose trials draw
    // no coin, in rows and columns of 2.3 MB and 1.6 MB of arcs.
    RandomStream pairs = referenceStream(3, "chords", 0);
    RandomStream arcPairs = referenceStream(4, "arcs", 0);
    struct Recorded {
        const char* what;
        Graph graph;
        std::uint64_t trials, swaps, hash, next;
    };
    Recorded recorded[] = {
        {"lists", makeGraph(13200, randomConnectedEdges(13200, 132000, pairs), Layout::Sparse), 131881, 131453,
         0xdf125b321dc5c0caULL, 0x0dfbcc7fc5c222faULL},
        {"arcs", makeDigraph(3000, randomConnectedEdges(3000, 200000, arcPairs, true)), 197793, 188937,
         0xdd66228e099df93aULL, 0x0281f1e719e25b83ULL},
    };
    for (Recorded& r : recorded) {
        SCOPED_TRACE(r.what);
        RandomStream random = referenceStream(1, "ahead", 0);
        const RewireCount count = rewire(r.graph, r.trials + 3, r.trials, random);
        EXPECT_EQ(count.trials, r.trials);
        EXPECT_EQ(count.swaps, r.swaps);
        EXPECT_EQ(hashGraph(r.graph), r.hash);
        EXPECT_EQ(nextRandom(random), r.next);
    }
    expectListsMatchEdges(recorded[0].graph);

    // Bit sets of 1.8 MB, drawn ahead, against the lists of the same graph
    // (1.5 MB), drawn as they come.
    const std::vector<Edge> dense = randomConnectedEdges(3000, 90000, pairs);
    Graph bits = makeGraph(3000, dense, Layout::BitSets);
    Graph denseLists = makeGraph(3000, dense, Layout::Sparse);
    RandomStream first = referenceStream(2, "ahead", 0);
    RandomStream second = referenceStream(2, "ahead", 0);
    const RewireCount countBits = rewire(bits, 2 * dense.size(), 2 * dense.size() - 5, first);
    const RewireCount countLists = rewire(denseLists, 2 * dense.size(), 2 * dense.size() - 5, second);
    EXPECT_EQ(countBits.trials, 2 * dense.size() - 5);
    EXPECT_EQ(countBits.swaps, countLists.swaps);
    EXPECT_EQ(bits.edges, denseLists.edges);
    EXPECT_EQ(nextRandom(first), nextRandom(second));
}

// Bit sets while a row has no more words than a node has neighbours on
// average: the benchmark graph, small ones and those of a few thousand nodes
// at 2 % keep them, a large sparse graph gets lists (its bit sets would take
// 12 MB where lists take 1.6).
TEST(GraphLayout, ChosenBySize) {
    EXPECT_EQ(chooseLayout(400, 8000), Layout::BitSets);
    EXPECT_EQ(chooseLayout(4, 2), Layout::BitSets);
    EXPECT_EQ(chooseLayout(10000, 100000), Layout::Sparse);
    EXPECT_EQ(chooseLayout(2000, 40000), Layout::BitSets);    // 2 %
    EXPECT_EQ(chooseLayout(2000, 31250), Layout::BitSets);    // 32 words a row, mean degree 31.25
    EXPECT_EQ(chooseLayout(2000, 31249), Layout::Sparse);
    EXPECT_EQ(chooseLayout(5000, 50000), Layout::Sparse);     // 0.4 %
}

// Rows on both sides of every word boundary: a row one word short loses the
// last nodes' bits (a ring of 65 would look cut), one too long must change
// nothing.
TEST(GraphLayout, RowsOnBothSidesOfAWordBoundary) {
    for (const std::uint32_t n : {63u, 64u, 65u, 127u, 128u, 129u, 191u, 192u, 193u}) {
        SCOPED_TRACE(::testing::Message() << n << " nodes");
        const std::vector<Edge> edges = ringLatticeEdges(n, 2);
        const Graph bits = makeGraph(n, edges, Layout::BitSets);
        const Graph lists = makeGraph(n, edges, Layout::Sparse);
        EXPECT_EQ(findComponents(bits).sizes, std::vector<std::uint32_t>{n});
        for (std::uint32_t u = 0; u < n; ++u) {
            EXPECT_EQ(degree(bits, u), 4u) << "node " << u;
        }
        EXPECT_TRUE(hasEdge(bits, 0, n - 1));
        EXPECT_TRUE(reaches(bits, n - 1, n / 2));
        EXPECT_EQ(clustering(bits, ClusteringKind::AverageLocal), 0.5);
        EXPECT_EQ(meanPathLength(bits), meanPathLength(lists));
    }
}
