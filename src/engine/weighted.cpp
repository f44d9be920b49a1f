#include "engine/weighted.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace smallworld::engine {
namespace {

// Each node's neighbours and the weights of the edges to them, in the
// order of the graph's edge list (the weights travel with the edges when
// references swap them).
struct WeightedLists {
    std::vector<std::size_t> offsets;
    std::vector<std::uint32_t> neighbours;
    std::vector<double> weights;
};

WeightedLists listsOf(const Graph& g) {
    WeightedLists lists{std::vector<std::size_t>(static_cast<std::size_t>(g.nodes) + 1, 0),
                        std::vector<std::uint32_t>(2 * g.edges.size()), std::vector<double>(2 * g.edges.size())};
    for (const auto& [u, v] : g.edges) {
        ++lists.offsets[u + 1];
        ++lists.offsets[v + 1];
    }
    for (std::uint32_t u = 0; u < g.nodes; ++u) {
        lists.offsets[u + 1] += lists.offsets[u];
    }
    std::vector<std::size_t> next(lists.offsets.begin(), lists.offsets.end() - 1);
    for (std::size_t k = 0; k < g.edges.size(); ++k) {
        const auto [u, v] = g.edges[k];
        lists.neighbours[next[u]] = v;
        lists.weights[next[u]++] = g.weights[k];
        lists.neighbours[next[v]] = u;
        lists.weights[next[v]++] = g.weights[k];
    }
    return lists;
}

// The cube root and the logarithm of a weight in (0, 1] from +, -, *, / and
// exact scalings alone, which IEEE arithmetic rounds alike everywhere: the
// libraries' cbrt and log differ in the last bit between Linux and Windows
// (C_w of the example connectomes did), and results must be the same bytes.
// Each is within a few units in the last place of the true value.
double portableCbrt(double x) {
    int exponent = 0;
    double m = std::frexp(x, &exponent);  // x = m 2^exponent, m in [0.5, 1)
    while (exponent % 3 != 0) {           // exact: m stays in [0.125, 1)
        m /= 2;
        ++exponent;
    }
    double y = 0.7;  // Newton's steps toward y^3 = m, from inside [0.5, 1)
    for (int step = 0; step < 8; ++step) {
        y -= (y * y * y - m) / (3 * y * y);
    }
    return std::ldexp(y, exponent / 3);
}

double portableLog(double x) {
    int exponent = 0;
    double m = std::frexp(x, &exponent);  // x = m 2^exponent, m in [0.5, 1)
    if (m < 0.7071067811865476) {         // m in [1/sqrt 2, sqrt 2): |s| below 0.172
        m *= 2;
        --exponent;
    }
    // log m = 2 atanh(s), s = (m - 1) / (m + 1): 2 (s + s^3/3 + s^5/5 + ...).
    const double s = (m - 1) / (m + 1);
    const double s2 = s * s;
    double series = 0.0;
    for (int k = 25; k >= 1; k -= 2) {  // s^26 is below 1e-19
        series = series * s2 + 1.0 / k;
    }
    constexpr double kLn2High = 0.6931471803691238;       // 2^-32 steps: exact times any exponent
    constexpr double kLn2Low = 1.9082149292705877e-10;
    return exponent * kLn2High + (exponent * kLn2Low + 2 * s * series);
}

}  // namespace

double weightedClustering(const Graph& g) {
    if (g.nodes == 0 || g.edges.empty()) {
        return 0.0;
    }
    const WeightedLists lists = listsOf(g);
    const double largest = *std::max_element(g.weights.begin(), g.weights.end());
    // The cube roots of the normalised weights, once an edge end.
    std::vector<double> root(lists.weights.size());
    std::transform(lists.weights.begin(), lists.weights.end(), root.begin(),
                   [largest](double w) { return portableCbrt(w / largest); });
    std::vector<double> mark(g.nodes, 0.0);  // u's neighbours: the root of their edge's weight
    double sum = 0.0;
    for (std::uint32_t u = 0; u < g.nodes; ++u) {
        const std::size_t neighbourCount = lists.offsets[u + 1] - lists.offsets[u];
        if (neighbourCount < 2) {
            continue;
        }
        for (std::size_t k = lists.offsets[u]; k < lists.offsets[u + 1]; ++k) {
            mark[lists.neighbours[k]] = root[k];
        }
        double triangles = 0.0;  // each triangle at u twice, from either neighbour
        for (std::size_t k = lists.offsets[u]; k < lists.offsets[u + 1]; ++k) {
            const std::uint32_t v = lists.neighbours[k];
            for (std::size_t l = lists.offsets[v]; l < lists.offsets[v + 1]; ++l) {
                const double other = mark[lists.neighbours[l]];
                if (other != 0.0) {
                    triangles += root[k] * other * root[l];
                }
            }
        }
        for (std::size_t k = lists.offsets[u]; k < lists.offsets[u + 1]; ++k) {
            mark[lists.neighbours[k]] = 0.0;
        }
        sum += triangles / (static_cast<double>(neighbourCount) * static_cast<double>(neighbourCount - 1));
    }
    return sum / static_cast<double>(g.nodes);
}

