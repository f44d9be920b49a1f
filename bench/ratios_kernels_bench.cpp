// The kernels of one reference, on ring lattices with a tenth of their edges
// moved (small-world graphs, like Watts-Strogatz ones): 10 swaps made per
// edge with the connectivity guarantee, the path length, the clustering.
// Prints
// - each kernel's time on the benchmark graph, 400 nodes and 8,000 edges, and
//   the swaps of a lattice reference of it (5 made an edge, on a random ring);
// - the time of one reference in both layouts from 100 to 5,000 nodes at 10 %
//   and 2 % density, and at mean degree 20 on 5,000 and 10,000 nodes, and
//   which layout the tool picks;
// - a ring with 1 % chords of 10,000 to 40,000 nodes, where paths are long;
// - the sparse layout alone on larger graphs of mean degree 20 (up to the
//   nodes given as the argument, 100,000 by default), with the memory of one
//   reference's graph;
// - the weighted kernels on the benchmark graph, weights uniform in
//   (0.05, 1): Onnela's clustering and the path length of lengths 1 / w;
//   and the path length of weights in (0.001, 1), which the heap searches.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/clustering.h"
#include "engine/graph.h"
#include "engine/network.h"
#include "engine/paths.h"
#include "engine/random.h"
#include "engine/rewire.h"
#include "engine/weighted.h"

using namespace smallworld::engine;

namespace {

Graph smallWorld(std::uint32_t nodes, std::uint32_t halfDegree, Layout layout) {
    std::vector<Edge> edges;
    for (std::uint32_t u = 0; u < nodes; ++u) {
        for (std::uint32_t step = 1; step <= halfDegree; ++step) {
            edges.emplace_back(u, (u + step) % nodes);
        }
    }
    Graph g = makeGraph(nodes, edges, layout);
    RandomStream random = referenceStream(42, "benchmark", 0);
    rewire(g, g.edges.size() / 20, g.edges.size(), random);  // a tenth of the edges moved: small-world
    return g;
}

double millisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

template <typename Work>
double millisecondsPerRun(int runs, const Work& work) {
    const auto start = std::chrono::steady_clock::now();
    for (int k = 0; k < runs; ++k) {
        work(k);
    }
    return millisecondsSince(start) / runs;
}

struct ReferenceTimes {
    double swaps = 0, paths = 0, clustering = 0;
    double total() const { return swaps + paths + clustering; }
};

double sink = 0;  // results summed, so that no kernel is optimised away

ReferenceTimes oneReference(const Graph& network, int runs) {
    ReferenceTimes t;
    for (int k = 0; k < runs; ++k) {
        Graph g = network;
        RandomStream random = referenceStream(1, "net", static_cast<std::uint64_t>(k));
        auto start = std::chrono::steady_clock::now();
        sink += static_cast<double>(rewire(g, 10 * g.edges.size(), kTrialsPerSwap * 10 * g.edges.size(), random).swaps);
        t.swaps += millisecondsSince(start) / runs;
        start = std::chrono::steady_clock::now();
        sink += meanPathLength(g);
        t.paths += millisecondsSince(start) / runs;
        start = std::chrono::steady_clock::now();
        sink += clustering(g, ClusteringKind::AverageLocal);
        t.clustering += millisecondsSince(start) / runs;
    }
    return t;
}

// A ring of n nodes with n / 100 chords between random pairs: long paths,
// as rings, grids, roads and lattice references have.
Graph ringWithChords(std::uint32_t nodes) {
    std::vector<Edge> edges;
    for (std::uint32_t u = 0; u < nodes; ++u) {
        edges.emplace_back(std::min(u, (u + 1) % nodes), std::max(u, (u + 1) % nodes));
    }
    RandomStream random = referenceStream(7, "chords", 0);
    while (edges.size() < nodes + nodes / 100) {
        const std::uint32_t u = randomBelow(random, nodes);
        const std::uint32_t v = randomBelow(random, nodes);
        const Edge edge{std::min(u, v), std::max(u, v)};
        if (u != v && std::find(edges.begin(), edges.end(), edge) == edges.end()) {
            edges.push_back(edge);
        }
    }
    return makeGraph(nodes, edges);
}

const char* layoutName(Layout layout) {
    return layout == Layout::Sparse ? "sparse" : "bit sets";
}

}  // namespace

