// The kernels of one reference on the benchmark graph, a Watts-Strogatz-like
// ring of 400 nodes and 8,000 edges with a tenth of its edges moved: 80,000
// swap trials, the path length, the clustering. Prints each one's time.
#include <chrono>
#include <cstdio>

#include "ratios/clustering.h"
#include "ratios/graph.h"
#include "ratios/paths.h"
#include "ratios/random.h"
#include "ratios/rewire.h"

using namespace smallworld::ratios;

namespace {

Graph benchmarkGraph() {
    Graph g = makeGraph(400, [] {
        std::vector<Edge> edges;
        for (std::uint32_t u = 0; u < 400; ++u) {
            for (std::uint32_t step = 1; step <= 20; ++step) {
                edges.emplace_back(u, (u + step) % 400);
            }
        }
        return edges;
    }());
    RandomStream random = referenceStream(42, "benchmark", 0);
    rewire(g, 800, random);  // a tenth of the edges moved: small-world
    return g;
}

template <typename Work>
double millisecondsPerRun(int runs, const Work& work) {
    const auto start = std::chrono::steady_clock::now();
    for (int k = 0; k < runs; ++k) {
        work(k);
    }
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / runs;
}

}  // namespace

int main() {
    const Graph network = benchmarkGraph();
    double sink = 0;
    const double swaps = millisecondsPerRun(20, [&](int k) {
        Graph g = network;
        RandomStream random = referenceStream(1, "net", static_cast<std::uint64_t>(k));
        sink += static_cast<double>(rewire(g, 10 * g.edges.size(), random));
    });
    const double paths = millisecondsPerRun(50, [&](int) { sink += meanPathLength(network); });
    const double local = millisecondsPerRun(200, [&](int) { sink += clustering(network, ClusteringKind::AverageLocal); });
    std::printf("graph: %u nodes, %zu edges\n", network.nodes, network.edges.size());
    std::printf("80,000 swap trials, connected: %7.3f ms\n", swaps);
    std::printf("path length (all pairs):       %7.3f ms\n", paths);
    std::printf("clustering (triangles):        %7.3f ms\n", local);
    std::printf("one reference:                 %7.3f ms   (checksum %g)\n", swaps + paths + local, sink);
}
