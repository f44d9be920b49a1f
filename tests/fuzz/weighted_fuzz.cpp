// The weighted measures on arbitrary weights, subnormal, huge, infinite or
// NaN among them: weights the rules refuse are refused, and on the others
// the path length and clustering never crash and are never negative.
// Memory faults are the sanitizers'.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/network.h"
#include "engine/rules.h"
#include "engine/weighted.h"

using namespace smallworld::engine;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2 || size > 2048) {
        return 0;
    }
    // A ring of n nodes with chords, its weights the input's doubles in turn.
    const std::uint32_t n = 4 + data[0] % 40;
    std::vector<Edge> edges;
    for (std::uint32_t u = 0; u < n; ++u) {
        edges.emplace_back(std::min(u, (u + 1) % n), std::max(u, (u + 1) % n));
        if ((data[1] >> (u % 8) & 1) != 0 && (u + n / 2) % n != (u + 1) % n) {
            const std::uint32_t v = (u + n / 2) % n;
            edges.emplace_back(std::min(u, v), std::max(u, v));
        }
    }
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    Graph g = makeGraph(n, edges);
    const std::size_t doubles = (size - 2) / 8;
    for (std::size_t k = 0; k < g.edges.size(); ++k) {
        double w = 1.0;
        if (doubles > 0) {
            std::memcpy(&w, data + 2 + 8 * (k % doubles), 8);
        }
        g.weights.push_back(w);
    }
    for (const LengthKind length : {LengthKind::Inverse, LengthKind::NegLog}) {
        if (firstBadWeight(g.weights, length).found()) {
            continue;
        }
        const double l = weightedPathLength(g, length);
        if (!(l >= 0)) {
            std::abort();
        }
        const double c = weightedClustering(g);
        if (!(c >= 0) && !std::isnan(c)) {
            std::abort();
        }
    }
    return 0;
}
