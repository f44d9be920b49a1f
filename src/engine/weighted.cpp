#include "engine/weighted.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <numeric>
#include <vector>

#include "engine/parallel.h"

namespace smallworld::engine {
namespace {

// Each node's neighbours, a value of the edge to each (its weight or its
// length) and the edge's index, in the order of the graph's edge list (the
// weights travel with the edges when references swap them); the edges
// whose keep is 0 left out.
struct WeightedLists {
    std::vector<std::size_t> offsets;
    std::vector<std::uint32_t> neighbours;
    std::vector<double> values;
    std::vector<std::size_t> edges;
};

WeightedLists listsOf(const Graph& g, const std::vector<double>& valueOfEdge, const std::vector<char>& keep = {}) {
    const auto kept = [&](std::size_t k) { return keep.empty() || keep[k] != 0; };
    WeightedLists lists;
    lists.offsets.assign(static_cast<std::size_t>(g.nodes) + 1, 0);
    for (std::size_t k = 0; k < g.edges.size(); ++k) {
        if (kept(k)) {
            ++lists.offsets[g.edges[k].first + 1];
            ++lists.offsets[g.edges[k].second + 1];
        }
    }
    for (std::uint32_t u = 0; u < g.nodes; ++u) {
        lists.offsets[u + 1] += lists.offsets[u];
    }
    lists.neighbours.resize(lists.offsets.back());
    lists.values.resize(lists.offsets.back());
    lists.edges.resize(lists.offsets.back());
    std::vector<std::size_t> next(lists.offsets.begin(), lists.offsets.end() - 1);
    for (std::size_t k = 0; k < g.edges.size(); ++k) {
        if (!kept(k)) {
            continue;
        }
        const auto [u, v] = g.edges[k];
        for (const auto& [from, to] : {Edge{u, v}, Edge{v, u}}) {
            lists.neighbours[next[from]] = to;
            lists.values[next[from]] = valueOfEdge[k];
            lists.edges[next[from]++] = k;
        }
    }
    return lists;
}

}  // namespace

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

double weightedClustering(const Graph& g) {
    if (g.nodes == 0 || g.edges.empty()) {
        return 0.0;
    }
    const WeightedLists lists = listsOf(g, g.weights);
    const double largest = *std::max_element(g.weights.begin(), g.weights.end());
    // The cube roots of the normalised weights, once an edge end.
    std::vector<double> root(lists.values.size());
    std::transform(lists.values.begin(), lists.values.end(), root.begin(),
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
                triangles += root[k] * other * root[l];  // other is 0 off a triangle: adds +0
            }
        }
        for (std::size_t k = lists.offsets[u]; k < lists.offsets[u + 1]; ++k) {
            mark[lists.neighbours[k]] = 0.0;
        }
        sum += triangles / (static_cast<double>(neighbourCount) * static_cast<double>(neighbourCount - 1));
    }
    return sum / static_cast<double>(g.nodes);
}