double weightedPathLength(const Graph& g, LengthKind length, const std::atomic<bool>* stop) {
    const WeightedLists lists = listsOf(g);
    std::vector<double> edgeLength(lists.weights.size());
    std::transform(lists.weights.begin(), lists.weights.end(), edgeLength.begin(),
                   [length](double w) { return length == LengthKind::Inverse ? 1.0 / w : -portableLog(w); });
    const double infinity = std::numeric_limits<double>::infinity();
    const std::uint32_t none = g.nodes;
    std::vector<double> distance(g.nodes, infinity);
    // A 4-ary heap of the nodes reached and not yet settled, each in it once,
    // its place in place[] (none: not in it), lowered when a shorter path
    // comes: no stale entries; 24 ms instead of 37 ms with a binary heap of
    // (distance, node) pairs on the 400-node, 8,000-edge graph of
    // bench/module_bench.py.
    std::vector<std::uint32_t> heap;
    heap.reserve(g.nodes);
    std::vector<std::uint32_t> place(g.nodes, none);
    const auto moveUp = [&](std::size_t at) {
        const std::uint32_t u = heap[at];
        while (at > 0) {
            const std::size_t parent = (at - 1) / 4;
            if (!(distance[u] < distance[heap[parent]])) {
                break;
            }
            heap[at] = heap[parent];
            place[heap[at]] = static_cast<std::uint32_t>(at);
            at = parent;
        }
        heap[at] = u;
        place[u] = static_cast<std::uint32_t>(at);
    };
    const auto popLeast = [&] {
        const std::uint32_t least = heap.front();
        place[least] = none;
        const std::uint32_t last = heap.back();
        heap.pop_back();
        if (heap.empty()) {
            return least;
        }
        std::size_t at = 0;
        for (;;) {
            std::size_t child = 4 * at + 1;
            if (child >= heap.size()) {
                break;
            }
            const std::size_t end = std::min(child + 4, heap.size());
            std::size_t best = child;
            for (++child; child < end; ++child) {
                if (distance[heap[child]] < distance[heap[best]]) {
                    best = child;
                }
            }
            if (!(distance[heap[best]] < distance[last])) {
                break;
            }
            heap[at] = heap[best];
            place[heap[at]] = static_cast<std::uint32_t>(at);
            at = best;
        }
        heap[at] = last;
        place[last] = static_cast<std::uint32_t>(at);
        return least;
    };
    double total = 0.0;
    for (std::uint32_t source = 0; source < g.nodes; ++source) {
        if (stop != nullptr && stop->load(std::memory_order_relaxed)) {
            break;
        }
        std::fill(distance.begin(), distance.end(), infinity);
        distance[source] = 0.0;
        heap.assign(1, source);
        place[source] = 0;
        double fromSource = 0.0;  // summed in the order nodes are settled
        while (!heap.empty()) {
            const std::uint32_t u = popLeast();
            const double d = distance[u];
            fromSource += d;
            for (std::size_t k = lists.offsets[u]; k < lists.offsets[u + 1]; ++k) {
                const std::uint32_t v = lists.neighbours[k];
                const double through = d + edgeLength[k];
                if (through < distance[v]) {
                    distance[v] = through;
                    if (place[v] == none) {
                        heap.push_back(v);
                        moveUp(heap.size() - 1);
                    } else {
                        moveUp(place[v]);
                    }
                }
            }
        }
        total += fromSource;
    }
    const double orderedPairs = static_cast<double>(g.nodes) * (static_cast<double>(g.nodes) - 1.0);
    return orderedPairs == 0 ? 0.0 : total / orderedPairs;
}

}  // namespace smallworld::engine
