// The strength-keeping deal of weights (engine/strengths.h) at growing
// sizes: Watts-Strogatz-like graphs of mean degree 20 (a ring lattice of 10
// a side, a tenth of its edges moved), weights in (0, 1]. Prints each deal's
// time, the time per edge, and the growth from the size before (the edges
// grow 10x a step: a deal of O(m^2) would grow 100x).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <set>
#include <vector>

#include "engine/graph.h"
#include "engine/random.h"
#include "engine/strengths.h"

using namespace smallworld::engine;

int main() {
    double before = 0.0;
    for (const std::uint32_t nodes : {400u, 4000u, 40000u, 100000u}) {
        RandomStream random = referenceStream(1, nodes, 0);
        std::set<Edge> edges;
        for (std::uint32_t u = 0; u < nodes; ++u) {
            for (std::uint32_t step = 1; step <= 10; ++step) {
                std::uint32_t v = (u + step) % nodes;
                if (randomBelow(random, 10) == 0) {
                    v = randomBelow(random, nodes);
                }
                if (u != v) {
                    edges.insert({std::min(u, v), std::max(u, v)});
                }
            }
        }
        Graph g = makeGraph(nodes, std::vector<Edge>(edges.begin(), edges.end()));
        g.weights.resize(g.edges.size());
        for (double& w : g.weights) {
            w = static_cast<double>(randomBelow(random, 1000000) + 1) / 1e6;
        }
        const std::vector<double> strengths = strengthsOf(g);
        std::vector<double> sorted = g.weights;
        std::sort(sorted.begin(), sorted.end());
        const auto start = std::chrono::steady_clock::now();
        dealWeightsKeepingStrengths(g, strengths, sorted, random);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::printf("%7u nodes %8zu edges: deal %9.4f s, %6.0f ns an edge%s\n", nodes, g.edges.size(), seconds,
                    seconds * 1e9 / static_cast<double>(g.edges.size()),
                    before > 0 ? (" (x" + std::to_string(seconds / before).substr(0, 5) + " the size before)").c_str() : "");
        before = seconds;
    }
}
