#include "engine/weighted.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <queue>
#include <utility>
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
                   [largest](double w) { return std::cbrt(w / largest); });
    std::vector<double> mark(g.nodes, 0.0);  // u's neighbours: the root of their edge's weight
    double sum = 0.0;
    for (std::uint32_t u = 0; u < g.nodes; ++u) {
        const std::size_t degree = lists.offsets[u + 1] - lists.offsets[u];
        if (degree < 2) {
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
        sum += triangles / (static_cast<double>(degree) * static_cast<double>(degree - 1));
    }
    return sum / static_cast<double>(g.nodes);
}

double weightedPathLength(const Graph& g, LengthKind length, const std::atomic<bool>* stop) {
    const WeightedLists lists = listsOf(g);
    std::vector<double> edgeLength(lists.weights.size());
    std::transform(lists.weights.begin(), lists.weights.end(), edgeLength.begin(),
                   [length](double w) { return length == LengthKind::Inverse ? 1.0 / w : -std::log(w); });
    const double infinity = std::numeric_limits<double>::infinity();
    std::vector<double> distance(g.nodes, infinity);
    std::vector<char> settled(g.nodes, 0);
    using Entry = std::pair<double, std::uint32_t>;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> heap;
    double total = 0.0;
    for (std::uint32_t source = 0; source < g.nodes; ++source) {
        if (stop != nullptr && stop->load(std::memory_order_relaxed)) {
            break;
        }
        std::fill(distance.begin(), distance.end(), infinity);
        std::fill(settled.begin(), settled.end(), 0);
        distance[source] = 0.0;
        heap.emplace(0.0, source);
        double fromSource = 0.0;  // summed in the order nodes are settled
        while (!heap.empty()) {
            const auto [d, u] = heap.top();
            heap.pop();
            if (settled[u] != 0) {
                continue;
            }
            settled[u] = 1;
            fromSource += d;
            for (std::size_t k = lists.offsets[u]; k < lists.offsets[u + 1]; ++k) {
                const std::uint32_t v = lists.neighbours[k];
                const double through = d + edgeLength[k];
                if (through < distance[v]) {
                    distance[v] = through;
                    heap.emplace(through, v);
                }
            }
        }
        total += fromSource;
    }
    const double orderedPairs = static_cast<double>(g.nodes) * (static_cast<double>(g.nodes) - 1.0);
    return orderedPairs == 0 ? 0.0 : total / orderedPairs;
}

}  // namespace smallworld::engine