namespace {

// Which edges a shortest path may take. An edge (u, v) longer than a path
// u-w-v of two others is on no shortest path (taking u-w-v instead would
// shorten it), so leaving it out changes no distance; the margin keeps the
// edges within rounding of such a path. On the random references of
// bench/ratios_kernels_bench.cpp this leaves out about a third of the edges
// and the search's work with them.
std::vector<char> edgesShortestPathsMayTake(const Graph& g, const std::vector<double>& lengthOfEdge) {
    const WeightedLists lists = listsOf(g, lengthOfEdge);
    std::vector<char> may(g.edges.size(), 1);
    std::vector<double> via(g.nodes, std::numeric_limits<double>::infinity());  // u's neighbours: their edge's length
    for (std::uint32_t u = 0; u < g.nodes; ++u) {
        for (std::size_t k = lists.offsets[u]; k < lists.offsets[u + 1]; ++k) {
            via[lists.neighbours[k]] = lists.values[k];
        }
        for (std::size_t k = lists.offsets[u]; k < lists.offsets[u + 1]; ++k) {
            const std::uint32_t v = lists.neighbours[k];
            if (v < u) {
                continue;  // each edge once, from its lower end
            }
            const double length = lists.values[k];
            for (std::size_t l = lists.offsets[v]; l < lists.offsets[v + 1]; ++l) {
                if ((via[lists.neighbours[l]] + lists.values[l]) * (1 + 1e-9) < length) {
                    may[lists.edges[k]] = 0;
                    break;
                }
            }
        }
        for (std::size_t k = lists.offsets[u]; k < lists.offsets[u + 1]; ++k) {
            via[lists.neighbours[k]] = std::numeric_limits<double>::infinity();
        }
    }
    return may;
}

// The shortest distances from one source over lists of edge lengths.
struct Search {
    const WeightedLists& lists;
    std::vector<double> distance;       // from the source; infinity: not reached, or by paths too long for a double
    std::vector<unsigned char> reached;  // 1 once a path came: a node joins the frontier once, whatever its distance
    double shortest = 0;                // the shortest edge
    std::vector<std::uint32_t> frontier;  // rounds: reached, not settled
    std::vector<std::uint32_t> waiting;
    std::vector<std::uint32_t> heap;    // the heap: reached, not settled
    std::vector<std::uint32_t> place;   // a node's place in the heap; nodes: not in it
};

// Searches by rounds (Dinitz's rule) from the nodes of s.frontier: with D
// the least distance not yet settled, no path can bring a node at most D +
// the shortest edge any nearer, so every such node settles at once, in any
// order, with no heap. The distances are those the heap's search gives, bit
// for bit: each is the least of its settled neighbours' distance plus the
// edge. A round scans the unsettled nodes reached: about 1.2 n scans a
// source on dense references and 2 n on a ring with chords, but where one
// edge is far shorter than the rest each round settles few. So a search
// that has scanned kRoundsScans n gives up, leaving the nodes not settled in
// s.frontier for the heap. On the benchmark's reference 5.8 ms instead of
// 17 ms with the heap, most of it from relaxing without branches (the
// comparison goes either way unpredictably).
constexpr std::size_t kRoundsScans = 8;

bool searchByRounds(Search& s) {
    const double infinity = std::numeric_limits<double>::infinity();
    const std::size_t budget = kRoundsScans * s.distance.size();
    std::size_t scanned = 0;
    while (!s.frontier.empty()) {
        scanned += s.frontier.size();
        if (scanned > budget) {
            return false;
        }
        double least = infinity;
        for (const std::uint32_t u : s.frontier) {
            least = std::min(least, s.distance[u]);
        }
        const double limit = least + s.shortest;
        std::size_t waiting = 0;  // the unsettled go to s.waiting[0, waiting), written whether kept or not
        for (const std::uint32_t u : s.frontier) {
            s.waiting[waiting] = u;
            waiting += s.distance[u] > limit ? 1 : 0;
        }
        for (const std::uint32_t u : s.frontier) {
            if (s.distance[u] > limit) {
                continue;
            }
            const double d = s.distance[u];
            for (std::size_t k = s.lists.offsets[u]; k < s.lists.offsets[u + 1]; ++k) {
                const std::uint32_t v = s.lists.neighbours[k];
                const double through = d + s.lists.values[k];
                const double before = s.distance[v];
                s.distance[v] = through < before ? through : before;
                s.waiting[waiting] = v;
                // Reached for the first time: by a flag, not by an infinite
                // distance, which a path whose length overflows keeps.
                waiting += 1u - s.reached[v];
                s.reached[v] = 1;
            }
        }
        s.frontier.assign(s.waiting.begin(), s.waiting.begin() + static_cast<std::ptrdiff_t>(waiting));
    }
    return true;
}

// Dijkstra's search, from the nodes of s.frontier (reached and not
// settled), with a 4-ary heap of the nodes reached and not yet settled, each
// in it once, its place in place[], lowered when a shorter
// path comes: no stale entries; 24 ms instead of 37 ms with a binary heap of
// (distance, node) pairs on the 400-node, 8,000-edge graph of
// bench/module_bench.py.
void searchByHeap(Search& s) {
    const auto none = static_cast<std::uint32_t>(s.distance.size());
    auto& heap = s.heap;
    auto& place = s.place;
    auto& distance = s.distance;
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
    heap.clear();
    for (const std::uint32_t u : s.frontier) {
        heap.push_back(u);
        moveUp(heap.size() - 1);
    }
    while (!heap.empty()) {
        const std::uint32_t u = popLeast();
        const double d = distance[u];
        for (std::size_t k = s.lists.offsets[u]; k < s.lists.offsets[u + 1]; ++k) {
            const std::uint32_t v = s.lists.neighbours[k];
            const double through = d + s.lists.values[k];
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
}

}  // namespace

double weightedPathLength(const Graph& g, LengthKind length, const std::atomic<bool>* stop, Threads threads) {
    std::vector<double> lengthOfEdge(g.weights.size());
    std::transform(g.weights.begin(), g.weights.end(), lengthOfEdge.begin(),
                   [length](double w) { return length == LengthKind::Inverse ? 1.0 / w : -portableLog(w); });
    const WeightedLists lists = listsOf(g, lengthOfEdge, edgesShortestPathsMayTake(g, lengthOfEdge));
    const double infinity = std::numeric_limits<double>::infinity();
    double shortest = infinity;
    for (const double value : lists.values) {
        shortest = std::min(shortest, value);
    }
    const double total = sumOverSources(
        g.nodes, threads, stop,
        [&] {
            return Search{lists, std::vector<double>(g.nodes, infinity), std::vector<unsigned char>(g.nodes),
                          shortest, {}, std::vector<std::uint32_t>(g.nodes), {},
                          std::vector<std::uint32_t>(g.nodes, g.nodes)};
        },
        [&](std::uint32_t source, Search& search) {
            std::fill(search.distance.begin(), search.distance.end(), infinity);
            std::fill(search.reached.begin(), search.reached.end(), 0);
            search.distance[source] = 0.0;
            search.reached[source] = 1;
            search.frontier.assign(1, source);
            if (!searchByRounds(search)) {
                searchByHeap(search);
            }
            // Summed in node order: the same sum whatever order ties settle in.
            return std::accumulate(search.distance.begin(), search.distance.end(), 0.0);
        });
    const double orderedPairs = static_cast<double>(g.nodes) * (static_cast<double>(g.nodes) - 1.0);
    return orderedPairs == 0 ? 0.0 : total / orderedPairs;
}


}  // namespace smallworld::engine