int main(int argc, char** argv) {
    // The largest sparse graph measured; 0 leaves the sparse series out.
    const std::uint32_t largest = argc > 1 ? static_cast<std::uint32_t>(std::strtoul(argv[1], nullptr, 10)) : 100000;

    const Graph network = smallWorld(400, 20, Layout::BitSets);
    const double swaps = millisecondsPerRun(20, [&](int k) {
        Graph g = network;
        RandomStream random = referenceStream(1, "net", static_cast<std::uint64_t>(k));
        sink += static_cast<double>(rewire(g, 10 * g.edges.size(), kTrialsPerSwap * 10 * g.edges.size(), random).swaps);
    });
    const double lattice = millisecondsPerRun(10, [&](int k) {
        Graph g = network;
        RandomStream random = referenceStream(1, "net", 1000 + static_cast<std::uint64_t>(k));
        const std::vector<std::uint32_t> position = randomRingOrder(g.nodes, random);
        sink += static_cast<double>(
            latticise(g, 5 * g.edges.size(), kTrialsPerSwap * 5 * g.edges.size(), position, random).swaps);
    });
    const double paths = millisecondsPerRun(50, [&](int) { sink += meanPathLength(network); });
    const double local = millisecondsPerRun(200, [&](int) { sink += clustering(network, ClusteringKind::AverageLocal); });
    std::printf("== the benchmark graph: %u nodes, %zu edges, bit sets\n", network.nodes, network.edges.size());
    std::printf("80,000 swap trials, connected: %7.3f ms\n", swaps);
    std::printf("path length (all pairs):       %7.3f ms\n", paths);
    std::printf("clustering (triangles):        %7.3f ms\n", local);
    std::printf("one reference:                 %7.3f ms\n", swaps + paths + local);
    std::printf("a lattice's swaps (5 an edge): %7.3f ms\n", lattice);

    std::printf("\n== one reference in each layout (ms: swaps + paths + clustering)\n");
    std::printf("%6s %8s %9s %28s %28s  %s\n", "nodes", "density", "edges", "bit sets", "sparse", "chosen");
    std::vector<std::pair<std::uint32_t, double>> sizes;
    for (const std::uint32_t nodes : {100u, 200u, 400u, 1000u, 2000u, 5000u}) {
        sizes.emplace_back(nodes, 0.1);
        sizes.emplace_back(nodes, 0.02);
    }
    sizes.emplace_back(5000, 0.004);  // mean degree 20, where lists take over
    sizes.emplace_back(10000, 0.002);
    for (const auto& [nodes, density] : sizes) {
        const auto halfDegree = static_cast<std::uint32_t>(density * (nodes - 1) / 2 + 0.5);
        const int runs = nodes <= 400 ? 20 : nodes <= 1000 ? 5 : 1;
        const ReferenceTimes bits = oneReference(smallWorld(nodes, halfDegree, Layout::BitSets), runs);
        const Graph sparse = smallWorld(nodes, halfDegree, Layout::Sparse);
        const ReferenceTimes lists = oneReference(sparse, runs);
        std::printf("%6u %7.1f%% %9zu %9.2f (%6.1f+%5.1f+%4.1f) %9.2f (%6.1f+%5.1f+%4.1f)  %s\n", nodes,
                    density * 100, sparse.edges.size(), bits.total(), bits.swaps, bits.paths, bits.clustering,
                    lists.total(), lists.swaps, lists.paths, lists.clustering,
                    layoutName(chooseLayout(nodes, sparse.edges.size())));
    }

    std::printf("\n== long paths: a ring with 1 %% chords (s; the network's path length, then one reference)\n");
    double last = 0;
    for (const std::uint32_t nodes : {10000u, 20000u, 40000u}) {
        const Graph g = ringWithChords(nodes);
        auto start = std::chrono::steady_clock::now();
        sink += meanPathLength(g);
        const double own = millisecondsSince(start) / 1000;
        const ReferenceTimes t = oneReference(g, 1);
        std::printf("%8u nodes: network %6.2f s; reference %7.2f s (%6.2f + %6.2f + %4.2f)", nodes, own,
                    t.total() / 1000, t.swaps / 1000, t.paths / 1000, t.clustering / 1000);
        if (last > 0) {
            std::printf(", %.1fx the last", t.total() / last);
        }
        std::printf("\n");
        last = t.total();
    }

    if (largest > 0) {
        std::printf("\n== sparse, mean degree 20 (s: swaps + paths + clustering; MiB: one reference's graph)\n");
        for (std::uint32_t nodes = 10000; nodes <= largest; nodes *= 10) {
            const Graph g = smallWorld(nodes, 10, Layout::Sparse);
            const ReferenceTimes t = oneReference(g, 1);
            const double mebibytes =
                static_cast<double>(g.offsets.size() * sizeof(std::size_t) + g.neighbours.size() * 4 +
                                    g.edges.size() * sizeof(Edge)) / (1024.0 * 1024.0);
            std::printf("%8u nodes %9zu edges: %8.2f s (%7.2f + %7.2f + %5.2f)  %7.1f MiB\n", nodes, g.edges.size(),
                        t.total() / 1000, t.swaps / 1000, t.paths / 1000, t.clustering / 1000, mebibytes);
        }
    }
    std::printf("\n== weighted: the benchmark graph, weights uniform in (0.05, 1)\n");
    Graph weighted = network;
    RandomStream draws = referenceStream(5, "weights", 0);
    for (std::size_t k = 0; k < weighted.edges.size(); ++k) {
        weighted.weights.push_back(0.05 + 0.95 * static_cast<double>(nextRandom(draws) >> 11) * 0x1.0p-53);
    }
    const double weightedSwaps = millisecondsPerRun(20, [&](int k) {
        Graph g = weighted;
        RandomStream random = referenceStream(1, "net", static_cast<std::uint64_t>(k));
        sink += static_cast<double>(rewire(g, 10 * g.edges.size(), kTrialsPerSwap * 10 * g.edges.size(), random).swaps);
    });
    Graph randomised = weighted;
    RandomStream random = referenceStream(1, "net", 0);
    rewire(randomised, 10 * randomised.edges.size(), kTrialsPerSwap * 10 * randomised.edges.size(), random);
    const double cw = millisecondsPerRun(50, [&](int) { sink += weightedClustering(randomised); });
    const double lw = millisecondsPerRun(20, [&](int) { sink += weightedPathLength(randomised, LengthKind::Inverse); });
    std::printf("80,000 swap trials, connected: %7.3f ms\n", weightedSwaps);
    std::printf("C_w of a reference:            %7.3f ms\n", cw);
    std::printf("L_w of a reference:            %7.3f ms\n", lw);
    std::printf("one weighted reference:        %7.3f ms\n", weightedSwaps + cw + lw);
    // Lengths 1 to 1,000 apart: beyond the rounds' 32-fold, the heap's search.
    Graph wide = randomised;
    for (double& w : wide.weights) {
        w = 0.001 + 0.999 * static_cast<double>(nextRandom(draws) >> 11) * 0x1.0p-53;
    }
    const double lwWide = millisecondsPerRun(20, [&](int) { sink += weightedPathLength(wide, LengthKind::Inverse); });
    std::printf("L_w, weights in (0.001, 1):    %7.3f ms\n", lwWide);
    std::printf("(checksum %g)\n", sink);
}
