// How the cost of one reference grows with the graph, for five shapes at
// three sizes each (5,000, 10,000 and 20,000 nodes, mean degree about 10):
// rings with 1 % chords (long paths), Watts-Strogatz small worlds (a ring
// lattice of 5 a side, a tenth of its edges moved), Erdos-Renyi graphs (their
// largest component), Barabasi-Albert graphs (5 edges a new node) and ring
// lattices (5 a side). One reference: 10 swaps made an edge kept connected,
// the path length and the clustering, one core, in the layout the tool
// picks. Prints each time, the time over n * m in nanoseconds, and the
// growth from the size before (n * m grows 4x a doubling).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/clustering.h"
#include "engine/graph.h"
#include "engine/network.h"
#include "engine/paths.h"
#include "engine/random.h"
#include "engine/rewire.h"

using namespace smallworld::engine;

namespace {

void addEdge(std::vector<Edge>& edges, std::uint32_t u, std::uint32_t v) {
    edges.emplace_back(std::min(u, v), std::max(u, v));
}

std::vector<Edge> ringLattice(std::uint32_t n, std::uint32_t side) {
    std::vector<Edge> edges;
    for (std::uint32_t u = 0; u < n; ++u) {
        for (std::uint32_t step = 1; step <= side; ++step) {
            addEdge(edges, u, (u + step) % n);
        }
    }
    return edges;
}

// Distinct random pairs added to edges until it holds total.
void addRandomPairs(std::vector<Edge>& edges, std::uint32_t n, std::size_t total, RandomStream& random) {
    std::sort(edges.begin(), edges.end());
    std::vector<Edge> added;
    while (edges.size() + added.size() < total) {
        const std::uint32_t u = randomBelow(random, n);
        const std::uint32_t v = randomBelow(random, n);
        const Edge e{std::min(u, v), std::max(u, v)};
        if (u != v && !std::binary_search(edges.begin(), edges.end(), e) &&
            std::find(added.begin(), added.end(), e) == added.end()) {
            added.push_back(e);
            if (added.size() > 4096) {
                edges.insert(edges.end(), added.begin(), added.end());
                std::sort(edges.begin(), edges.end());
                added.clear();
            }
        }
    }
    edges.insert(edges.end(), added.begin(), added.end());
}

Graph shape(const std::string& name, std::uint32_t n) {
    RandomStream random = referenceStream(11, name, n);
    std::vector<Edge> edges;
    if (name == "ring, 1 % chords") {
        edges = ringLattice(n, 1);
        addRandomPairs(edges, n, n + n / 100, random);
    } else if (name == "Watts-Strogatz") {
        Graph g = makeGraph(n, ringLattice(n, 5));
        rewire(g, g.edges.size() / 20, g.edges.size() * 1000, random);
        return g;
    } else if (name == "Erdos-Renyi") {
        addRandomPairs(edges, n, 5 * static_cast<std::size_t>(n), random);
        const Graph whole = makeGraph(n, edges);
        const Components parts = findComponents(whole);
        const auto largest = static_cast<std::uint32_t>(
            std::max_element(parts.sizes.begin(), parts.sizes.end()) - parts.sizes.begin());
        return componentGraph(whole, parts, largest);
    } else if (name == "Barabasi-Albert") {
        // Preferential attachment: each new node joins 5 distinct nodes drawn
        // from the list of edge ends (so by degree).
        std::vector<std::uint32_t> ends;
        for (std::uint32_t u = 0; u < 6; ++u) {
            for (std::uint32_t v = u + 1; v < 6; ++v) {
                addEdge(edges, u, v);
                ends.push_back(u);
                ends.push_back(v);
            }
        }
        for (std::uint32_t u = 6; u < n; ++u) {
            std::vector<std::uint32_t> chosen;
            while (chosen.size() < 5) {
                const std::uint32_t v = ends[randomBelow(random, static_cast<std::uint32_t>(ends.size()))];
                if (std::find(chosen.begin(), chosen.end(), v) == chosen.end()) {
                    chosen.push_back(v);
                }
            }
            for (const std::uint32_t v : chosen) {
                addEdge(edges, u, v);
                ends.push_back(u);
                ends.push_back(v);
            }
        }
    } else {
        edges = ringLattice(n, 5);
    }
    return makeGraph(n, edges);
}

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main() {
    double sink = 0;
    std::printf("%-18s %7s %8s %10s %12s %10s  %s\n", "shape", "nodes", "edges", "reference", "ns / (n*m)", "growth",
                "(swaps + path length + clustering)");
    for (const std::string name : {"ring, 1 % chords", "Watts-Strogatz", "Erdos-Renyi", "Barabasi-Albert",
                                   "ring lattice"}) {
        double last = 0;
        for (const std::uint32_t n : {5000u, 10000u, 20000u}) {
            const Graph network = shape(name, n);
            Graph g = network;
            RandomStream random = referenceStream(1, name, 0);
            const auto start = std::chrono::steady_clock::now();
            const std::uint64_t swaps = 10 * g.edges.size();
            sink += static_cast<double>(rewire(g, swaps, kTrialsPerSwap * swaps, random).swaps);
            const double swapping = secondsSince(start);
            sink += meanPathLength(g);
            const double paths = secondsSince(start) - swapping;
            sink += clustering(g, ClusteringKind::AverageLocal);
            const double total = secondsSince(start);
            const double nm = static_cast<double>(g.nodes) * static_cast<double>(g.edges.size());
            std::printf("%-18s %7u %8zu %9.3fs %12.2f %10s  (%.3f + %.3f + %.3f) %s\n", name.c_str(), g.nodes,
                        g.edges.size(), total, total * 1e9 / nm,
                        last > 0 ? (std::to_string(total / last).substr(0, 4) + "x").c_str() : "", swapping, paths,
                        total - swapping - paths, g.layout == Layout::Sparse ? "lists" : "bit sets");
            last = total;
        }
    }
    std::printf("(checksum %g)\n", sink);
}
